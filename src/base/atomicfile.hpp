// Replacing a file in one step: a temporary file in the same folder is written, optionally synced,
// and renamed over the target, so a reader sees the old file or the new one, never a half-written one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"

namespace nuvrel::fsutil {

struct AtomicWriteOptions {
  std::string_view tempPrefix = ".tmp-";  // the temporary file is <prefix><random> beside the target
  bool sync = true;                       // fsync the file before the rename and the folder after it
  bool ownerOnly = true;                  // mode 0600 from the first byte; otherwise 0666 less the umask
};

Status WriteFileAtomic(const std::filesystem::path& path, std::string_view data, const AtomicWriteOptions& opts = {});
// The same with the bytes `produce` writes to the temporary file's descriptor, a piece at a time, so
// that a long file is never whole in memory; `produce` returns false with errno set when a write failed.
Status WriteFileAtomic(const std::filesystem::path& path, const std::function<bool(int fd)>& produce,
                       const AtomicWriteOptions& opts = {});

// A random lower-case hexadecimal text of 2*bytes characters, for temporary names.
std::string RandomHex(size_t bytes);

// A failed file operation: "<op> <path>: <system message>", with the system's error number.
class OSError final : public errors::Node {
 public:
  OSError(std::string op, std::filesystem::path path, int code)
      : op_(std::move(op)), path_(std::move(path)), code_(code) {}
  std::string text() const override;
  int code() const { return code_; }

 private:
  std::string op_;
  std::filesystem::path path_;
  int code_;
};
Error PathError(std::string_view op, const std::filesystem::path& path, int err);
// Whether the failure is a file operation that found nothing at its path.
bool IsNotExist(const Error& err);

// The file's bytes, at most limit of them.
Result<std::string> ReadFile(const std::filesystem::path& path, size_t limit = SIZE_MAX);
// The bytes of an open file, at most limit of them; path only names it in an error. fd stays open.
Result<std::string> ReadAll(int fd, const std::filesystem::path& path, size_t limit);

// Writes all of data to fd, retrying short writes and interruptions; false with errno set on failure.
bool WriteAll(int fd, std::string_view data);

// Creates the folder and any missing ancestors with the given permission bits; existing folders are
// left as they are.
Status MkdirAll(const std::filesystem::path& dir, unsigned mode);

// The names in a folder, without "." and ".."; "open <shown>: ..." when it cannot be read. The form
// with a descriptor lists the folder it names and leaves the descriptor as it was.
Result<std::vector<std::string>> ListFolder(int dirFd, const std::filesystem::path& shown);
Result<std::vector<std::string>> ListFolder(const std::filesystem::path& dir);

// Flushes a folder's entries (a rename or link in it) to the disk; failures are ignored.
void SyncDir(const std::filesystem::path& dir);

}  // namespace nuvrel::fsutil
