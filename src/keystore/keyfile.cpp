// The key file: loading with its checks, exclusive creation, removal.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "base/atomicfile.hpp"
#include "base/strutil.hpp"
#include "keystore/access.hpp"
#include "keystore/detail.hpp"
#include "keystore/key.hpp"

namespace nuvrel::keystore {

namespace fs = std::filesystem;

namespace {

// The colon is not a base64 character, so a file holding a seed cannot start with this.
constexpr std::string_view externalPrefix = "external:";
constexpr size_t maxKeyFile = 1024;

// Closes a descriptor on every way out.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int release() { return std::exchange(fd, -1); }
};

// Wipes a secret buffer on every way out.
template <class Buf>
struct Wipe {
  // Only a reference, so declare the guard after its buffer: locals are destroyed in reverse
  // order, and the wipe must run while the buffer still exists.
  Buf& buf;
  ~Wipe() { ::sodium_memzero(buf.data(), buf.size()); }
};

Error notRegular() { return errors::Wrap(ErrKeyInvalid, ErrKeyInvalid.text() + ": not a regular file"); }

// The reference becomes one line of the key file, so Generate refuses an empty one or one with a
// line break before writing anything.
bool validRef(std::string_view ref) { return !ref.empty() && ref.find_first_of("\r\n") == std::string_view::npos; }

// Reads up to n bytes in one read, retrying interruptions.
ssize_t readOnce(int fd, void* buf, size_t n) {
  for (;;) {
    ssize_t got = ::read(fd, buf, n);
    if (got >= 0 || errno != EINTR) return got;
  }
}

// The text must start with externalPrefix, which is cut off unchecked. The file holds no public
// key, so the store is asked for it, and its size is tested here because fromExternal copies 32
// bytes blindly.
Result<KeyPtr> loadExternal(External& store, std::string_view text) {
  std::string ref(strutil::TrimSpace(text.substr(externalPrefix.size())));
  auto pub = store.Open(ref);
  if (!pub || pub->size() != 32) return errors::Fail(ErrKeyInvalid);
  return KeyAccess::fromExternal(std::move(ref), *pub, false);
}

Result<KeyPtr> loadSeed(std::string_view text) {
  std::array<std::uint8_t, maxKeyFile> seed{};
  Wipe wipe{seed};
  text = strutil::TrimSpace(text);
  size_t len = 0;
  // With no end pointer given, libsodium fails on anything left after the base64 text. The length
  // test then refuses well-formed text of another size; 44 characters with one '=' give the 32
  // bytes wanted.
  if (::sodium_base642bin(seed.data(), seed.size(), text.data(), text.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
      len != 32) {
    return errors::Fail(ErrKeyInvalid);
  }
  return KeyAccess::fromSeed(std::span<const std::uint8_t, 32>(seed.data(), 32), false);
}

// Writes data to a new file, restricted before the first byte, synced and closed.
Status writeNew(int fd, const fs::path& name, std::string_view data) {
  if (auto r = restrictCreated(fd, name); !r) return r;
  if (!fsutil::WriteAll(fd, data)) return errors::Fail(fsutil::PathError("write", name, errno));
  // Syncing before writeExclusive links the final name keeps a crash from leaving that name on a
  // file whose data never reached the disk.
  if (::fsync(fd) != 0) return errors::Fail(fsutil::PathError("sync", name, errno));
  return {};
}

// Close can report a late write error, so it is checked here and not left to ~Fd. The descriptor
// is released first, so it is not closed twice.
Status closeChecked(Fd& f, const fs::path& name) {
  if (::close(f.release()) != 0) return errors::Fail(fsutil::PathError("close", name, errno));
  return {};
}

// Where hard links are not available: create the final name exclusively and fill it; on failure the
// name is deleted again.
Status writeDirect(const fs::path& path, std::string_view data) {
  int raw = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (raw < 0) {
    if (errno == EEXIST) return errors::Fail(ErrKeyExists);
    return errors::Fail(fsutil::PathError("open", path, errno));
  }
  Fd f(raw);
  Status st = writeNew(f.fd, path, data);
  if (st) st = closeChecked(f, path);
  if (!st) {
    // After a failed closeChecked the descriptor is already released and fd is -1; after a failed
    // writeNew it is still open. The unlink is reached only once O_EXCL has created the name here,
    // so a file that was there before is not deleted.
    if (f.fd >= 0) ::close(f.release());
    ::unlink(path.c_str());
  }
  return st;
}

// The file appears under its final name only whole and owner-only, and never replaces another: the
// data goes to a temporary file first, which is then hard-linked to the final name.
Status writeExclusive(const fs::path& path, std::string_view data) {
  // Only an early answer: another process may create the path after this test, and the link or
  // O_EXCL below then settles it.
  if (Exists(path)) return errors::Fail(ErrKeyExists);
  const fs::path dir = path.parent_path();
  if (auto r = fsutil::MkdirAll(dir, 0700); !r) return r;

  fs::path tmp;
  int raw = -1;
  // Only a name collision is retried, with a fresh random name; any other error ends the attempt
  // at once.
  for (int attempt = 0; attempt < 16 && raw < 0; ++attempt) {
    tmp = dir / (".key-" + fsutil::RandomHex(8));
    raw = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (raw < 0 && errno != EEXIST) return errors::Fail(fsutil::PathError("open", tmp, errno));
  }
  if (raw < 0) return errors::Fail(fsutil::PathError("open", tmp, EEXIST));
  // Removes the temporary name on every return from here on. After a successful link this drops
  // one of two names, and the file stays under the final one.
  struct RemoveTemp {
    const fs::path& p;
    ~RemoveTemp() { ::unlink(p.c_str()); }
  } removeTemp{tmp};

  Fd f(raw);
  if (auto r = writeNew(f.fd, tmp, data); !r) return r;
  if (auto r = closeChecked(f, tmp); !r) return r;

  if (::link(tmp.c_str(), path.c_str()) == 0) {
    fsutil::SyncDir(dir);
    return {};
  }
  if (errno == EEXIST) return errors::Fail(ErrKeyExists);
  return writeDirect(path, data);
}

}  // namespace

fs::path Path(const fs::path& dir) { return dir / "key"; }

bool Exists(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

Result<KeyPtr> Load(const fs::path& path) {
  // No link is followed and a pipe cannot block the open: both are refused below as not regular.
  int raw = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (raw < 0) {
    // Saved because the lstat below may overwrite errno. ELOOP can also come from links in the
    // parent folders, so lstat confirms that the last component itself is a link.
    int err = errno;
    struct stat st {};
    if (err == ENOENT) return errors::Fail(ErrNoKey);
    if (err == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return errors::Fail(notRegular());
    return errors::Fail(fsutil::PathError("open", path, err));
  }
  Fd f(raw);
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return errors::Fail(fsutil::PathError("stat", path, errno));
  if (!S_ISREG(st.st_mode)) return errors::Fail(notRegular());
  if (openFileToOthers(f.fd)) return errors::Fail(ErrKeyReadable);

  std::array<char, maxKeyFile> buf{};
  Wipe wipe{buf};
  ssize_t n = readOnce(f.fd, buf.data(), buf.size());
  if (n <= 0) return errors::Fail(ErrKeyInvalid);
  std::string_view text(buf.data(), static_cast<size_t>(n));

  // Without a store, an "external:" file goes on to loadSeed, where the colon fails to decode and
  // gives ErrKeyInvalid.
  if (auto store = platformStore(); store && text.starts_with(externalPrefix)) return loadExternal(*store, text);
  return loadSeed(text);
}

Result<KeyPtr> Generate(const fs::path& path) {
  // Tested before the store is asked, so that an existing file does not cause a platform key to be
  // made for nothing.
  if (Exists(path)) return errors::Fail(ErrKeyExists);
  if (auto store = platformStore()) {
    auto made = store->Generate();
    if (!made) return errors::Fail(made.error());
    if (!validRef(made->ref) || made->pub.size() != 32) return errors::Fail(ErrKeyInvalid);
    if (auto w = writeExclusive(path, std::string(externalPrefix) + made->ref + "\n"); !w)
      return errors::Fail(w.error());
    return KeyAccess::fromExternal(std::move(made->ref), made->pub, false);
  }

  ensureSodium();
  std::array<std::uint8_t, 32> seed{};
  Wipe wipeSeed{seed};
  ::randombytes_buf(seed.data(), seed.size());
  // The encoded length counts the ending zero: 44 characters and the zero make 45, plus one spare.
  // The newline replaces the zero at index 44, and 45 bytes are written.
  std::array<char, sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_ORIGINAL) + 1> text{};
  Wipe wipeText{text};
  ::sodium_bin2base64(text.data(), text.size(), seed.data(), seed.size(), sodium_base64_VARIANT_ORIGINAL);
  size_t len = std::char_traits<char>::length(text.data());
  text[len] = '\n';
  if (auto w = writeExclusive(path, std::string_view(text.data(), len + 1)); !w) return errors::Fail(w.error());
  return KeyAccess::fromSeed(seed, false);
}

Result<KeyPtr> GenerateEphemeral() {
  if (auto* eph = dynamic_cast<EphemeralExternal*>(platformStore().get())) {
    auto made = eph->Ephemeral();
    // A store that fails or gives an unusable answer is not an error here: the key is then made in
    // memory below.
    if (made && !made->ref.empty() && made->pub.size() == 32) {
      return KeyAccess::fromExternal(std::move(made->ref), made->pub, true);
    }
  }
  ensureSodium();
  std::array<std::uint8_t, 32> seed{};
  Wipe wipeSeed{seed};
  ::randombytes_buf(seed.data(), seed.size());
  return KeyAccess::fromSeed(seed, true);
}

Status Remove(const fs::path& path) {
  int raw = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (raw < 0) {
    if (errno == ENOENT) return errors::Fail(ErrNoKey);
    return errors::Fail(fsutil::PathError("open", path, errno));
  }
  Fd f(raw);
  std::string data;
  // Reading stops once data exceeds 64 * 1024 = 65536 bytes, so the last append can bring it to at
  // most 65536 + 4096 = 69632, within the 70656 reserved.
  data.reserve(65 * maxKeyFile + 4096);  // no reallocation leaves an unwiped copy behind
  Wipe wipe{data};
  std::array<char, 4096> chunk{};
  Wipe wipeChunk{chunk};
  for (;;) {
    ssize_t n = readOnce(f.fd, chunk.data(), chunk.size());
    if (n < 0) return errors::Fail(fsutil::PathError("read", path, errno));
    if (n == 0 || data.size() > 64 * maxKeyFile) break;  // a key file is tiny; the rest is not a key
    data.append(chunk.data(), static_cast<size_t>(n));
  }
  if (std::string_view(data).starts_with(externalPrefix)) {
    auto* forgetter = dynamic_cast<Forgetter*>(platformStore().get());
    std::string_view ref = strutil::TrimSpace(std::string_view(data).substr(externalPrefix.size()));
    if (forgetter && !ref.empty()) {
      // The store forgets before the file goes: if it fails, the file still holds the reference
      // and Remove can be tried again.
      if (auto r = forgetter->Forget(ref); !r) return r;
    }
  }
  if (::unlink(path.c_str()) != 0) return errors::Fail(fsutil::PathError("remove", path, errno));
  return {};
}

}  // namespace nuvrel::keystore
