// The input decoder: terminal bytes in, messages out. Sequences may arrive split across reads;
// what is incomplete waits for the next Feed, or for Flush once the caller's wait has passed.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "term/msg.hpp"

namespace nuvrel::term {

class Decoder {
 public:
  // What incomplete input is waiting for, and so how long the reader waits before Flush.
  enum class Pending { None, Key, String, Paste };
  static constexpr std::chrono::milliseconds kKeyWait{50};      // a lone ESC becomes the esc key
  static constexpr std::chrono::milliseconds kStringWait{500};  // an unfinished OSC/DCS is dropped
  static constexpr std::chrono::milliseconds kPasteWait{2000};  // an unended paste is delivered

  // Limits on what one sequence may hold; longer input is dropped, never buffered without end.
  static constexpr size_t kMaxString = 64 * 1024;
  static constexpr size_t kMaxPaste = 32 * 1024 * 1024;

  void Feed(std::string_view bytes, std::vector<Msg>& out);
  // Gives up waiting: a lone ESC is the esc key, an unfinished escape is read as alt and plain
  // keys, an unfinished string is dropped and an unended paste is delivered as it stands.
  void Flush(std::vector<Msg>& out);

  Pending pending() const;
  // The wait that goes with pending(); zero when nothing is pending.
  std::chrono::milliseconds wait() const;

 private:
  // alt: the key after an ESC, which is one code point (it types nothing).
  size_t parseOne(std::string_view s, bool final, std::vector<Msg>& out, bool alt = false);
  size_t typed(std::string_view s, bool final, std::vector<Msg>& out);
  size_t parseEscape(std::string_view s, bool final, std::vector<Msg>& out);
  size_t parseCSI(std::string_view s, std::vector<Msg>& out);
  size_t parseString(std::string_view s, std::vector<Msg>& out);
  size_t feedPaste(std::string_view s, std::vector<Msg>& out);
  void endPaste(std::vector<Msg>& out);

  std::string buf_;
  bool inPaste_ = false;
  std::string paste_;
  bool discarding_ = false;  // inside an over-long string, dropping bytes up to its terminator
};

}  // namespace nuvrel::term
