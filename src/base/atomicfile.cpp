/*
 * Wraps POSIX file calls so that failures carry the operation, the path and errno, which must be
 * read before another system call can change it. The text form of WriteFileAtomic passes WriteAll
 * to the callback form, which keeps a fixed order: create the temporary file, set its mode, fill,
 * sync, close, rename, then sync the folder. ReadFile and the path form of ListFolder open a
 * descriptor, leave the reading to the descriptor-based function and close it afterwards.
 */
#include "base/atomicfile.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <fmt/format.h>

namespace nuvrel::fsutil {

std::string OSError::text() const { return fmt::format("{} {}: {}", op_, path_.string(), std::strerror(code_)); }

Error PathError(std::string_view op, const std::filesystem::path& path, int err) {
  return errors::Make<OSError>(std::string(op), path, err);
}

bool IsNotExist(const Error& err) {
  // The search follows the cause chain, so a missing file is still recognised after the error has
  // been wrapped.
  const auto* os = errors::as<OSError>(err);
  return os != nullptr && os->code() == ENOENT;
}

Result<std::string> ReadAll(int fd, const std::filesystem::path& path, size_t limit) {
  std::string out;
  char buf[8192];
  while (out.size() < limit) {
    // Asking for no more than what is left keeps out within limit: with a limit of 10000 and a
    // full first read of 8192, the second asks for at most 1808.
    ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - out.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errors::Fail(PathError("read", path, errno));
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

Result<std::string> ReadFile(const std::filesystem::path& path, size_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errors::Fail(PathError("open", path, errno));
  auto out = ReadAll(fd, path, limit);
  ::close(fd);
  return out;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

Status MkdirAll(const std::filesystem::path& dir, unsigned mode) {
  if (dir.empty()) return {};
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return errors::Fail(PathError("mkdir", dir, ENOTDIR));
  }
  // The root is its own parent, so the comparison ends the recursion there; a bare relative name
  // has no parent and goes straight to mkdir.
  if (dir.has_parent_path() && dir.parent_path() != dir) {
    if (auto up = MkdirAll(dir.parent_path(), mode); !up) return up;
  }
  if (::mkdir(dir.c_str(), mode) != 0) {
    // Another process may create the folder between the stat above and this mkdir; that counts as
    // success as long as it is a folder.
    if (errno == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return errors::Fail(PathError("mkdir", dir, errno));
  }
  // mkdir's mode passes through the umask; the caller asked for exactly these bits.
  if (::chmod(dir.c_str(), mode) != 0) return errors::Fail(PathError("chmod", dir, errno));
  return {};
}

Result<std::vector<std::string>> ListFolder(int dirFd, const std::filesystem::path& shown) {
  int copy = ::dup(dirFd);  // closedir closes what it reads from
  DIR* d = copy < 0 ? nullptr : ::fdopendir(copy);
  if (d == nullptr) {
    // Saved first because close may overwrite errno.
    int err = errno;
    // Once fdopendir succeeds the stream owns the copy, so it is closed by hand only on this path.
    if (copy >= 0) ::close(copy);
    return errors::Fail(PathError("open", shown, err));
  }
  ::rewinddir(d);
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  ::closedir(d);
  return names;
}

Result<std::vector<std::string>> ListFolder(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errors::Fail(PathError("open", dir, errno));
  auto names = ListFolder(fd, dir);
  ::close(fd);
  return names;
}

void SyncDir(const std::filesystem::path& dir) {
  // parent_path of a bare file name is empty, which stands for the current folder.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  size_t got = 0;
  while (got < bytes) {
    // getrandom may deliver fewer bytes than asked, so each turn requests the remainder after got.
    ssize_t n = ::getrandom(raw.data() + got, bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    got += static_cast<size_t>(n);
  }
  std::string out;
  out.reserve(bytes * 2);
  for (unsigned char c : raw) out += fmt::format("{:02x}", c);
  return out;
}

Status WriteFileAtomic(const std::filesystem::path& path, std::string_view data, const AtomicWriteOptions& opts) {
  return WriteFileAtomic(
      path, [data](int fd) { return WriteAll(fd, data); }, opts);
}

Status WriteFileAtomic(const std::filesystem::path& path, const std::function<bool(int fd)>& produce,
                       const AtomicWriteOptions& opts) {
  // Rename cannot cross file systems, hence a temporary file beside the target.
  const std::filesystem::path dir = path.parent_path();
  std::filesystem::path tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = dir / (std::string(opts.tempPrefix) + RandomHex(8));
    // O_EXCL makes a taken name fail with EEXIST instead of opening that file; the loop then draws
    // another name, up to 16 times.
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, opts.ownerOnly ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return errors::Fail(PathError("create", tmp, errno));
  }
  if (fd < 0) return errors::Fail(PathError("create", tmp, EEXIST));

  // Keeps the errno of the failed step, since close and unlink may change it, then removes the
  // temporary file so that the target stays as it was.
  auto fail = [&](std::string_view what, const std::filesystem::path& p) -> Status {
    int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return errors::Fail(PathError(what, p, err));
  };
  // The umask can take bits away from the mode given to open, so it is set again exactly.
  if (opts.ownerOnly && ::fchmod(fd, 0600) != 0) return fail("chmod", tmp);
  if (!produce(fd)) return fail("write", tmp);
  // Syncing before the rename keeps a crash from leaving the target's name on data that never
  // reached the disk.
  if (opts.sync && ::fsync(fd) != 0) return fail("sync", tmp);
  if (::close(fd) != 0) {
    // The descriptor must not be closed again in fail: its number may already belong to a file
    // another thread opened.
    fd = -1;
    return fail("close", tmp);
  }
  fd = -1;
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename", path);
  if (opts.sync) SyncDir(dir);
  return {};
}

}  // namespace nuvrel::fsutil
