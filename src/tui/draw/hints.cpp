/*
 * Chooses the key hints that fit a footer, gives each a cell position and draws the rows, or draws
 * a wrapped line of text in their place. Choosing works on plain strings, placing turns the chosen
 * ones into hintSpans, and footerLines draws from those spans. The two blanks between hints are
 * written separately in fitHints, placeHints and hintSegs; the three must agree, or a span no
 * longer covers the cells its hint is drawn in.
 */
#include "tui/draw/hints.hpp"

#include <algorithm>

#include "tui/draw/fit.hpp"

namespace nuvrel::tui {

namespace {

int hintWidth(std::string_view h) { return widthOf(h); }

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

// The prefix test takes in "enter" with whatever verb follows it, while "enter/→ open" has no
// blank after "enter" and so needs its place in the list.
bool keepsNav(std::string_view hint) {
  static constexpr std::string_view kNav[] = {"esc/← back", "enter/→ open", "↑↓ move", "n new", "q quit"};
  return hint.starts_with("enter ") || std::find(std::begin(kNav), std::end(kNav), hint) != std::end(kNav);
}

namespace {

// The hints that fit w cells whole, gap blanks apart.
std::vector<std::string> fitSpaced(const std::vector<std::string>& hints, int w, int gap, const hintRanker& rank) {
  // The row's width is the same in any order, so the hints are taken rank by rank and kept in theirs.
  std::vector<uint8_t> keep(hints.size(), 0);
  int used = 0;
  bool any = false;
  // A hint that does not fit is passed over, not the end of the search, so a shorter one after it
  // may still go in. With w 14 and gap 2, "n new" takes 5 cells, "r mark read" would need 13 more
  // and is skipped, and "q quit" brings the row to 13.
  auto take = [&](size_t i) {
    int need = hintWidth(hints[i]) + (any ? gap : 0);
    if (used + need > w) return;
    used += need;
    any = true;
    keep[i] = 1;
  };
  if (rank == nullptr) {
    for (size_t i = 0; i < hints.size(); ++i) take(i);
  } else {
    // Ranked once up front, so the five passes below do not call the ranker again for each hint.
    std::vector<hintRank> ranks;
    ranks.reserve(hints.size());
    for (const auto& h : hints) ranks.push_back(rank(h));
    // The order of this list is the priority; a rank missing from it would drop its hints even on
    // a wide row.
    for (hintRank r : {hintRank::help, hintRank::nav, hintRank::item, hintRank::own, hintRank::everywhere}) {
      for (size_t i = 0; i < hints.size(); ++i) {
        if (ranks[i] == r) take(i);
      }
    }
  }
  std::vector<std::string> kept;
  for (size_t i = 0; i < hints.size(); ++i) {
    if (keep[i] != 0) kept.push_back(hints[i]);
  }
  return kept;
}

}  // namespace

std::vector<std::string> fitHints(const std::vector<std::string>& hints, int w, const hintRanker& rank) {
  return fitSpaced(hints, w, 2, rank);
}

std::string hintLine(const std::vector<std::string>& hints, int w, const hintRanker& rank) {
  std::string out;
  // These three blanks must equal the gap given to fitSpaced, or the line could grow wider than w.
  for (const auto& h : fitSpaced(hints, w, 3, rank)) out += (out.empty() ? "" : "   ") + h;
  return out;
}

std::vector<hintSpan> placeHints(const std::vector<std::string>& hints, int w) {
  int total = 0;
  for (size_t i = 0; i < hints.size(); ++i) total += hintWidth(hints[i]) + (i > 0 ? 2 : 0);
  // For "n new" and "q quit" in 40 cells the total is 13, so they start at 13 and 20. Hints wider
  // than w start at 0 and run past the edge, so they are fitted beforehand.
  int x = std::max(0, (w - total) / 2);
  std::vector<hintSpan> out;
  for (const auto& h : hints) {
    int hw = hintWidth(h);
    out.push_back({h, x, hw, 0});
    x += hw + 2;
  }
  return out;
}

std::vector<hintSpan> wrapHints(const std::vector<std::string>& hints, int w, const hintRanker& rank) {
  std::vector<std::string> first = fitHints(hints, w, rank), rest;
  size_t next = 0;
  for (const auto& h : hints) {
    // The first row's hints are a subsequence of all hints in the same order, so one cursor is
    // enough to tell them from the rest, duplicates included.
    if (next < first.size() && h == first[next]) {
      ++next;
    } else {
      rest.push_back(h);
    }
  }
  std::vector<hintSpan> out = placeHints(first, w);
  // The second row is fitted and centred on its own; what does not fit there either is left out.
  for (auto s : placeHints(fitHints(rest, w, rank), w)) {
    s.y = 1;
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<seg> hintSegs(const std::vector<std::string>& hints, const Theme& th) {
  std::vector<seg> out;
  for (size_t i = 0; i < hints.size(); ++i) {
    if (i > 0) out.push_back(plain("  "));
    const std::string& h = hints[i];
    size_t sp = h.find(' ');
    out.push_back(styled(h.substr(0, sp), th.Accent));
    // The words keep their leading blank, so ": menu" becomes ":" and " menu" and still fills 6
    // cells.
    if (sp != std::string::npos && sp + 1 < h.size()) out.push_back(styled(h.substr(sp), th.Dim));
  }
  return out;
}

std::vector<hintSpan> placeFooterHints(const std::vector<std::string>& hints, int w, int rows, bool paletteHint,
                                       const hintRanker& rank) {
  if (rows >= 2) return wrapHints(hints, w, rank);
  std::vector<std::string> fit = fitHints(hints, w, rank);
  if (paletteHint && fit.size() < hints.size()) {
    // Fits again with room set aside for the pointer and the two blanks before it: of 40 cells, 32
    // are left.
    std::vector<std::string> shorter = fitHints(hints, w - hintWidth(kMenuHint) - 2, rank);
    // Other hints may be lost to the pointer, but one navigation hint that fitted before and no
    // longer does keeps the pointer out.
    bool navKept =
        std::all_of(fit.begin(), fit.end(), [&](const std::string& h) { return !keepsNav(h) || contains(shorter, h); });
    if (navKept) {
      shorter.emplace_back(kMenuHint);
      return placeHints(shorter, w);
    }
  }
  return placeHints(fit, w);
}

int footerRowsFor(bool helpless, int h, bool linePresent, const std::vector<std::string>& hints, int w) {
  // No ranker is passed, because whether all the hints fit does not depend on the order they are
  // taken in.
  if (helpless && h >= 16 && !linePresent && fitHints(hints, w).size() < hints.size()) return 2;
  return 1;
}

int footerLineRoom(int h) { return std::max(1, h / 3); }

namespace {

// "…" and the end of the text that fits w cells after it: its last words whole, or the end of a
// last word too wide for the row.
std::string endOf(std::string_view text, int w) {
  std::vector<std::string_view> words;
  for (size_t i = 0; i < text.size();) {
    size_t j = text.find(' ', i);
    if (j == std::string_view::npos) j = text.size();
    if (j > i) words.push_back(text.substr(i, j - i));
    i = j + 1;
  }
  // The "…" already takes one cell.
  int used = 1;
  size_t from = words.size();
  // Goes back from the last word, counting a blank for each word but the last. For "press again to
  // quit" in 12 cells, "quit" makes 5 and "to" 8, "again" would make 14, so the result is "…to
  // quit".
  while (from > 0) {
    int need = cw(words[from - 1]) + (from < words.size() ? 1 : 0);
    if (used + need > w) break;
    used += need;
    --from;
  }
  std::string out = "…";
  if (from == words.size()) {
    if (words.empty()) return out;
    // Not even the last word fits, so its end is taken by whole clusters, which keeps a character
    // from being split.
    std::vector<cluster> cs = clusters(words.back());
    size_t k = cs.size();
    for (int taken = 0; k > 0 && used + taken + cs[k - 1].w <= w; --k) taken += cs[k - 1].w;
    for (; k < cs.size(); ++k) out += cs[k].s;
    return out;
  }
  for (size_t i = from; i < words.size(); ++i) {
    if (i > from) out += ' ';
    out += words[i];
  }
  return out;
}

}  // namespace

std::vector<std::string> footerLineRows(std::string_view text, int w, int maxRows) {
  if (w <= 0 || (text.find('\n') == std::string_view::npos && cw(text) <= w)) return {std::string(text)};
  std::vector<std::string> rows = WrapLines(text, w);
  const auto room = static_cast<size_t>(std::max(1, maxRows));
  if (rows.size() > room) {
    // Gives up one row for the end of the text; with room for a single row, that row shows only
    // the end.
    rows.resize(room - 1);
    rows.push_back(endOf(text, w));
  }
  return rows;
}

int answerRowWidth(std::string_view text, int w, int rows) {
  if (text.size() <= 3 || !text.ends_with(" y/n")) return 0;
  std::vector<std::string> r = footerLineRows(text, w, rows);
  int lw = widthOf(r.back());
  // A very narrow row can cut into "y/n" itself; then there is no answer to point at and the width
  // is 0.
  return r.back().ends_with("y/n") && lw >= 3 && lw <= w ? lw : 0;
}

lines footerLines(int w, int rows, const std::optional<footerLineT>& line, const std::vector<hintSpan>& spans,
                  const hoverT& hover, const Theme& th) {
  if (line) {
    lines out;
    for (const auto& r : footerLineRows(line->text, w, rows)) out.push_back(textLine(w, r, line->style));
    if (int aw = hover.kind == hoverKind::yesNo ? answerRowWidth(line->text, w, rows) : 0; aw > 0) {
      // For "Quit? y/n" aw is 9, which puts the "y" in cell 6 and the "n" in cell 8.
      int x0 = hover.i == 0 ? aw - 3 : aw - 1;
      out.back() = hoverCells(out.back(), x0, x0 + 1, th);
    }
    return out;
  }
  lines out;
  for (int y = 0; y < rows; ++y) {
    std::vector<std::string> texts;
    // Only the row's first span sets a position; the others follow from the blanks hintSegs
    // writes, so a row's spans must be spaced as placeHints spaces them.
    int firstX = -1;
    for (size_t i = 0; i < spans.size(); ++i) {
      if (spans[i].y != y) continue;
      if (firstX < 0) firstX = spans[i].x;
      texts.push_back(spans[i].text);
    }
    if (texts.empty()) {
      out.push_back(blankLine(w));
      continue;
    }
    std::vector<seg> segs{plain(blank(firstX))};
    auto hs = hintSegs(texts, th);
    segs.insert(segs.end(), hs.begin(), hs.end());
    styledLine r = row(w, false, segs, {}, term::Style());
    // hover.i counts through the spans of both rows, so the bounds and the row are checked before
    // it is used.
    if (hover.kind == hoverKind::hint && hover.i >= 0 && static_cast<size_t>(hover.i) < spans.size() &&
        spans[static_cast<size_t>(hover.i)].y == y) {
      const auto& s = spans[static_cast<size_t>(hover.i)];
      r = hoverCells(r, s.x, s.x + s.w, th);
    }
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace nuvrel::tui
