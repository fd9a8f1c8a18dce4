#include "cache/store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "base/atomicfile.hpp"
#include "cache/envelope.hpp"
#include "cache/folder.hpp"
#include "cache/remove.hpp"
#include "keystore/access.hpp"

namespace nuvrel::cache {

namespace fs = std::filesystem;

const Error ErrUnsafeFolder = errors::New("the cache folder must belong to you and not be open to other users");

namespace {

// Bigger than any answer the client accepts, with room for the envelope.
constexpr off_t maxItemBytes = 64 << 20;

constexpr fsutil::AtomicWriteOptions itemWrite{.tempPrefix = ".tmp-", .sync = true, .ownerOnly = true};

bool isFolderNotLink(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Item names are made by the store itself; this keeps a slip from reaching outside the folder.
bool plainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

int64_t positiveOr50(int64_t maxThreads) { return maxThreads > 0 ? maxThreads : defaultMaxThreads; }

// The whole file, with room for the parser; nothing when it cannot be read or is implausibly big.
std::optional<std::string> readFile(const fs::path& path) {
  // Without blocking: a pipe named like an item would otherwise hold the store lock forever.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> out;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxItemBytes) {
    std::string buf = paddedBuffer(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < buf.size()) {
      ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    buf.resize(got);  // a file that shrank meanwhile is simply damaged
    out = std::move(buf);
  }
  ::close(fd);
  return out;
}

// A temporary file of an interrupted write: our prefix and random suffix, a plain file, and older
// than any write still running could be.
bool staleTemporary(int dirFd, std::string_view name) {
  constexpr std::string_view prefix = ".tmp-";
  constexpr size_t suffixLen = 16;
  if (!name.starts_with(prefix) || name.size() != prefix.size() + suffixLen) return false;
  if (name.substr(prefix.size()).find_first_not_of("0123456789abcdef") != std::string_view::npos) return false;
  struct stat st {};
  if (::fstatat(dirFd, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
    return false;
  }
  return st.st_mtime < ::time(nullptr) - 60;
}

void sweepStaleTemporaries(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  if (auto names = fsutil::ListFolder(fd, dir)) {
    for (const auto& name : *names) {
      if (staleTemporary(fd, name)) ::unlinkat(fd, name.c_str(), 0);
    }
  }
  ::close(fd);
}

std::shared_ptr<Cache> onDisk(const fs::path& dir, int64_t maxThreads) {
  sweepStaleTemporaries(dir);
  return std::make_shared<Cache>(dir, maxThreads, false);
}

}  // namespace

Cache::Cache(fs::path dir, int64_t maxThreads, bool memory)
    : dir_(std::move(dir)), maxThreads_(positiveOr50(maxThreads)), memory_(memory) {
  now_ = [] { return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()); };
}

Result<std::shared_ptr<Cache>> Cache::Open(std::string_view dir, std::string_view server, std::string_view handle,
                                           int64_t maxThreads) {
  if (dir.empty()) {
    auto d = DefaultDir(server, handle);
    if (!d) return errors::Fail(d.error());
    return New(*d, maxThreads);
  }
  // A configured folder is a root like the default one: each server and account has its own
  // folder inside it, so a wipe never reaches another account's items or the user's own files.
  const fs::path root(dir);
  struct stat st {};
  const fs::path acct = AccountDir(root, server, handle);
  if (::stat(root.c_str(), &st) != 0) return New(acct, maxThreads);
  if (!S_ISDIR(st.st_mode) || keystore::OpenToOthers(root)) return errors::Fail(ErrUnsafeFolder);
  if (::lstat(acct.c_str(), &st) != 0) return New(acct, maxThreads);
  if (!S_ISDIR(st.st_mode) || keystore::OpenToOthers(acct)) return errors::Fail(ErrUnsafeFolder);
  return onDisk(acct, maxThreads);
}

Result<std::shared_ptr<Cache>> Cache::New(const fs::path& dir, int64_t maxThreads) {
  auto made = fsutil::MkdirAll(dir, 0700);
  struct stat info {};
  if (!made && ::lstat(dir.c_str(), &info) != 0) return errors::Fail(made.error());
  if (!isFolderNotLink(dir)) return errors::Fail(ErrUnsafeFolder);
  if (auto st = keystore::Restrict(dir, true); !st) return errors::Fail(st.error());
  return onDisk(dir, maxThreads);
}

std::shared_ptr<Cache> Cache::NewMemory(int64_t maxThreads) {
  return std::make_shared<Cache>(fs::path(), maxThreads, true);
}

void Cache::SetClock(std::function<SavedTime()> now) {
  auto held = lock();
  now_ = std::move(now);
}

SavedTime Cache::Now() {
  auto held = lock();
  return now_();
}

Status Cache::Destroy() {
  auto held = lock();
  if (memory_) {
    std::lock_guard mem(memMu_);
    mem_.clear();
    return {};
  }
  return removeFolder(dir_);
}

Status Cache::PutJSON(std::string_view name, std::string json) {
  auto held = lock();
  return write(name, std::move(json));
}

std::optional<SavedTime> Cache::GetJSON(std::string_view name, const DecodeFn& decode) {
  auto held = lock();
  return read(name, decode);
}

Status Cache::write(std::string_view name, std::string json) {
  if (!plainName(name)) return errors::Fail(fmt::format("cache: bad item name \"{}\"", name));
  std::string env = encodeEnvelope(now_().time_since_epoch().count(), std::move(json));
  if (memory_) {
    std::lock_guard mem(memMu_);
    mem_.insert_or_assign(std::string(name), std::move(env));
    return {};
  }
  if (auto st = fsutil::MkdirAll(dir_, 0700); !st) return st;
  return fsutil::WriteFileAtomic(dir_ / name, env, itemWrite);
}

Status Cache::write(std::string_view name, const EncodeFn& data) {
  if (!plainName(name)) return errors::Fail(fmt::format("cache: bad item name \"{}\"", name));
  const int64_t at = now_().time_since_epoch().count();
  if (memory_) {
    std::string env;
    client::json::Writer w(env);
    writeEnvelope(w, at, data);
    std::lock_guard mem(memMu_);
    mem_.insert_or_assign(std::string(name), std::move(env));
    return {};
  }
  if (auto st = fsutil::MkdirAll(dir_, 0700); !st) return st;
  return fsutil::WriteFileAtomic(
      dir_ / name,
      [&](int fd) {
        int failed = 0;  // the first write's errno: the rest is encoded but not written
        std::string piece;
        client::json::Writer w(piece, [&](std::string_view text) {
          if (failed == 0 && !fsutil::WriteAll(fd, text)) failed = errno;
        });
        writeEnvelope(w, at, data);
        if (failed == 0 && !fsutil::WriteAll(fd, piece)) failed = errno;
        errno = failed;
        return failed == 0;
      },
      itemWrite);
}

std::optional<std::string> Cache::load(std::string_view name) {
  if (!plainName(name)) return std::nullopt;
  if (!memory_) return readFile(dir_ / name);
  std::lock_guard mem(memMu_);
  auto it = mem_.find(name);
  if (it == mem_.end()) return std::nullopt;
  std::string copy = paddedBuffer(it->second.size());
  copy.assign(it->second);
  return copy;
}

std::optional<SavedTime> Cache::read(std::string_view name, const DecodeFn& decode) {
  auto bytes = load(name);
  if (!bytes) return std::nullopt;
  auto env = decodeEnvelope(*bytes);
  bool fits = env.has_value();
  if (fits && !env->null) {
    // The data moves to the front of its own buffer, so a large item is never copied whole.
    const size_t from = static_cast<size_t>(env->data.data() - bytes->data()), len = env->data.size();
    bytes->erase(0, from);
    bytes->resize(len);
    fits = decode(*bytes);
  }
  if (!fits) {
    rm(name);
    return std::nullopt;
  }
  return SavedTime(std::chrono::milliseconds(env->savedAtMs));
}

void Cache::rm(std::string_view name) {
  if (!plainName(name)) return;
  if (memory_) {
    std::lock_guard mem(memMu_);
    if (auto it = mem_.find(name); it != mem_.end()) mem_.erase(it);
    return;
  }
  ::unlink((dir_ / name).c_str());
}

Result<std::vector<std::string>> Cache::names() {
  std::vector<std::string> out;
  if (memory_) {
    std::lock_guard mem(memMu_);
    for (const auto& [name, bytes] : mem_) out.push_back(name);
    return out;
  }
  return fsutil::ListFolder(dir_);
}

}  // namespace nuvrel::cache
