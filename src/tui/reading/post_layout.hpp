// One entry of the reader laid out: head line, marks and the body wrapped by reply depth, with
// quoted lines kept recognisable on every row and links clickable across rows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tui/core/clock_kept.hpp"
#include "tui/draw/rows_threads.hpp"
#include "tui/draw/styled_line.hpp"
#include "tui/reading/links.hpp"

namespace nuvrel::tui {

class Theme;

// What an entry's head line is made of besides its post. An entry whose post and look are those it
// had in the last build keeps its lines: a build lays out only the entries that changed. (A change
// of the frame's key lays out every entry.)
struct entryLook {
  int w = 0;
  int indent = 0;
  bool sel = false;
  bool marked = false;
  bool helped = false;
  bool following = false;
  std::string word{};
  std::string age{};
  bool operator==(const entryLook&) const = default;
};

// An entry's lines and link zones, and the look they were laid in.
struct heldLines {
  lines rows{};
  std::vector<linkHits> hits{};
  size_t bodyFrom = 0;  // where the body's rows start in rows; 0 when they are not an ordinary body
  entryLook look{};
};

// One entry as last measured. Its height holds while its post, width and indentation do (and the
// frame's key, whose change lays every entry out); its lines are held only while it is near the
// view, so a long thread read to its end holds the lines of a few screens, not of every post.
struct laidEntry {
  int64_t id = 0;
  int8_t kind = 0;   // the post's AQ
  uint64_t sum = 0;  // keepSum of the post it was laid from
  size_t height = 0;  // the entry's own lines
  int w = 0;
  int indent = 0;
  bool keepable = false;                // hidden posts and the agents' rows on a clock are laid every time
  lines branch{};                       // the moved-replies lines under it
  std::unique_ptr<heldLines> held{};    // while near the view
  clockDues dues{};                     // what its lines read of the clocks
  // Whether the height still holds for the post as it is now.
  bool fits(const postRow& p, uint64_t s, int w_, int indent_) const {
    return keepable && id == p.ID && kind == p.AQ && sum == s && w == w_ && indent == indent_;
  }
};

// A digest of everything in a post that its lines are made of.
uint64_t postSum(const postRow& p);

// Whether a body line is quoted: the prefix every first row starts with, and the quoted text.
struct quoted {
  std::string prefix{};
  std::string rest{};
  bool ok = false;
};
quoted quoteMarker(std::string_view line);
// The prefix of a quoted line's continuation rows.
std::string quoteContinuation(std::string_view prefix, int tw);

// The indentation of an entry at a depth in a pane w cells wide.
int indentFor(int64_t depth, int w);
// The body as laid out: trailing blanks, tabs and line ends cut.
std::string_view bodyText(std::string_view body);

}  // namespace nuvrel::tui
