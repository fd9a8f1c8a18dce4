// Footer hints: key hints ("n new", "esc/← back") kept while they fit (never cut), centred with two
// blank cells between them, the key in the accent role and the words dimmed; or one line of words
// that needs an answer. The placed spans are what mouse routing and hover read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/style.hpp"
#include "tui/draw/hover.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

struct hintSpan {
  std::string text;
  int x = 0;
  int w = 0;
  int y = 0;  // footer row: 0 the first, 1 the second
  friend bool operator==(const hintSpan&, const hintSpan&) = default;
};

// The line that replaces the hints (the quit question, a status message, a prompt).
struct footerLineT {
  std::string text;
  term::Style style;
  friend bool operator==(const footerLineT&, const footerLineT&) = default;
};

inline constexpr std::string_view kMenuHint = ": menu";

// Whether a hint is one of the navigation hints the palette pointer may not push out.
bool keepsNav(std::string_view hint);

std::vector<std::string> fitHints(const std::vector<std::string>& hints, int w);
std::vector<hintSpan> placeHints(const std::vector<std::string>& hints, int w);
std::vector<hintSpan> wrapHints(const std::vector<std::string>& hints, int w);
std::vector<seg> hintSegs(const std::vector<std::string>& hints, const Theme& th);

// The placed hints for a footer of `rows` rows; with paletteHint, dropped hints give way to
// ": menu" when that costs no navigation hint.
std::vector<hintSpan> placeFooterHints(const std::vector<std::string>& hints, int w, int rows, bool paletteHint);

// 2 for a form whose hints need a second row on a terminal of 16 rows or more; else 1.
int footerRowsFor(bool setupForm, int h, bool linePresent, const std::vector<std::string>& hints, int w);

// The footer's rows, each exactly w cells: the footer line (with its y/n answer hovered), or the
// hint spans laid out on `rows` rows (with a hovered hint).
std::vector<std::string> footerLines(int w, int rows, const std::optional<footerLineT>& line,
                                     const std::vector<hintSpan>& spans, const hoverT& hover, const Theme& th);

}  // namespace nuvrel::tui
