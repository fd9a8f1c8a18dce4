// Reading a list's columns off the screen: the gutters every row leaves blank part it into columns.
#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "e2e/vtscreen.hpp"

namespace nuvrel::e2e {

namespace {

constexpr std::string_view kRule = "\u2502";

// The nearest pane rule on row y left of x (-1 when none) and right of it (the width when none).
std::pair<int, int> rulesAround(const VTScreen& s, int x, int y) {
  int left = x - 1, right = x;
  while (left >= 0 && s.At(left, y).text != kRule) --left;
  while (right < s.cols() && s.At(right, y).text != kRule) ++right;
  return {left, right};
}

// A text of a row within one column: cells x0 to x1 - 1.
struct item {
  int x0 = 0, x1 = 0;
};

// The area's cells as drawn, read once.
class grid {
 public:
  grid(const VTScreen& s, const ListArea& a) : a_(a) {
    cells_.reserve(static_cast<size_t>(std::max(a.y1 - a.y0, 0) * std::max(a.x1 - a.x0, 0)));
    for (int y = a.y0; y < a.y1; ++y) {
      for (int x = a.x0; x < a.x1; ++x) cells_.push_back(s.At(x, y));
    }
  }
  const VTScreen::Cell& at(int x, int y) const {
    return cells_[static_cast<size_t>((y - a_.y0) * (a_.x1 - a_.x0) + (x - a_.x0))];
  }
  bool blank(int x, int y) const { return at(x, y).blank(); }

  // The texts of row y in cells x0 to x1 - 1: non-blank runs, one blank inside a text.
  std::vector<item> items(int y, int x0, int x1) const {
    std::vector<item> out;
    for (int x = x0; x < x1; ++x) {
      if (blank(x, y)) continue;
      if (!out.empty() && x - out.back().x1 <= 1) {
        out.back().x1 = x + 1;
      } else {
        out.push_back({x, x + 1});
      }
    }
    return out;
  }

  std::string text(int y, int x0, int x1) const {
    std::string out;
    for (int x = x0; x < x1; ++x) {
      const VTScreen::Cell& c = at(x, y);
      if (c.width > 0) out += c.text.empty() ? " " : c.text;
    }
    return out;
  }
  std::string text(int y) const { return text(y, a_.x0, a_.x1); }

 private:
  ListArea a_;
  std::vector<VTScreen::Cell> cells_;
};

}  // namespace

std::optional<ListArea> ListBelow(const VTScreen& s, std::string_view above) {
  const auto [x, y] = s.Find(above);
  if (y < 0) return std::nullopt;
  // A list straight under the header (MAIL) has its pane's rules only from its first row on.
  auto [left, right] = rulesAround(s, x, y);
  if (left < 0 && right >= s.cols() && y + 1 < s.rows()) std::tie(left, right) = rulesAround(s, x, y + 1);
  ListArea a{.x0 = left + 1, .y0 = y + 1, .x1 = right, .y1 = y + 1};
  // A rule across the pane (MAIL's note below its rows) ends the list too.
  auto ruled = [&](int yy) {
    return (left < 0 || s.At(left, yy).text == kRule) && (right >= s.cols() || s.At(right, yy).text == kRule) &&
           s.At(left + 1, yy).text != "\u2500";
  };
  while (a.y1 < s.rows() - 1 && ruled(a.y1)) ++a.y1;
  return a;
}

namespace {

// How a cell is drawn besides its text.
struct pen {
  term::Color fg, bg;
  bool bold = false, faint = false, italic = false, underline = false, reverse = false;
  friend bool operator==(const pen&, const pen&) = default;
};
pen penOf(const VTScreen::Cell& c) { return {c.fg, c.bg, c.bold, c.faint, c.italic, c.underline, c.reverse}; }

// A row drawn in one pen from its first text to its last (the selection): its colours tell nothing.
bool uniform(const grid& g, int y, int x0, int x1) {
  while (x0 < x1 && g.blank(x0, y)) ++x0;
  while (x1 > x0 && g.blank(x1 - 1, y)) --x1;
  for (int x = x0; x < x1; ++x) {
    if (!(penOf(g.at(x, y)) == penOf(g.at(x0, y)))) return false;
  }
  return true;
}

// Runs of neighbouring cells for which `in` holds, from x0 to x1.
template <class In>
std::vector<item> runsOf(int x0, int x1, In in) {
  std::vector<item> out;
  for (int x = x0; x < x1; ++x) {
    if (!in(x)) continue;
    if (!out.empty() && out.back().x1 == x) {
      out.back().x1 = x + 1;
    } else {
      out.push_back({x, x + 1});
    }
  }
  return out;
}

}  // namespace

std::string ColumnFault(const VTScreen& s, const ListArea& a, const std::vector<term::Color>& roles, int linesPerRow) {
  const grid g(s, a);
  std::vector<int> ys;
  for (int y = a.y0, n = 0; y < a.y1; ++y) {
    if (g.items(y, a.x0, a.x1).empty()) continue;
    if (n++ % linesPerRow == 0) ys.push_back(y);
  }
  auto line = [&](int y) { return g.text(y); };
  auto blankOnEveryRow = [&](int x) { return std::ranges::all_of(ys, [&](int y) { return g.blank(x, y); }); };
  // The columns: runs of cells some row draws in, between the gutters every row leaves blank.
  const std::vector<item> cols = runsOf(a.x0, a.x1, [&](int x) { return !blankOnEveryRow(x); });
  for (int y : ys) {
    for (const item& c : cols) {
      const std::vector<item> texts = g.items(y, c.x0, c.x1);
      if (texts.size() < 2) continue;
      // The row that runs across the blanks between the two texts.
      int across = -1;
      for (int other : ys) {
        for (int x = texts[0].x1; x < texts[1].x0 && across < 0; ++x) across = g.blank(x, other) ? -1 : other;
        if (across >= 0) break;
      }
      return fmt::format(
          "the columns do not line up: row {} holds \"{}\" and \"{}\" in one column, where row {} runs on:\n{}\n{}", y,
          g.text(y, texts[0].x0, texts[0].x1), g.text(y, texts[1].x0, texts[1].x1), across, line(y),
          across >= 0 ? line(across) : std::string());
    }
  }
  std::vector<bool> uni;
  for (int y : ys) uni.push_back(uniform(g, y, a.x0, a.x1));
  // A column drawn in a role's colour, its padding included, stands at the same cells on every row.
  for (const term::Color& role : roles) {
    std::vector<std::pair<int, item>> seen;
    for (size_t i = 0; i < ys.size(); ++i) {
      const int y = ys[i];
      if (uni[i]) continue;
      std::vector<item> runs = runsOf(a.x0, a.x1, [&](int x) { return g.at(x, y).fg == role; });
      // A run led by its own blank that goes on from a text in another pen is that text's mark
      // (" following" after a name), not a column of its own.
      const std::vector<item> texts = g.items(y, a.x0, a.x1);
      std::erase_if(runs, [&](const item& r) {
        return g.blank(r.x0, y) &&
               std::ranges::any_of(texts, [&](const item& t) { return t.x0 < r.x0 && r.x0 < t.x1; });
      });
      for (const item& r : runs) {
        for (const auto& [other, o] : seen) {
          if (o.x0 == r.x0 || o.x1 <= r.x0 || r.x1 <= o.x0) continue;
          return fmt::format(
              "the columns do not line up: \"{}\" starts at {} on row {}, \"{}\" at {} on row {}:\n{}\n{}",
              g.text(y, r.x0, r.x1), r.x0, y, g.text(other, o.x0, o.x1), o.x0, other, line(y), line(other));
        }
      }
      for (const item& r : runs) seen.emplace_back(y, r);
    }
  }
  // Room: cells left blank on every row, drawn plain (a column's padding in its role's colour holds room
  // for the texts of rows off screen), more than the one that parts two columns and the one a readable
  // cut may leave. A text cut readably may leave more at its own column's end, which no other could take.
  auto free = [&](int x) {
    for (size_t i = 0; i < ys.size(); ++i) {
      const VTScreen::Cell& c = g.at(x, ys[i]);
      if (!c.blank() || (!uni[i] && !(penOf(c) == pen{}))) return false;
    }
    return true;
  };
  const std::vector<item> room = runsOf(a.x0, a.x1, free);
  for (int y : ys) {
    for (const item& c : cols) {
      const std::vector<item> texts = g.items(y, c.x0, c.x1);
      if (texts.empty() || g.at(texts.back().x1 - 1, y).text != "\u2026") continue;
      for (const item& r : room) {
        if (r.x1 - r.x0 < 3 || r.x0 == a.x0 || r.x1 == a.x1 || r.x0 == c.x1) continue;
        return fmt::format("row {} is cut while {} cells from {} are blank on every row:\n{}", y, r.x1 - r.x0, r.x0,
                           line(y));
      }
    }
  }
  return {};
}

}  // namespace nuvrel::e2e
