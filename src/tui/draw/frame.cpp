#include "tui/draw/frame.hpp"

#include <fmt/format.h>

#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

namespace {

// Exactly h lines of exactly w cells, joined; the lines from `from` on that `exact` marks are
// known to be w cells already.
std::string screenText(std::vector<std::string> lines, int w, int h, size_t from = 0,
                       const std::vector<uint8_t>& exact = {}) {
  lines = fillLines(std::move(lines), h);
  size_t bytes = 0;
  for (const auto& l : lines) bytes += l.size() + 1;
  std::string out;
  out.reserve(bytes + 16);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    if (i >= from && i - from < exact.size() && exact[i - from] != 0) {
      out += lines[i];
    } else {
      out += exactly(lines[i], w);
    }
  }
  return out;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& lines, int n) {
  for (int i = 0; i < n; ++i) to.push_back(static_cast<size_t>(i) < lines.size() ? lines[static_cast<size_t>(i)] : "");
}

}  // namespace

std::vector<std::string> tooSmall(int w, int h, const uiThresholds& ui, const Theme& th) {
  std::string text =
      fmt::format("Terminal too small — need at least {}×{}\nCurrent size: {}×{}", ui.minCols, ui.minRows, w, h);
  std::vector<std::string> lines = wrapStyled(text, w, th.Warning);
  if (static_cast<int>(lines.size()) > h) lines.resize(static_cast<size_t>(std::max(0, h)));
  int pad = (h - static_cast<int>(lines.size())) / 2;
  lines.insert(lines.begin(), static_cast<size_t>(std::max(0, pad)), std::string());
  return lines;
}

std::string Frame(const frameParts& f) {
  if (f.w <= 0 || f.h <= 0) return "";
  static const Theme fallback = monoTheme();
  const Theme& th = f.theme != nullptr ? *f.theme : fallback;
  if (f.tooOld) return screenText(*f.tooOld, f.w, f.h);
  if (f.geo.tier == Tier::TooSmall) return screenText(tooSmall(f.w, f.h, f.ui, th), f.w, f.h);
  if (f.saver) return screenText(*f.saver, f.w, f.h);
  if (f.splash) return screenText(*f.splash, f.w, f.h);
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(f.h));
  append(rows, f.band, f.geo.bandRows);
  append(rows, f.masthead, f.geo.mastRows);
  rows.push_back(f.header);
  if (!f.banner.empty()) rows.push_back(textLine(f.w, f.banner, f.bannerAccent ? th.Accent : th.Warning));
  if (f.geo.stripRows > 0) rows.push_back(f.strip);
  size_t bodyFrom = rows.size();
  append(rows, f.body, std::max(0, f.geo.bodyH));
  rows.insert(rows.end(), f.footer.begin(), f.footer.end());
  // Body lines past the body's own count are blanks added here: never marked exact.
  std::vector<uint8_t> exact = f.bodyExact;
  exact.resize(std::min(exact.size(), std::min(f.body.size(), static_cast<size_t>(std::max(0, f.geo.bodyH)))));
  return screenText(std::move(rows), f.w, f.h, bodyFrom, exact);
}

term::MouseMode mouseModeFor(bool mouse, bool hover) {
  if (!mouse) return term::MouseMode::None;
  return hover ? term::MouseMode::AllMotion : term::MouseMode::CellMotion;
}

term::View viewFor(std::string content, const viewSettings& s) {
  term::View v;
  v.content = std::move(content);
  v.altScreen = true;
  v.mouseMode = mouseModeFor(s.mouse, s.hover);
  v.reportFocus = s.pauseOnBlur || (s.mouse && s.hover);
  if (s.blackBackground) v.backgroundColor = term::Color::RGB(0, 0, 0);
  return v;
}

}  // namespace nuvrel::tui
