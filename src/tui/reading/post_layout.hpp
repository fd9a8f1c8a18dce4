// One entry of the reader laid out: head line, marks and the body wrapped by reply depth, with
// quoted lines kept recognisable on every row and links clickable across rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/draw/rows_threads.hpp"
#include "tui/reading/links.hpp"

namespace nuvrel::tui {

struct Theme;

// The cached layout of one post body, reused while width, indentation and text stay the same.
struct bodyRows {
  std::string body{};
  int w = 0;
  int indent = 0;
  int tw = 0;
  std::vector<std::string> rows{};
  std::vector<linkHits> hits{};  // empty when no row has a link
};

// What an entry's lines are made of besides its post. An entry whose post and look are those it had
// in the last build keeps its lines: a build lays out only the entries that changed.
struct entryLook {
  int w = 0;
  int indent = 0;
  bool sel = false;
  bool marked = false;
  bool helped = false;
  bool following = false;
  std::string word{};
  std::string age{};
  const Theme* theme = nullptr;
  bool operator==(const entryLook&) const = default;
};
struct laidEntry {
  postRow post{};
  entryLook look{};
  int64_t gen = 0;                // the build that laid it out
  size_t from = 0, to = 0;        // its lines in that build
};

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
