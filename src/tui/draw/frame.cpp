/*
 * Puts the parts drawn elsewhere together into the text of one screen, and derives the terminal
 * settings and column positions that go with it. Frame first looks for a full-screen notice, in a
 * fixed order of precedence; without one it feeds the rows from top to bottom to a screenText,
 * which keeps the width and the row count exact. framePanes has to agree with Frame on when a
 * notice is up and on where the body starts.
 */
#include "tui/draw/frame.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/mouse.hpp"

namespace nuvrel::tui {

namespace {

// Exactly h lines of exactly w cells, joined.
class screenText {
 public:
  screenText(int w, int h) : w_(w), h_(h) { out_.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) * 2); }
  // A line, cut or padded to w cells unless it is w cells already.
  void put(const styledLine& line) {
    // Rows past h_ are dropped, so whatever is put last is lost first when the parts are too tall
    // together.
    if (n_ >= h_) return;
    if (n_++ > 0) out_ += '\n';
    if (line.cells() == w_) {
      out_ += line.bytes();
    } else {
      out_ += exactly(line, w_).bytes();
    }
  }
  void put(const lines& ls) {
    for (const auto& l : ls) put(l);
  }
  // The first n of the lines, blanks where they run short.
  void put(const lines& ls, int n) {
    for (int i = 0; i < n; ++i) {
      auto k = static_cast<size_t>(i);
      put(k < ls.size() ? ls[k] : styledLine());
    }
  }
  std::string done() && {
    while (n_ < h_) put(styledLine());
    // Moves the text out, which is why done() can only be called on an expiring screenText.
    return std::move(out_);
  }
  size_t size() const { return out_.size(); }

 private:
  int w_, h_, n_ = 0;
  std::string out_;
};

std::string screenOf(const lines& lines, int w, int h) {
  screenText s(w, h);
  s.put(lines);
  return std::move(s).done();
}

// The band's rows, then the masthead's: their owners made them exactly w cells.
void putChrome(screenText& s, const frameParts& f) {
  s.put(f.band, f.geo.bandRows);
  s.put(f.masthead, f.geo.mastRows);
}

}  // namespace

lines tooSmall(int w, int h, const uiThresholds& ui, const Theme& th) {
  std::string text =
      fmt::format("Terminal too small — need at least {}×{}\nCurrent size: {}×{}", ui.minCols, ui.minRows, w, h);
  lines out = wrapStyled(text, w, th.Warning);
  // Cut before centring, so the padding cannot go negative: 2 lines in 11 rows get 4 blanks above,
  // and screenOf fills the rest below.
  if (static_cast<int>(out.size()) > h) out.resize(static_cast<size_t>(std::max(0, h)));
  int pad = (h - static_cast<int>(out.size())) / 2;
  out.insert(out.begin(), static_cast<size_t>(std::max(0, pad)), styledLine());
  return out;
}

// Goes through putChrome as Frame does, so the two texts match byte for byte as long as these rows
// fit in the screen's height.
std::string chromeText(const frameParts& f) {
  screenText s(f.w, std::max(0, f.geo.bandRows) + std::max(0, f.geo.mastRows));
  putChrome(s, f);
  return std::move(s).done();
}

std::string Frame(const frameParts& f, size_t* below) {
  if (f.w <= 0 || f.h <= 0) return "";
  static const Theme fallback = monoTheme();
  const Theme& th = f.theme != nullptr ? *f.theme : fallback;
  if (f.tooOld) return screenOf(*f.tooOld, f.w, f.h);
  if (f.geo.tier == Tier::TooSmall) return screenOf(tooSmall(f.w, f.h, f.ui, th), f.w, f.h);
  if (f.saver) return screenOf(*f.saver, f.w, f.h);
  if (f.splash) return screenOf(*f.splash, f.w, f.h);
  screenText s(f.w, f.h);
  putChrome(s, f);
  // Taken before the header is put, because that put writes the line feed this offset points at.
  // With no chrome rows it is 0 and no line feed stands there.
  if (below != nullptr) *below = s.size();
  s.put(f.header);
  if (!f.banner.empty()) s.put(textLine(f.w, f.banner, f.bannerAccent ? th.Accent : th.Warning));
  if (f.geo.stripRows > 0) s.put(f.strip);
  // Takes exactly bodyH rows, blank where the body runs short, so the footer's place does not
  // depend on the body's length.
  s.put(f.body, std::max(0, f.geo.bodyH));
  s.put(f.footer);
  return std::move(s).done();
}

std::vector<term::Pane> framePanes(const frameParts& f) {
  // The same conditions that make Frame return early; a new full-screen notice has to be added in
  // both.
  if (f.w <= 0 || f.h <= 0 || f.tooOld || f.geo.tier == Tier::TooSmall || f.saver || f.splash) return {};
  const int top = bodyTop(f.geo, !f.banner.empty());
  const int bodyH = std::min(std::max(0, f.geo.bodyH), f.h - top);
  std::vector<term::Pane> out;
  for (term::Pane p : f.bodyPanes) {
    // Cut while top still counts from the body's first row; a pane that starts at or below bodyH
    // ends up without height and is dropped.
    p.height = std::min(p.height, bodyH - p.top);
    p.top += top;
    if (p.height > 0 && p.width > 0) out.push_back(p);
  }
  return out;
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
  // Hover counts only with the mouse on, as in mouseModeFor.
  v.reportFocus = s.pauseOnBlur || (s.mouse && s.hover);
  if (s.blackBackground) v.backgroundColor = term::Color::RGB(0, 0, 0);
  return v;
}

}  // namespace nuvrel::tui
