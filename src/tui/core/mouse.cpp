/*
 * Turns mouse messages into the commands their targets give. handleMouse filters each message,
 * then hands a left click to click and a notch to wheel; both look up the pane under the pointer
 * from m.geo and pass the event on. Screens and overlays are reached through ability lookups, so
 * one lacking an ability lets the event fall through or do nothing. The order of the checks
 * decides who gets an event: guards before the frame, the welcome card before the frame's own
 * parts, an overlay before the panes.
 */
#include "tui/core/mouse.hpp"

#include <algorithm>
#include <memory>

#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/click_follow.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/press.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/mouse.hpp"

namespace nuvrel::tui {

namespace {

bool inside(const Model& m, int x, int y) { return x >= 0 && y >= 0 && x < m.w && y < m.h; }

// Size known and large enough for the frame.
bool framed(const Model& m) { return m.w > 0 && m.h > 0 && mouseGeo(m).tier != Tier::TooSmall; }

// Built at first use, so a guard can be registered from another file's static initialiser whatever
// the order in which files are initialised.
std::vector<mouseGuard>& mouseGuards() {
  static std::vector<mouseGuard> g;
  return g;
}

// Turns a screen row into a body row, the end excluded. With the top at 3 and a body of 20 rows,
// rows 3 to 22 give 0 to 19 and row 23 gives nothing.
std::optional<int> bodyRow(const Model& m, int y) {
  int top = bodyTop(m);
  if (y < top || y >= top + mouseGeo(m).bodyH) return std::nullopt;
  return y - top;
}

// The open key, as enter on the row would have pressed it.
term::Cmd openRow(Model& m) {
  const binding* b = bindingByID(keyOpen);
  // The binding must act in the present context, or the click does nothing.
  if (!b || !b->acts(context(m))) return {};
  return dispatch(m, *b, keyFor("enter"));
}

term::Cmd clickList(Model& m, int x, int y, int w) {
  if (docked(m)) return {};
  // Shared ownership keeps the screen alive through its own handlers, even if one of them takes it
  // off the stack.
  std::shared_ptr<screen> s = m.stack.back().share();
  // The strip's own row is the strip's to act on.
  bool stripRow = mouseGeo(m).stripInList && y == 0;
  if (auto* h = ability<homeFramer>(s.get()); h && stripRow) return h->clickStrip(m, x);
  if (auto* f = ability<listFocuser>(s.get()); f && !stripRow) f->focusList();
  // A button covers x0 up to but not including x1, on its one row.
  auto on = [&](const std::optional<buttonSpan>& b) { return b && y == b->row && x >= b->x0 && x < b->x1; };
  if (auto* b = ability<buttonScreen>(s.get()); b && on(b->button(m, w))) {
    m.focus = paneList;
    return b->pressButton(m);
  }
  if (auto* b = ability<button2Screen>(s.get()); b && on(b->button2(m, w))) {
    m.focus = paneList;
    return b->pressButton2(m);
  }
  auto* lister = ability<itemLister>(s.get());
  if (!lister) return {};
  auto rec = lister->listItems(drawCtx(m), w, mouseGeo(m).bodyH);
  if (!rec) return {};
  auto i = rec->itemAt(y);
  if (!i) return {};
  std::vector<term::Cmd> cmds;
  // A click on a row ends the filter being typed, as enter would.
  if (s->capturing()) cmds.push_back(s->typed(m, term::KeyPressMsg{keyFor("enter")}));
  m.focus = paneList;
  // A click on the row that already holds the cursor opens it; on another row it first has to be
  // picked, and a refused pick adds no command.
  if (*i == rec->cur) {
    cmds.push_back(openRow(m));
  } else if (lister->pickItem(m, *i)) {
    cmds.push_back(afterSelect(m, *s));
    // One click opens the row where nothing else would show it, and where the reader would keep
    // showing another row than the one selected.
    bool opens = !mouseGeo(m).multi || m.reader;
    if (opens && ability<tapOpener>(s.get())) cmds.push_back(openRow(m));
  }
  return join(std::move(cmds));
}

// A rail line does what its counterpart in the header, or its key, does.
term::Cmd clickInfo(Model& m, int row) {
  // A registered railClick takes the click whole; the codes below are read only without one.
  if (const auto& c = featureFrame().railClick) return c(m, row);
  switch (railCodeAt(m, row)) {
    case infoReplies: return runGoto(m, "p");
    case infoProfile: return runGoto(m, "y");
    case infoNewThread: return press(m, "n");
    default: return {};
  }
}

// Runs a binding id n times on a screen; the press is always that of "down", the id has the way.
term::Cmd stepScreen(Model& m, screen& s, int n, int dir) {
  std::vector<term::Cmd> cmds;
  term::Key k = keyFor("down");
  for (int i = 0; i < n; ++i) cmds.push_back(s.key(m, dir < 0 ? keyUp : keyDown, k));
  return join(std::move(cmds));
}

// A screen may pass the wheel on to a screen it shows.
screen& wheelTarget(screen& s) {
  auto* r = ability<wheelRouter>(&s);
  screen* to = r ? r->wheelTarget() : nullptr;
  return to ? *to : s;
}

term::Cmd wheelList(Model& m, int dir) {
  if (docked(m)) return {};
  std::shared_ptr<screen> s = m.stack.back().share();
  int n = 3;
  // A screen's own step count wins. Without one, a list of items moves one row per notch and other
  // screens three.
  if (auto* st = ability<wheelStepper>(s.get())) {
    n = st->wheelStep(m);
  } else if (ability<itemLister>(s.get())) {
    n = 1;
  }
  return stepScreen(m, wheelTarget(*s), n, dir);
}

term::Cmd wheelOverlay(Model& m, int dir) {
  std::vector<term::Cmd> cmds;
  term::Key k = keyFor(dir < 0 ? "up" : "down");
  // The overlay is fetched again each round because an update may close or replace it. With a step
  // of 3, an overlay that closes on the first press gets one press, not three.
  for (int i = 0; m.overlay; ++i) {
    std::shared_ptr<overlay> o = m.overlay.share();
    auto* w = ability<overlayWheeler>(o.get());
    if (!w || i >= w->wheelStep()) break;
    cmds.push_back(o->update(m, term::KeyPressMsg{k}));
  }
  return join(std::move(cmds));
}

// Sets clickMod for one click and clears it again, whatever happens.
struct clickModScope {
  Model& m;
  clickModScope(Model& model, uint16_t mod) : m(model) { m.clickMod = mod; }
  // Goes back to 0, not to an earlier value, so these scopes must not be nested.
  ~clickModScope() { m.clickMod = 0; }
  clickModScope(const clickModScope&) = delete;
  clickModScope& operator=(const clickModScope&) = delete;
};

}  // namespace

void registerMouseGuard(mouseGuard g) { mouseGuards().push_back(g); }

bool isMouse(const term::Msg& msg) { return term::AsMouse(msg).has_value(); }

geometry mouseGeo(const Model& m) { return m.geo; }

int bodyTop(const Model& m) { return bodyTop(m.geo, m.geo.bannerRows > 0); }

// The question is known by its text alone: a footer that does not end in " y/n" will not hold the
// wheel back.
bool promptShown(Model& m) {
  auto line = footerLine(m);
  return line && line->text.size() > 3 && line->text.ends_with(" y/n");
}

term::Cmd afterSelect(Model& m, screen& s) {
  // A screen with its own follow-up decides alone; its pager is then not asked.
  if (auto* f = ability<clickFollower>(&s)) return f->afterClick(m);
  // A click that moved a list's selection asks for the next page as the move keys do.
  if (auto* p = ability<pager>(&s)) return p->maybeMore(m);
  return {};
}

term::Cmd click(Model& m, int x, int y) {
  if (!inside(m, x, y)) return {};
  if (m.welcome) {  // the card takes every click
    const auto& c = featureFrame().cardClick;
    return c ? c(m, x, y) : term::Cmd{};
  }
  // An engaged result ends the click even when the command in it is empty; only nullopt lets the
  // body have it.
  if (auto c = frameClick(m, x, y)) return std::move(*c);
  auto row = bodyRow(m, y);
  // The strip lies on the row just above the body, where bodyRow gives nothing, so it has to be
  // tried before the row is checked.
  if (auto* h = ability<homeFramer>(m.stack.back().get()); h && m.geo.stripRows > 0 && y == bodyTop(m) - 1) {
    return h->clickStrip(m, x);
  }
  if (!row) return {};
  geometry g = mouseGeo(m);
  // An open overlay takes every click on the body, and one without overlayClicker swallows it, so
  // nothing reaches the panes underneath.
  if (std::shared_ptr<overlay> o = m.overlay.share()) {
    auto* c = ability<overlayClicker>(o.get());
    return c ? c->click(m, x, *row, m.w, g.bodyH) : term::Cmd{};
  }
  // Checked after the overlay, which therefore still gets its clicks while pendingG is set; only
  // the panes ignore them.
  if (m.pendingG) return {};
  auto hit = paneAt(g, x);
  if (!hit) return {};
  switch (hit->pane.kind) {
    case paneKind::list: return clickList(m, hit->x, *row, hit->pane.cw);
    case paneKind::reader:
      if (auto r = m.reader.hold()) return r->click(m, hit->x, *row, hit->pane.cw);
      return {};
    case paneKind::rail: return clickInfo(m, *row);
    case paneKind::tree: {
      auto* h = ability<homeFramer>(m.stack.back().get());
      return h ? h->clickTree(m, hit->x, *row) : term::Cmd{};
    }
  }
  return {};
}

term::Cmd wheel(Model& m, int x, int y, int dir) {
  // Unlike a click, a notch outside the body has no taker, so it stops here.
  if (!inside(m, x, y) || !bodyRow(m, y)) return {};
  if (m.welcome) {  // the card scrolls itself
    if (const auto& w = featureFrame().cardWheel) w(m, dir);
    return {};
  }
  // While a question waits for its answer nothing scrolls, not even an overlay.
  if (promptShown(m) || m.quitAsk) return {};
  if (m.overlay) return wheelOverlay(m, dir);
  if (m.pendingG) return {};
  auto hit = paneAt(mouseGeo(m), x);
  if (!hit) return {};
  switch (hit->pane.kind) {
    case paneKind::list: return wheelList(m, dir);
    case paneKind::reader:
      if (auto r = m.reader.hold()) r->wheel(m, dir);
      return {};
    case paneKind::tree: {
      auto* h = ability<homeFramer>(m.stack.back().get());
      return h ? h->wheelTree(m, dir) : term::Cmd{};
    }
    default: return {};
  }
}

term::Cmd handleMouse(Model& m, const term::Msg& msg) {
  auto ev = term::AsMouse(msg);
  if (!ev || !m.d.Config.UI.Mouse) return {};
  // Motion leaves before touch and the guards, so moving the pointer sets off neither.
  if (ev->kind == term::MouseKind::Motion) {
    if (!m.splash && !m.saver && framed(m)) handleMotion(m, ev->x, ev->y);
    return {};
  }
  touch(m);
  bool leftClick = ev->kind == term::MouseKind::Click && ev->button == term::MouseButton::Left;
  // The first guard to return true ends the event. Guards see other buttons, releases and the
  // wheel too, with leftClick false.
  for (mouseGuard g : mouseGuards()) {
    if (g(m, leftClick)) return {};
  }
  // Comes after the guards, so they still get events when the window is too small for the frame.
  if (!framed(m)) return {};
  if (leftClick) {
    // Must outlive the call to click, since handlers read the modifier from m.clickMod while it
    // runs.
    clickModScope scope(m, ev->mod);
    return click(m, ev->x, ev->y);
  }
  if (ev->kind != term::MouseKind::Wheel) return {};
  if (ev->button == term::MouseButton::WheelUp) return wheel(m, ev->x, ev->y, -1);
  if (ev->button == term::MouseButton::WheelDown) return wheel(m, ev->x, ev->y, 1);
  return {};
}

tui::hoverArea rowArea(int row) { return tui::hoverArea{.y0 = row, .y1 = row + 1}; }

std::optional<tui::hoverArea> fieldHover(const std::vector<fieldRows>& fields, int buttonField,
                                         std::string_view buttonLabel, int x, int y) {
  // The first field whose rows hold y wins; a field from 4 to 7 covers rows 4, 5 and 6.
  auto f = std::ranges::find_if(fields, [y](const fieldRows& r) { return r.from <= y && y < r.to; });
  if (f == fields.end()) return std::nullopt;
  if (f->f != buttonField) return tui::hoverArea{.y0 = f->from, .y1 = f->to};
  // A label six cells wide gives x1 = 8, so columns 2 to 7 count and the rest of the row has no
  // hover.
  int x1 = 2 + widthOf(buttonLabel);
  if (x < 2 || x >= x1) return std::nullopt;
  return tui::hoverArea{.y0 = f->from, .x0 = 2, .x1 = x1, .button = true};
}

}  // namespace nuvrel::tui
