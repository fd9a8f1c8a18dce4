/*
 * Judges access by one rule on stat data, fetched by path or from an open descriptor, and sets the
 * mode bits that satisfy it. The functions that change the mode look at the owner first and leave
 * another account's file untouched.
 */
#include "keystore/access.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/atomicfile.hpp"

namespace nuvrel::keystore {

namespace {

// Any group or other bit counts: 0640 & 077 leaves 040, so the file is open, while 0600 and 0700
// leave 0.
bool openByDetails(const struct stat& st) { return st.st_uid != ::geteuid() || (st.st_mode & 077) != 0; }

// No system call has failed at this point, so EPERM is supplied by hand.
Status notOwned(const std::filesystem::path& path) { return errors::Fail(fsutil::PathError("chmod", path, EPERM)); }

}  // namespace

bool OpenToOthers(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;
  return openByDetails(st);
}

bool openFileToOthers(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return true;
  return openByDetails(st);
}

Status Restrict(const std::filesystem::path& path, bool folder) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errors::Fail(fsutil::PathError("stat", path, errno));
  if (st.st_uid != ::geteuid()) return notOwned(path);
  if (::chmod(path.c_str(), folder ? 0700 : 0600) != 0) return errors::Fail(fsutil::PathError("chmod", path, errno));
  return {};
}

Status RestrictFile(const std::filesystem::path& path) { return Restrict(path, false); }

Status restrictCreated(int fd, const std::filesystem::path& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errors::Fail(fsutil::PathError("stat", path, errno));
  if (st.st_uid != ::geteuid()) return notOwned(path);
  if (::fchmod(fd, 0600) != 0) return errors::Fail(fsutil::PathError("chmod", path, errno));
  return {};
}

}  // namespace nuvrel::keystore
