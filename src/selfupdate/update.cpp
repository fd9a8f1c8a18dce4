/*
 * Replaces a program file by way of temporary files made in its own directory. Update settles the
 * site, the asset name and the target, checks that the target may be replaced, and fetches the
 * expected sum before it downloads anything large. The new build is hashed while it is written to
 * a tempFile, and only a matching sum lets it go on to be made executable, flushed and closed. The
 * current file is then copied to its PrevPath name, and a rename puts the new one in place. An
 * early return at any step leaves tempFile's destructor to remove the unfinished file.
 */
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <system_error>

#include "base/atomicfile.hpp"
#include "selfupdate/download.hpp"
#include "selfupdate/selfupdate.hpp"
#include "version/version.hpp"

namespace nuvrel::selfupdate {

namespace fs = std::filesystem;

namespace {

struct fragment {
  std::string_view text, name;
};
// Folders a package manager owns, tested in this order.
constexpr std::array<fragment, 9> packageManagerFolders{{
    {"/Cellar/", "Cellar"},
    {"/nix/store/", "nix/store"},
    {"/snap/", "snap"},
    {"/usr/bin/", "usr/bin"},
    {"/usr/sbin/", "usr/sbin"},
    {"/opt/local/", "opt/local"},
    {"\\WindowsApps\\", "WindowsApps"},
    {"\\scoop\\apps\\", "scoop\\apps"},
    {"\\chocolatey\\", "chocolatey"},
}};

Error notWritable(const std::string& path, std::string why) {
  return errors::Make<NotWritableError>(path, std::move(why));
}

// A file made beside the program, deleted on every way out unless kept.
class tempFile {
 public:
  // mkstemp fills in the X's with a unique name and opens the file for its owner alone, which is
  // why the callers set the mode later. Callers pass the directory of the final file, because
  // rename cannot cross file systems.
  static Result<tempFile> Create(const fs::path& dir, std::string_view prefix) {
    std::string pattern = (dir / (std::string(prefix) + "XXXXXX")).string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) return errors::Fail(fsutil::PathError("open", pattern, errno));
    return tempFile(fd, pattern);
  }
  // The source is left with no descriptor and no path, so its destructor does nothing and the file
  // is closed and deleted by one owner.
  tempFile(tempFile&& o) noexcept : fd_(std::exchange(o.fd_, -1)), path_(std::exchange(o.path_, {})) {}
  tempFile& operator=(tempFile&&) = delete;
  ~tempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Flushes to disk and closes; the file stays to be renamed or deleted.
  Status SyncClose() {
    if (::fsync(fd_) != 0) return errors::Fail(fsutil::PathError("sync", path_, errno));
    // The descriptor is given up before close is called, so that the destructor cannot close the
    // same number again, even when close reports an error.
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return errors::Fail(fsutil::PathError("close", path_, errno));
    return {};
  }
  // Renames it over to; from then on it is no longer ours to delete.
  Status RenameTo(const std::string& to) {
    if (::rename(path_.c_str(), to.c_str()) != 0) {
      return errors::Fail(fsutil::PathError("rename", path_, errno));
    }
    // An empty path tells the destructor that there is nothing to unlink. After a failed rename
    // the path is still set, so the temporary file is removed.
    path_.clear();
    return {};
  }

 private:
  tempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

// Two digits for each byte, leading zero included (0x0a gives "0a"), so the 32 bytes make 64
// lower-case characters. ParseSums lowers its sum to the same form, which lets the two be compared
// as plain strings.
std::string hex(const std::array<unsigned char, crypto_hash_sha256_BYTES>& digest) {
  std::string out;
  for (unsigned char b : digest) out += fmt::format("{:02x}", b);
  return out;
}

Status writeAll(int fd, const std::string& path, std::string_view data) {
  if (!fsutil::WriteAll(fd, data)) return errors::Fail(fsutil::PathError("write", path, errno));
  return {};
}

// Hands every block of the open file to fn, to its end.
Status readAll(int fd, const fs::path& path, const std::function<Status(std::string_view)>& fn) {
  std::array<char, 64 << 10> buf;
  for (;;) {
    ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errors::Fail(fsutil::PathError("read", path, errno));
    if (n == 0) return {};
    // An error from fn stops the reading at once and is returned unchanged, so a failed write ends
    // a copy early.
    if (Status st = fn({buf.data(), static_cast<size_t>(n)}); !st) return st;
  }
}

// A copy of source at destination, written beside it and renamed into place.
Status copyFile(const std::string& source, const std::string& destination) {
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errors::Fail(fsutil::PathError("open", source, errno));
  struct closer {
    int fd;
    ~closer() { ::close(fd); }
  } closeIn{in};
  struct stat st{};
  if (::fstat(in, &st) != 0) return errors::Fail(fsutil::PathError("stat", source, errno));
  auto tmp = tempFile::Create(fs::path(destination).parent_path(), ".nuvrel-prev-");
  if (!tmp) return errors::Fail(tmp.error());
  // The copy goes to the temporary name first, so a read or write that fails midway leaves an
  // existing destination as it was.
  if (auto st = readAll(in, source, [&](std::string_view piece) { return writeAll(tmp->fd(), tmp->path(), piece); });
      !st) {
    return st;
  }
  (void)::fchmod(tmp->fd(), st.st_mode & 07777);
  if (auto s = tmp->SyncClose(); !s) return s;
  ::unlink(destination.c_str());
  return tmp->RenameTo(destination);
}

}  // namespace

Result<std::string> Executable() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return errors::Fail(fmt::format("readlink /proc/self/exe: {}", ec.message()));
  // When the path cannot be resolved, the link's own target is kept and the call still succeeds.
  if (fs::path resolved = fs::canonical(p, ec); !ec) p = resolved;
  return fs::absolute(p).string();
}

// Goes from the cheapest test to the one that touches the disk. Each failure is a
// NotWritableError, so a caller can tell it from a network or checksum failure.
Status CheckWritable(const std::string& path) {
  std::string slashed = path;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  for (const auto& f : packageManagerFolders) {
    // The fragments match anywhere in the path. Those written with backslashes can match only the
    // path as given, while those with "/" also match a backslash path through the slashed copy:
    // "C:\snap\x" contains "/snap/" once converted.
    if (path.find(f.text) != std::string::npos || slashed.find(f.text) != std::string::npos) {
      return errors::Fail(notWritable(path, fmt::format("it looks like a package manager installed it ({}); update "
                                                        "it with that package manager",
                                                        f.name)));
    }
  }
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return errors::Fail(notWritable(path, fsutil::PathError("stat", path, errno).text()));
  if (!S_ISREG(st.st_mode)) return errors::Fail(notWritable(path, "it is not a regular file"));
  // Replacing the file is a rename, which needs write permission on the directory and not on the
  // file itself. Creating a file there tests just that, and the probe is deleted when the function
  // returns.
  auto probe = tempFile::Create(fs::path(path).parent_path(), ".nuvrel-check-");
  if (!probe) return errors::Fail(notWritable(path, "its directory is not writable"));
  return {};
}

Result<std::string> FileSum(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errors::Fail(fsutil::PathError("open", path, errno));
  struct closer {
    int fd;
    ~closer() { ::close(fd); }
  } closeIt{fd};
  crypto_hash_sha256_state h;
  crypto_hash_sha256_init(&h);
  // Hashing block by block keeps memory use the same whatever the size of the file.
  auto st = readAll(fd, path, [&](std::string_view piece) -> Status {
    crypto_hash_sha256_update(&h, reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
    return {};
  });
  if (!st) return errors::Fail(st.error());
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest;
  crypto_hash_sha256_final(&h, digest.data());
  return hex(digest);
}

Result<UpdateResult> Update(const Context& ctx, const Options& opts) {
  const std::string system = opts.OS.empty() ? std::string(version::SystemName()) : opts.OS;
  const std::string processor = opts.Arch.empty() ? std::string(version::ProcessorName()) : opts.Arch;
  auto base = ValidateBase(opts.Base);
  if (!base) return errors::Fail(base.error());
  auto asset = AssetName(system, processor);
  if (!asset) return errors::Fail(asset.error());
  std::string exe = opts.Exe;
  if (exe.empty()) {
    auto own = Executable();
    if (!own) return errors::Fail(errors::Wrap(own.error(), fmt::format("cannot find this program's binary: {}", own.error())));
    exe = *own;
  }
  if (auto st = CheckWritable(exe); !st) return errors::Fail(st.error());
  auto want = FetchSum(ctx, *base, *asset, opts);
  if (!want) return errors::Fail(want.error());
  // A current file that cannot be read is no error here: the update simply goes on to the
  // download. When the sums match, the function returns before any download file is created.
  if (auto have = FileSum(exe); have && *have == *want) {
    return UpdateResult{.Exe = exe, .Asset = *asset, .Sum = *want, .Prev = "", .Unchanged = true};
  }

  auto tmp = tempFile::Create(fs::path(exe).parent_path(), ".nuvrel-update-");
  if (!tmp) return errors::Fail(notWritable(exe, "its directory is not writable"));
  crypto_hash_sha256_state h;
  crypto_hash_sha256_init(&h);
  // Each piece enters the hash as it is written, so the sum is ready when the download ends,
  // without reading the file back.
  auto copied = get(
      ctx, *client(opts), fmt::format("{}/dl/{}", *base, *asset),
      [&](std::string_view piece) -> Status {
        crypto_hash_sha256_update(&h, reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
        return writeAll(tmp->fd(), tmp->path(), piece);
      },
      opts.MaxBytes < 1 ? defaultMaxBytes : opts.MaxBytes);
  if (!copied) return errors::Fail(copied.error());
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest;
  crypto_hash_sha256_final(&h, digest.data());
  if (std::string got = hex(digest); got != *want) {
    return errors::Fail(errors::Wrap(ErrChecksumMismatch,
                                     fmt::format("{}; nothing was changed ({} has SHA-256 {}, but {} says {})",
                                                 ErrChecksumMismatch, *asset, got, sumsName, *want)));
  }
  // mkstemp gave the file no execute permission. The mode is set while the descriptor is still
  // open and before the rename, so the program never appears under its final name without it.
  if (::fchmod(tmp->fd(), 0755) != 0) return errors::Fail(fsutil::PathError("chmod", tmp->path(), errno));
  // The contents are flushed before the rename, so that a crash afterwards does not leave the
  // final name on a file whose data never reached the disk.
  if (auto st = tmp->SyncClose(); !st) return errors::Fail(st.error());

  const std::string prev = PrevPath(exe, system);
  // The old file is copied and not moved, so exe exists throughout. This has to come before the
  // rename, after which the old contents can no longer be reached by that name.
  if (auto st = copyFile(exe, prev); !st) {
    return errors::Fail(errors::Wrap(
        st.error(), fmt::format("could not keep the old binary as {}: {}; nothing was changed", prev, st.error())));
  }
  // rename swaps the name in one step: whoever opens exe gets either the whole old file or the
  // whole new one. A process already running the old file keeps it.
  if (auto st = tmp->RenameTo(exe); !st) {
    return errors::Fail(
        errors::Wrap(st.error(), fmt::format("could not put the new binary in place: {}; nothing was changed", st.error())));
  }
  // The rename is a change to the directory, which syncing the file alone does not cover.
  fsutil::SyncDir(fs::path(exe).parent_path());
  return UpdateResult{.Exe = exe, .Asset = *asset, .Sum = *want, .Prev = prev};
}

}  // namespace nuvrel::selfupdate
