// Web links in post text: found in the unwrapped text, mapped onto the wrapped rows, drawn as
// underlined click zones and, when safe, as terminal hyperlinks.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tui/draw/line.hpp"

namespace nuvrel::tui {

class Model;
class Theme;

// The part of one link on one wrapped row: bytes [a, b) of the row's text.
struct linkPiece {
  int a = 0;
  int b = 0;
  std::string url{};
  friend bool operator==(const linkPiece&, const linkPiece&) = default;
};

// A click zone on one drawn line: cells [x0, x1).
struct linkHit {
  int x0 = 0;
  int x1 = 0;
  std::string url{};
  std::string label{};  // shown on the link card; empty for links in post text
  friend bool operator==(const linkHit&, const linkHit&) = default;
};

using linkHits = std::vector<linkHit>;

// One link offered for the selected post.
struct linkChoice {
  std::string url{};
  std::string label{};
  friend bool operator==(const linkChoice&, const linkChoice&) = default;
};

// The theme the model draws with (the plain theme when none was given).
const Theme& paneTheme(const Model& m);

// The text's lines, split at line feeds (an empty text is one empty line).
std::vector<std::string_view> splitLines(std::string_view text);

// A cheap test before any link search.
bool mayHaveLink(std::string_view text);

struct wrappedLinks {
  std::vector<std::string> rows;
  std::vector<std::vector<linkPiece>> pieces;  // empty when the text holds no link, else one per row
};
// The text word-wrapped to w, and per row the parts of links lying on it.
wrappedLinks wrapLinked(std::string_view text, int w);

// One wrapped row as styled pieces and the click zones of its links, columns counted from x0.
std::pair<std::vector<seg>, linkHits> linkSegs(std::string_view text, const std::vector<linkPiece>& pieces, int x0,
                                               const term::Style& plainSt, const term::Style& linkSt);

// Whether a link may be handed to the terminal as a hyperlink: inspection accepts it and raises
// no warning, and every byte is printable ASCII without blanks.
bool hyperlinkable(std::string_view url);

// The "Photos:" lines of a listing, each exactly w cells, with one zone list per line.
std::pair<lines, std::vector<linkHits>> photoLines(const Theme& th, const std::vector<std::string>& photos, int w);

}  // namespace nuvrel::tui
