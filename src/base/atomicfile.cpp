#include "base/atomicfile.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fmt/format.h>

namespace nuvrel::fsutil {

namespace {

Error osError(std::string_view what, const std::filesystem::path& p, int err) {
  return errors::New(fmt::format("{} {}: {}", what, p.string(), std::strerror(err)));
}

// Retries short writes and EINTR.
bool writeAll(int fd, std::string_view data) {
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

void syncDir(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  size_t got = 0;
  while (got < bytes) {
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
  const std::filesystem::path dir = path.parent_path();
  std::filesystem::path tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = dir / (std::string(opts.tempPrefix) + RandomHex(8));
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, opts.ownerOnly ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return errors::Fail(osError("create", tmp, errno));
  }
  if (fd < 0) return errors::Fail(osError("create", tmp, EEXIST));

  auto fail = [&](std::string_view what, const std::filesystem::path& p) -> Status {
    int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return errors::Fail(osError(what, p, err));
  };
  if (opts.ownerOnly && ::fchmod(fd, 0600) != 0) return fail("chmod", tmp);
  if (!writeAll(fd, data)) return fail("write", tmp);
  if (opts.sync && ::fsync(fd) != 0) return fail("sync", tmp);
  if (::close(fd) != 0) {
    fd = -1;
    return fail("close", tmp);
  }
  fd = -1;
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename", path);
  if (opts.sync) syncDir(dir);
  return {};
}

}  // namespace nuvrel::fsutil
