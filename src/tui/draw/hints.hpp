// Footer hints: key hints ("n new", "esc/← back") kept while they fit (never cut), centred with two
// blank cells between them, the key in the accent role and the words dimmed; or the words that need
// an answer, wrapped whole. The placed spans are what mouse routing and hover read.
#pragma once

#include <cstdint>
#include <functional>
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

// What a footer short of room keeps first: "? help", which leads to every other key, then the
// navigation hints, then the keys a list has for its own items, then the screen's other keys, then
// the keys that work on every screen.
enum class hintRank : uint8_t { help, nav, item, own, everywhere };
using hintRanker = std::function<hintRank(std::string_view hint)>;

// The hints that fit w cells, in their order; with a ranker they are taken rank by rank.
std::vector<std::string> fitHints(const std::vector<std::string>& hints, int w, const hintRanker& rank = nullptr);
// The hints that fit w cells whole, three blanks apart, as the last line of a screen that has no
// footer of its own (the set-up and ban screens) shows its keys; taken as fitHints takes them.
std::string hintLine(const std::vector<std::string>& hints, int w, const hintRanker& rank = nullptr);
std::vector<hintSpan> placeHints(const std::vector<std::string>& hints, int w);
std::vector<hintSpan> wrapHints(const std::vector<std::string>& hints, int w, const hintRanker& rank = nullptr);
std::vector<seg> hintSegs(const std::vector<std::string>& hints, const Theme& th);

// The placed hints for a footer of `rows` rows; with paletteHint, dropped hints give way to
// ": menu" when that costs no navigation hint.
std::vector<hintSpan> placeFooterHints(const std::vector<std::string>& hints, int w, int rows, bool paletteHint,
                                       const hintRanker& rank = nullptr);

// 2 where no help lists the keys the footer would drop (a form, an overlay) and the hints need a
// second row on a terminal of 16 rows or more; else 1.
int footerRowsFor(bool helpless, int h, bool linePresent, const std::vector<std::string>& hints, int w);

// The most rows a footer line may take on a terminal h rows high: a third of them, one at least.
int footerLineRoom(int h);
// The footer line's text word-wrapped to w cells on at most maxRows rows. A text that needs more
// keeps its start and its end, where the advice is, with "…" for what is left out between them.
std::vector<std::string> footerLineRows(std::string_view text, int w, int maxRows);
// The width of the last of those rows when the line asks y/n (it ends in " y/n": the "y" stands at
// width − 3, the "n" at width − 1); else 0.
int answerRowWidth(std::string_view text, int w, int rows);

// The footer's rows, each exactly w cells: the footer line on `rows` rows (with its y/n answer
// hovered), or the hint spans laid out on `rows` rows (with a hovered hint).
lines footerLines(int w, int rows, const std::optional<footerLineT>& line, const std::vector<hintSpan>& spans,
                  const hoverT& hover, const Theme& th);

}  // namespace nuvrel::tui
