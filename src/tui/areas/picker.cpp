// The switch-nuvrel overlay of a district thread list.
#include <algorithm>

#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/areas/areas.hpp"
#include "tui/areas/screens.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/press.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/mouse.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// The line that stands in for the nuvrels until they load.
std::string waitingLine(const Model& m, const std::string& district) {
  const nuvrelState& st = zst(m, district);
  // Offline is tested before failed, so a state with both flags set reads as offline. With neither
  // set, the load counts as still under way.
  if (st.offline) return "You are offline; the nuvrel list is not available.";
  if (st.failed) return "Could not load the nuvrels.";
  return "Loading…";
}

}  // namespace

std::shared_ptr<overlay> newNuvrelPicker(const Model& m, std::shared_ptr<threadList> list) {
  return std::make_shared<nuvrelPicker>(m, std::move(list));
}

// Shares ownership of the list, whose scope each later call reads again. When no choice matches
// the list's nuvrel, the cursor stays on the first one.
nuvrelPicker::nuvrelPicker(const Model& m, std::shared_ptr<threadList> list) : tl(std::move(list)) {
  auto c = nuvrelChoices(m, scopeOf(*tl).slug);
  for (int i = 0; i < static_cast<int>(c.size()); ++i) {
    if (c[static_cast<size_t>(i)].key == scopeOf(*tl).nuvrel) cursor = i;
  }
}

// Has to match the lines view puts above the choices: title and blank make 2, and the waiting line
// makes 3. If they differ, clicks and hovers land on the wrong choice.
int nuvrelPicker::top(const Model& m) const { return zst(m, scopeOf(*tl).slug).loaded ? 2 : 3; }

std::optional<int> nuvrelPicker::choiceAt(const Model& m, int y, int height) const {
  // Uses the offset the last drawing left, so a body line maps to the choice that was drawn there,
  // not to one counted from the top of the list.
  return listEntryAt(y, top(m), *offset, static_cast<int>(nuvrelChoices(m, scopeOf(*tl).slug).size()), height);
}

term::Cmd nuvrelPicker::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k) return {};
  auto c = nuvrelChoices(m, scopeOf(*tl).slug);
  int last = static_cast<int>(c.size()) - 1;
  // The choices are worked out anew on each key and may be fewer than before, so the old cursor is
  // brought back into range first. This relies on there being at least one choice.
  cursor = std::clamp(cursor, 0, last);
  std::string n = keyName(*k);
  if (n == "k" || n == "up") cursor = std::clamp(cursor - 1, 0, last);
  else if (n == "j" || n == "down") cursor = std::clamp(cursor + 1, 0, last);
  else if (n == "home") cursor = 0;
  else if (n == "end" || n == "G") cursor = last;
  else if (n == "enter" || n == "right" || n == "l") {
    std::string key = c[static_cast<size_t>(std::clamp(cursor, 0, last))].key;
    if (m.overlay.get() == this) m.overlay.reset();
    return setNuvrel(m, *tl, key);
  } else if ((n == "esc" || n == "q" || n == "h" || n == "left") && m.overlay.get() == this) {
    m.overlay.reset();
  }
  return {};
}

lines nuvrelPicker::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  auto c = nuvrelChoices(m, scopeOf(*tl).slug);
  const Theme& th = modelTheme(m);
  lines out{textLine(w, "Pick a nuvrel of " + scopeOf(*tl).title, th.Primary), blankLine(w)};
  if (!zst(m, scopeOf(*tl).slug).loaded) out.push_back(textLine(w, waitingLine(m, scopeOf(*tl).slug), th.Dim));
  // Keeps room for one choice even when the heading fills the height; the final resize cuts what
  // does not fit.
  int rows = std::max(h - static_cast<int>(out.size()), 1);
  // A clamped copy for this drawing only: view is const, and update clamps the real cursor on the
  // next key.
  const int cursor = std::clamp(this->cursor, 0, static_cast<int>(c.size()) - 1);
  int& off = offset.in(dc);
  off = windowFrom(off, cursor, rows, static_cast<int>(c.size()));
  // i counts choices and n counts drawn rows: with off 3 and 5 rows, choices 3 to 7 are drawn if
  // there are that many.
  for (int i = off, n = 0; i < static_cast<int>(c.size()) && n < rows; ++i, ++n) {
    std::string text = (i == cursor ? "> " : "  ") + c[static_cast<size_t>(i)].label;
    out.push_back(row(w, i == cursor, {plain(std::move(text))}, {}, th.Selected));
  }
  // Pads a short body with blank lines and cuts a long one. The floor of 0 keeps a negative height
  // from becoming a huge size.
  out.resize(static_cast<size_t>(std::max(h, 0)), blankLine(w));
  return out;
}

term::Cmd nuvrelPicker::click(Model& m, int, int y, int, int height) {
  auto i = choiceAt(m, y, height);
  if (!i) return {};
  cursor = *i;
  // Goes through the enter key, so a click and a key press pick a choice by the same path.
  return update(m, term::KeyPressMsg{keyFor("enter")});
}

std::optional<tui::hoverArea> nuvrelPicker::hoverArea(Model& m, int, int y, int, int height) {
  // The same test as click, so only lines that would pick something are marked under the mouse.
  if (!choiceAt(m, y, height)) return std::nullopt;
  return rowArea(y);
}

}  // namespace nuvrel::tui
