// The terminal device: raw mode, size and writing.
#pragma once

#include <termios.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <utility>

#include "base/errors.hpp"

namespace nuvrel::term {

// Raw mode on one terminal, restored by Leave (and by the destructor).
class RawMode {
 public:
  RawMode() = default;
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
  ~RawMode() { Leave(); }

  Status Enter(int fd);
  // Puts the saved settings back; does nothing when raw mode is not on.
  void Leave();
  // Sets raw mode again on the same terminal (after a suspend), keeping the first saved settings.
  Status Reenter();

 private:
  int fd_ = -1;
  bool on_ = false;
  termios saved_{};
};

// Columns and rows of the terminal, or nullopt when fd is no terminal.
std::optional<std::pair<int, int>> WindowSize(int fd);

// Writes every byte, retrying on EINTR and short writes and waiting as long as a non-blocking
// descriptor takes to drain; false on any other error.
bool WriteAll(int fd, std::string_view bytes);

// How far a write got: `n` bytes; `err` is 0 when that was all of them, ECANCELED when `cancel`
// became readable while the descriptor would not take more, ETIMEDOUT when the deadline passed,
// else the error of the write.
struct Written {
  size_t n = 0;
  int err = 0;
};
// WriteAll whose waits for the descriptor end when `cancel` (a descriptor, or -1) becomes readable
// or at `deadline`.
Written WriteUntil(int fd, std::string_view bytes, int cancel, std::chrono::steady_clock::time_point deadline);

// The terminal on fd opened again for writing, non-blocking: a description of its own, so that a
// wait for a terminal that does not drain can be cut short without changing the flags fd shares
// with the shell. -1 when fd is no terminal or it cannot be opened.
int OpenForWriting(int fd);

}  // namespace nuvrel::term
