// A finished line: the bytes a terminal is sent (styles and links included) and the cells they take.
// Plain text is what the kit fits, measures and cuts; a finished line is what comes out, and it goes
// on the screen, beside another line or into a row whole, never measured or cut again. It never
// turns back into plain text unless a caller says so (stripEscapes).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace nuvrel::tui {

class styledLine {
 public:
  styledLine() = default;
  // Bytes whose width the caller knows: the kit's own results.
  static styledLine sized(std::string bytes, int cells) { return styledLine(std::move(bytes), cells); }
  // Bytes measured now, escapes counting zero: a line made outside the kit's fitting (art, hover looks).
  static styledLine measured(std::string bytes);

  const std::string& bytes() const& { return bytes_; }
  std::string bytes() && { return std::move(bytes_); }
  int cells() const { return cells_; }
  bool empty() const { return bytes_.empty(); }

  // The other line set right after this one.
  styledLine& operator+=(const styledLine& o);
  friend styledLine operator+(styledLine a, const styledLine& b) { return std::move(a += b); }
  friend bool operator==(const styledLine&, const styledLine&) = default;

 private:
  styledLine(std::string bytes, int cells) : bytes_(std::move(bytes)), cells_(cells) {}
  std::string bytes_;
  int cells_ = 0;
};

// What a drawing gives: finished lines, top to bottom.
using lines = std::vector<styledLine>;

// n blanks as a finished line.
styledLine blankLine(int n);
// Overwrites and empties a line that showed a secret.
void wipe(styledLine& line);

}  // namespace nuvrel::tui
