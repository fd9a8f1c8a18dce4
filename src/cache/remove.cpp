/*
 * Deletes a folder's contents depth first, through open folder descriptors and names relative to
 * them. removeFolder opens the top folder, removeInside empties it, calling itself for subfolders,
 * and the top folder's turn comes only if nothing inside failed. Links found inside are unlinked,
 * not followed. A failure does not stop the walk; the first one is returned.
 */
#include "cache/remove.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/atomicfile.hpp"

namespace nuvrel::cache {

namespace {

namespace fs = std::filesystem;

Error removeError(const fs::path& p, int err) {
  return errors::New(fmt::format("remove {}: {}", p.string(), std::strerror(err)));
}

int openFolderAt(int at, const char* name) {
  return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Keeps the first failure.
void note(Status& first, Status st) {
  if (first && !st) first = std::move(st);
}

// The descriptor does the work; `shown` only names the path in errors.
Status removeInside(int fd, const fs::path& shown) {
  auto names = fsutil::ListFolder(fd, shown);
  if (!names) return errors::Fail(names.error());
  Status first;
  for (const auto& name : *names) {
    const fs::path path = shown / name;
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) note(first, errors::Fail(removeError(path, errno)));
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      int sub = openFolderAt(fd, name.c_str());
      if (sub < 0) {
        note(first, errors::Fail(removeError(path, errno)));
        continue;
      }
      Status inner = removeInside(sub, path);
      ::close(sub);
      if (!inner) {
        note(first, std::move(inner));
        continue;
      }
    }
    // A folder must be empty by now, as AT_REMOVEDIR demands. An entry that has vanished meanwhile
    // counts as removed.
    if (::unlinkat(fd, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0 && errno != ENOENT) {
      note(first, errors::Fail(removeError(path, errno)));
    }
  }
  return first;
}

}  // namespace

Status removeFolder(const fs::path& dir) {
  int fd = openFolderAt(AT_FDCWD, dir.c_str());
  if (fd < 0) {
    // A folder that does not exist is a success.
    if (errno == ENOENT) return {};
    return errors::Fail(removeError(dir, errno));
  }
  Status st = removeInside(fd, dir);
  ::close(fd);
  if (st) ::rmdir(dir.c_str());
  return st;
}

}  // namespace nuvrel::cache
