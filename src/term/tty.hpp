// The terminal device: raw mode, size and writing.
#pragma once

#include <termios.h>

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

// Writes every byte, retrying on EINTR and short writes; gives up on other errors.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace nuvrel::term
