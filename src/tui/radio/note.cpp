/*
 * Draws the playing station's note for the header and the animated meter, and handles a click on
 * that note. The text comes from the radio state in the model, which is read here and not changed.
 * The meter is computed from the frame number alone, so the same frame gives the same picture.
 */
#include "tui/radio/note.hpp"

#include <algorithm>
#include <cmath>

#include "art/color.hpp"
#include "tui/core/anim.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/hover.hpp"
#include "tui/radio/screen.hpp"
#include "tui/radio/state.hpp"

namespace nuvrel::tui {

std::vector<seg> radioHeaderSegs(const Model& m, int width, bool hovered) {
  if (!radioPlaying(m) || width <= 0) return {};
  const Theme& th = modelTheme(m);
  const term::Style hs = hoverStyle(th);
  const term::Style& marks = hovered ? hs : th.Accent;
  const term::Style& nameSt = hovered ? hs : th.Text;
  const term::Style& titleSt = hovered ? hs : th.Dim;
  if (width < 8) return {styled(width < 3 ? "♪" : "♪ ♪", marks)};
  std::string name = m.rad->name;
  std::string title = m.rad->title.empty() ? std::string() : " — " + m.rad->title;
  const int nameW = cw(name);
  // The 4 is the two cells each of "♪ " and " ♪". With width 20, a name of 8 cells and a title of
  // 15, 16 < 23, so the title is cut to 8. With a name of 15 it would get 1 cell, under the
  // minimum of 6, so it is dropped and the name may use 16.
  if (width - 4 < nameW + cw(title)) {
    if (width - nameW - 4 < 6) {
      name = Trim(name, width - 4);
      title.clear();
    } else {
      title = Trim(title, width - nameW - 4);
    }
  }
  std::vector<seg> out{styled("♪ ", marks), styled(std::move(name), nameSt)};
  if (!title.empty()) out.push_back(styled(std::move(title), titleSt));
  out.push_back(styled(" ♪", marks));
  return out;
}

term::Cmd radioClick(Model& m) {
  if (m.overlay || docked(m) || m.pendingG || m.quitAsk) return {};
  // With RADIO on top and its list focused there is nowhere to go; with another pane focused the
  // click still runs the goto.
  if (dynamic_cast<radioScreen*>(&top(m)) && m.focus == paneList) return {};
  return runGoto(m, "o");
}

std::array<int, 5> eqHeights(int64_t frame) {
  const double t = static_cast<double>(frame);
  std::array<int, 5> out{};
  for (int i = 0; i < 5; ++i) {
    // The sines sum to -2..2, so v runs from 0 to 7.99 and truncates to 0..7, valid indexes into
    // the eight glyphs of eqSegs. At frame 0, bar 0 gives 0.25 * 2 * 7.99 = 3.995, height 3.
    const double v = 0.25 * (std::sin(1.7 * i + 0.55 * t) + std::sin(2.9 * i + 0.23 * t) + 2) * 7.99;
    out[static_cast<size_t>(i)] = std::clamp(static_cast<int>(v), 0, 7);
  }
  return out;
}

std::vector<seg> eqSegs(const drawCtx& dc) {
  const Model& m = dc.m;
  static constexpr std::array<std::string_view, 8> kBars = {"▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
  const Theme& th = modelTheme(m);
  const int64_t frame = dc.clockFrame();
  const std::array<int, 5> hs = eqHeights(frame);
  const art::Palette grad = th.Colored() ? th.Gradient() : art::Palette{};
  std::vector<seg> out;
  for (int j = 0; j < 5; ++j) {
    std::string bar(kBars[static_cast<size_t>(hs[static_cast<size_t>(j)])]);
    if (!th.Colored()) {
      out.push_back(styled(std::move(bar), th.Accent));
      continue;
    }
    // Neighbouring bars sit 0.16 apart on the gradient and each frame moves them all by 0.01, so
    // the colours drift along the bars.
    const double x = art::Cycle(j / 5.0 * 0.8 + 0.01 * static_cast<double>(frame));
    out.push_back(styled(std::move(bar), term::Style().Foreground(th.Fg(art::Quantize(art::At(grad, x), 16)))));
  }
  return out;
}

}  // namespace nuvrel::tui
