// Hover tracking: the one target under the pointer, found with the geometry mouse routing uses,
// and dropped the moment the screen underneath changes.
#include <chrono>
#include <memory>

#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/press.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/mouse.hpp"

namespace nuvrel::tui {

// A button is one row with a span of columns, while a field is a range of rows without columns, so
// it is the same target wherever the pointer is across it.
hoverT areaTarget(const tui::hoverArea& a, bool inDock) {
  if (a.button) return hoverT{.kind = hoverKind::button, .y0 = a.y0, .x0 = a.x0, .x1 = a.x1, .inDock = inDock};
  return hoverT{.kind = hoverKind::field, .y0 = a.y0, .y1 = a.y1, .inDock = inDock};
}

namespace {

hoverT hoverList(Model& m, int x, int y, int w) {
  if (docked(m)) return {};
  screen* s = m.stack.back().get();
  // When the strip is drawn inside the list it takes the list's row 0; a strip above the body is
  // handled in hoverAt instead.
  if (auto* h = ability<homeFramer>(s); h && mouseGeo(m).stripInList && y == 0) return h->hoverStrip(m, x);
  if (auto* b = ability<buttonScreen>(s)) {
    // The end column is exclusive: x0 4 and x1 10 cover columns 4 to 9.
    if (auto span = b->button(m, w); span && y == span->row && x >= span->x0 && x < span->x1) {
      return hoverT{.kind = hoverKind::button, .y0 = span->row, .x0 = span->x0, .x1 = span->x1};
    }
  }
  auto* lister = ability<itemLister>(s);
  if (!lister) return {};
  auto rec = lister->listItems(drawCtx(m), w, mouseGeo(m).bodyH);
  if (!rec) return {};
  auto i = rec->itemAt(y);
  return i ? hoverT{.kind = hoverKind::listRow, .i = *i} : hoverT{};
}

// A rail line that acts on a click.
hoverT hoverInfo(Model& m, int row) {
  if (railCodeAt(m, row) == infoNone) return {};
  return hoverT{.kind = hoverKind::railRow, .i = row};
}

hoverT hoverBody(Model& m, int x, int row) {
  geometry g = mouseGeo(m);
  // The shared pointer keeps the overlay alive during the call. An open overlay hides the panes,
  // so they are not searched even when it offers no target.
  if (std::shared_ptr<overlay> o = m.overlay.share()) {
    auto* h = ability<areaHoverer>(o.get());
    if (!h) return {};
    auto a = h->hoverArea(m, x, row, m.w, g.bodyH);
    return a ? areaTarget(*a, false) : hoverT{};
  }
  // Nothing lights up while a go-to key is pending or the panes are sliding.
  if (m.pendingG || g.sliding) return {};
  auto hit = paneAt(g, x);
  if (!hit) return {};
  switch (hit->pane.kind) {
    case paneKind::list: return hoverList(m, hit->x, row, hit->pane.cw);
    case paneKind::reader:
      return m.reader ? m.reader.ability()->hover(m, hit->x, row, hit->pane.cw) : hoverT{};
    case paneKind::rail: return hoverInfo(m, row);
    case paneKind::tree: {
      auto* h = ability<homeFramer>(m.stack.back().get());
      return h ? h->hoverTreeRow(m, row) : hoverT{};
    }
  }
  return {};
}

}  // namespace

hoverT chromeHover(Model& m, int x, int y) {
  // Hint rows are counted from the footer's top, so with a height of 40 and 2 footer rows, y 39
  // looks for spans with y 1. A hint that names no key gives no target.
  int footerTop = m.h - footerRows(m);
  if (y >= footerTop) {
    std::vector<hintSpan> spans = footerHints(m);
    for (size_t i = 0; i < spans.size(); ++i) {
      const hintSpan& s = spans[i];
      if (s.y != y - footerTop || x < s.x || x >= s.x + s.w) continue;
      if (hintKey(s.text)) return hoverT{.kind = hoverKind::hint, .i = static_cast<int>(i)};
      return {};
    }
    return {};
  }
  int headerY = m.geo.bandRows + m.geo.mastRows;
  if (y < headerY) return hoverT{.kind = hoverKind::chrome};
  if (y != headerY || m.pendingG) return {};
  // Indexed by the value of hdrKind, so the order must match that enum, and a new kind needs its
  // entry here.
  static constexpr hoverKind kOf[] = {hoverKind::home,   hoverKind::crumb,  hoverKind::radio, hoverKind::replies,
                                      hoverKind::handle, hoverKind::notice, hoverKind::mail};
  for (const hdrPart& p : headerLayout(m).parts) {
    if (x < p.x || x >= p.x + p.w) continue;
    return hoverT{.kind = kOf[static_cast<int>(p.kind)], .i = p.kind == hdrKind::crumb ? p.i : 0};
  }
  return {};
}

// Finds the target from screen coordinates, asking the topmost layer first: the welcome card, then
// a prompt, then the body, the strip and the chrome. The order matters, because each layer that
// claims the pointer returns at once and hides those after it.
hoverT hoverAt(Model& m, int x, int y) {
  if (x < 0 || y < 0 || x >= m.w || y >= m.h) return {};
  if (m.welcome && y < m.h - footerRows(m)) {  // nothing under the card lights up
    const auto& h = featureFrame().cardHover;
    return h ? h(m, x, y) : hoverT{};
  }
  if (promptShown(m)) {
    // The two answers are single cells near the end of the answer row: a width of 20 puts target 0
    // at column 17 and target 1 at column 19, with nothing on the cell between. A width of 0 gives
    // no target.
    int w = answerRowWidth(footerLine(m)->text, m.w, footerRows(m));
    if (y != m.h - 1 || w == 0) return {};
    if (x == w - 3) return hoverT{.kind = hoverKind::yesNo, .i = 0};
    if (x == w - 1) return hoverT{.kind = hoverKind::yesNo, .i = 1};
    return {};
  }
  int top = bodyTop(m);
  int row = y - top;
  if (row >= 0 && row < mouseGeo(m).bodyH) return hoverBody(m, x, row);
  // Row -1 is the line just above the body, where the strip sits when it has rows of its own.
  if (auto* h = ability<homeFramer>(m.stack.back().get()); h && m.geo.stripRows > 0 && row == -1 && !m.overlay) {
    return h->hoverStrip(m, x);
  }
  return chromeHover(m, x, y);
}

// The counter moves only when the target differs, so motion within one row or button leaves it
// alone.
void setHover(Model& m, const hoverT& t) {
  if (t == m.hv.cur) return;
  m.hv.cur = t;
  ++m.hv.changes;
}

void clearHover(Model& m) { setHover(m, hoverT{}); }

bool hoverOn(const Model& m) {
  const auto& ui = m.d.Config.UI;
  return ui.Mouse && ui.Hover && !m.blurred && !m.splash && !m.saver && mouseGeo(m).tier != Tier::TooSmall;
}

// While hovering is off the stored target is only hidden, not cleared, so it can show again once
// hovering is back on.
hoverT hoverTarget(const Model& m) { return hoverOn(m) ? m.hv.cur : hoverT{}; }

void handleMotion(Model& m, int x, int y) {
  if (!hoverOn(m)) return;
  // Motion counts as input for the idle timers at most once a second.
  Time t = now(m.d);
  if (t - m.hv.lastTouch > std::chrono::nanoseconds(999'999'999)) {
    m.hv.lastTouch = t;
    m.lastInput = t;
  }
  setHover(m, hoverAt(m, x, y));
}

// Gathers what decides which things lie under a pointer that has not moved: size, top screen,
// overlay, reader, dock, focus and the modes that change the layout or footer. An absent part
// counts as 0, so opening or closing it changes the signature too.
hoverSig currentSig(Model& m) {
  hoverSig s;
  s.w = m.w;
  s.h = m.h;
  s.top = m.stack.empty() ? 0 : m.stack.back()->serial();
  s.ov = m.overlay ? m.overlay->id() : 0;
  s.rd = m.reader ? m.reader.ability()->serial() : 0;
  const auto dock = m.reader ? m.reader.ability()->dockForm() : nullptr;
  s.dock = dock ? dock->id() : 0;
  s.focus = m.focus;
  s.g = m.pendingG;
  s.q = m.quitAsk;
  s.p = promptShown(m);
  s.stat = m.status.kind != statusNone;
  s.wl = static_cast<bool>(m.welcome);
  if (auto* k = m.panes ? ability<hoverKeyed>(homeScr(m).get()) : nullptr) s.pane = k->hoverKey();
  return s;
}

// Compares the screen with the one last seen and drops the target on a difference, since its row
// or index may now mean something else. The next motion finds a new one.
void hoverWatch(Model& m) {
  hoverSig s = currentSig(m);
  if (s == m.hv.sig) return;
  m.hv.sig = s;
  clearHover(m);
}

}  // namespace nuvrel::tui
