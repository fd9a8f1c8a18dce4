/*
 * Steps a short animation through a frame counter in the model. slideWatch starts it, each tick
 * moves it on and asks for the next, and input or the fourth step ends it. For each drawing
 * slideGeometry must first turn the frame into column widths, which slideBlocks then cuts the
 * lines to.
 */
#include "tui/home/slide.hpp"

#include <algorithm>
#include <chrono>

#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"
#include "tui/home/home_panes.hpp"

namespace nuvrel::tui {

namespace {

// Frames 1, 2 and 3 each stand for one step, so a slide takes about 120 ms.
constexpr auto kSlideStep = std::chrono::milliseconds(40);

// Home on top with a reader beside it and nothing over it.
bool readerBesideHome(const Model& m) {
  return m.panes && m.reader && !m.stack.empty() && m.stack.back().get() == m.panes.get() && !m.overlay;
}

term::Cmd slideTick(Model& m, int64_t gen) {
  return tick(m, kSlideStep, [gen](auto) -> term::Msg { return slideTickMsg{gen}; });
}

}  // namespace

bool slideOK(Model& m) {
  const auto& ui = m.d.Config.UI;
  if (m.d.NoSlide || ui.ReduceMotion || ui.Band == "off" || ui.Band == "static") return false;
  return !(m.blurred && ui.PauseOnBlur);
}

term::Cmd slideWatch(Model& m, bool wasHomeWide) {
  if (m.slide || !wasHomeWide || !readerBesideHome(m) || !slideOK(m)) return {};
  // Each slide gets its own number, so that a tick left over from one that ended early cannot
  // drive the next.
  m.slide = slideState{.frame = 1, .gen = ++m.slideGen};
  return slideTick(m, m.slideGen);
}

term::Cmd onSlideTick(Model& m, int64_t gen) {
  if (!m.slide || m.slide->gen != gen) return {};
  if (++m.slide->frame >= 4) {
    m.slide.reset();
    return {};
  }
  return slideTick(m, gen);
}

void endSlide(Model& m, const term::Msg& msg) {
  if (!m.slide) return;
  bool input = msg.is<term::KeyPressMsg>() || msg.is<term::PasteMsg>();
  // Other mouse events let the slide run on.
  if (auto ev = term::AsMouse(msg)) input = input || ev->kind == term::MouseKind::Click || ev->kind == term::MouseKind::Wheel;
  if (!input) return;
  m.slide.reset();
  m.geo = computeGeometry(m);  // the message meets the final layout
}

void slideGeometry(const drawCtx& dc, geometry& g, int avail) {
  const Model& m = dc.m;
  if (!m.slide || g.tier != Tier::Wide || !readerBesideHome(m)) return;
  // 28 percent of the width, held between 26 and 36: 120 columns give 33, 80 give 26.
  int b = std::clamp(avail * 28 / 100, 26, 36);
  g.slideTreeW = b;
  g.sliding = true;
  double f = m.slide->frame / 4.0;
  // What is still seen of the tree and its gap, rounded: with b at 33 the three frames give 26, 17
  // and 9.
  g.slideX = static_cast<int>(0.5 + (1 - f) * (b + 1));
  int total = g.listCell + g.readerCell;
  // Goes from all the width beside the tree, at f = 0, to the list's final cell, at f = 1.
  int list = static_cast<int>((g.listCell - (avail - b)) * f + (avail - b) + 0.5);
  int reader = total - g.slideX - list;
  if (reader < 3) {
    g.slideReaderW = 0;
    // With no reader the list needs no gap after it; the extra 1 makes listW the whole remaining
    // width.
    g.listCell = total - g.slideX + 1;
  } else {
    g.slideReaderW = reader;
    g.listCell = list;
  }
  g.listW = g.listCell - 1;
}

std::vector<block> slideBlocks(const drawCtx& dc, const lines& listLines, const lines& readerLines) {
  const Model& m = dc.m;
  const geometry& g = dc.geo();
  std::vector<block> out;
  if (g.slideX > 0 && m.panes) {
    block tree{.w = g.slideX - 1};
    for (const auto& l : m.panes->treeBlock(dc, g.slideTreeW - 1)) {
      // Keeps the right-hand end: with slideTreeW 33 and slideX 26 it cuts columns 8 to 33, the 25
      // that the block is wide.
      tree.lines.push_back(Slice(padTo(l, g.slideTreeW), g.slideTreeW - g.slideX + 1, g.slideTreeW));
    }
    out.push_back(std::move(tree));
  }
  out.push_back({g.listCell, listLines});
  if (g.slideReaderW > 0) {
    block reader{.w = g.slideReaderW};
    for (const auto& l : readerLines) reader.lines.push_back(Slice(l, 0, g.slideReaderW));
    out.push_back(std::move(reader));
  }
  return out;
}

}  // namespace nuvrel::tui
