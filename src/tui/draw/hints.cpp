#include "tui/draw/hints.hpp"

#include <algorithm>

namespace nuvrel::tui {

namespace {

int hintWidth(std::string_view h) { return widthOf(h); }

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

bool keepsNav(std::string_view hint) {
  static constexpr std::string_view kNav[] = {"esc/← back", "enter/→ open", "↑↓ move", "n new", "q quit"};
  return hint.starts_with("enter ") || std::find(std::begin(kNav), std::end(kNav), hint) != std::end(kNav);
}

std::vector<std::string> fitHints(const std::vector<std::string>& hints, int w) {
  std::vector<std::string> kept;
  int used = 0;
  for (const auto& h : hints) {
    int need = hintWidth(h) + (kept.empty() ? 0 : 2);
    if (used + need > w) continue;
    used += need;
    kept.push_back(h);
  }
  return kept;
}

std::vector<hintSpan> placeHints(const std::vector<std::string>& hints, int w) {
  int total = 0;
  for (size_t i = 0; i < hints.size(); ++i) total += hintWidth(hints[i]) + (i > 0 ? 2 : 0);
  int x = std::max(0, (w - total) / 2);
  std::vector<hintSpan> out;
  for (const auto& h : hints) {
    int hw = hintWidth(h);
    out.push_back({h, x, hw, 0});
    x += hw + 2;
  }
  return out;
}

std::vector<hintSpan> wrapHints(const std::vector<std::string>& hints, int w) {
  std::vector<std::string> first = fitHints(hints, w), rest;
  size_t next = 0;
  for (const auto& h : hints) {
    if (next < first.size() && h == first[next]) {
      ++next;
    } else {
      rest.push_back(h);
    }
  }
  std::vector<hintSpan> out = placeHints(first, w);
  for (auto s : placeHints(fitHints(rest, w), w)) {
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
    if (sp != std::string::npos && sp + 1 < h.size()) out.push_back(styled(h.substr(sp), th.Dim));
  }
  return out;
}

std::vector<hintSpan> placeFooterHints(const std::vector<std::string>& hints, int w, int rows, bool paletteHint) {
  if (rows >= 2) return wrapHints(hints, w);
  std::vector<std::string> fit = fitHints(hints, w);
  if (paletteHint && fit.size() < hints.size()) {
    std::vector<std::string> shorter = fitHints(hints, w - hintWidth(kMenuHint) - 2);
    bool navKept = std::all_of(fit.begin(), fit.end(), [&](const std::string& h) { return !keepsNav(h) || contains(shorter, h); });
    if (navKept) {
      shorter.emplace_back(kMenuHint);
      return placeHints(shorter, w);
    }
  }
  return placeHints(fit, w);
}

int footerRowsFor(bool setupForm, int h, bool linePresent, const std::vector<std::string>& hints, int w) {
  if (setupForm && h >= 16 && !linePresent && fitHints(hints, w).size() < hints.size()) return 2;
  return 1;
}

std::vector<std::string> footerLines(int w, int rows, const std::optional<footerLineT>& line,
                                     const std::vector<hintSpan>& spans, const hoverT& hover, const Theme& th) {
  if (line) {
    std::string out = textLine(w, line->text, line->style);
    int tw = widthOf(line->text);
    if (hover.kind == hoverKind::yesNo && line->text.size() > 3 && line->text.ends_with(" y/n") && tw <= w) {
      int x0 = hover.i == 0 ? tw - 3 : tw - 1;
      out = hoverCells(out, x0, x0 + 1, th);
    }
    return {out};
  }
  std::vector<std::string> out;
  for (int y = 0; y < rows; ++y) {
    std::vector<std::string> texts;
    int firstX = -1;
    for (size_t i = 0; i < spans.size(); ++i) {
      if (spans[i].y != y) continue;
      if (firstX < 0) firstX = spans[i].x;
      texts.push_back(spans[i].text);
    }
    if (texts.empty()) {
      out.push_back(blank(w));
      continue;
    }
    std::vector<seg> segs{plain(blank(firstX))};
    auto hs = hintSegs(texts, th);
    segs.insert(segs.end(), hs.begin(), hs.end());
    std::string r = row(w, false, segs, {}, term::Style());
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
