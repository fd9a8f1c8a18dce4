// Replacing a file in one step: a temporary file in the same folder is written, optionally synced,
// and renamed over the target, so a reader sees the old file or the new one, never a half-written one.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/errors.hpp"

namespace nuvrel::fsutil {

struct AtomicWriteOptions {
  std::string_view tempPrefix = ".tmp-";  // the temporary file is <prefix><random> beside the target
  bool sync = true;                       // fsync the file before the rename and the folder after it
  bool ownerOnly = true;                  // mode 0600 from the first byte; otherwise 0666 less the umask
};

Status WriteFileAtomic(const std::filesystem::path& path, std::string_view data, const AtomicWriteOptions& opts = {});

// A random lower-case hexadecimal text of 2*bytes characters, for temporary names.
std::string RandomHex(size_t bytes);

// "<op> <path>: <system message>", the text of a failed file operation.
Error PathError(std::string_view op, const std::filesystem::path& path, int err);

// Writes all of data to fd, retrying short writes and interruptions; false with errno set on failure.
bool WriteAll(int fd, std::string_view data);

// Creates the folder and any missing ancestors with the given permission bits; existing folders are
// left as they are.
Status MkdirAll(const std::filesystem::path& dir, unsigned mode);

// Flushes a folder's entries (a rename or link in it) to the disk; failures are ignored.
void SyncDir(const std::filesystem::path& dir);

}  // namespace nuvrel::fsutil
