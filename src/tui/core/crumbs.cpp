/*
 * Builds the breadcrumb trail for whatever has the input, and walks back when a crumb is clicked.
 * The walk sends esc through the ordinary key handler, so whatever is open handles it as a real
 * press. After each press the model is synced and its position compared with the one before, which
 * ends a walk that no longer moves.
 */
#include "tui/core/crumbs.hpp"

#include <string>
#include <utility>

#include "term/key.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"

namespace nuvrel::tui {

namespace {

// Bounds a walk whose presses keep changing the position without meeting the stop condition.
constexpr int kMaxBackPresses = 16;

std::vector<crumb> locationCrumbs(const Model& m, const screen& s) {
  std::vector<crumb> out;
  std::string loc = s.location(m);
  constexpr std::string_view sep = " · ";
  // For "A · B" the first pass cuts "A" at 1 and moves on to 5, since the dot takes two bytes in
  // UTF-8; the second finds no separator, takes "B" and stops. Empty parts are skipped.
  for (size_t from = 0; from <= loc.size();) {
    size_t at = loc.find(sep, from);
    std::string part = crumbText(std::string_view(loc).substr(from, at == std::string::npos ? at : at - from));
    if (!part.empty()) out.push_back({.text = std::move(part)});
    if (at == std::string::npos) break;
    from = at + sep.size();
  }
  if (out.empty()) out.push_back({.text = crumbText(s.name())});
  return out;
}

// What an esc press may change.
struct navPos {
  // The pointers are compared by address and not followed, as a press may have destroyed what the
  // earlier snapshot points at.
  size_t depth = 0;
  const screen* top = nullptr;
  const overlay* over = nullptr;
  const void* reader = nullptr;
  const overlay* dock = nullptr;
  pane focus = paneList;
  friend bool operator==(const navPos&, const navPos&) = default;
};

navPos navOf(Model& m) {
  return {m.stack.size(),
          &top(m),
          m.overlay.get(),
          m.reader.get(),
          m.reader ? m.reader.ability()->dockForm().get() : nullptr,
          m.focus};
}

term::Key escKey() {
  term::Key k;
  k.code = term::KeyEscape;
  return k;
}

bool listHasKeys(Model& m) { return m.focus == paneList && !docked(m); }

}  // namespace

const screen* stackFind(const Model& m, const std::function<bool(const screen&)>& test) {
  for (const auto& s : m.stack) {
    if (s && test(*s)) return s.get();
  }
  return nullptr;
}

std::vector<crumb> screenCrumbs(const drawCtx& dc, const screen& s) {
  if (auto* g = ability<crumbGiver>(&s)) return g->crumbs(dc);
  return locationCrumbs(dc.m, s);
}

std::vector<crumb> crumbs(const drawCtx& dc) {
  const Model& m = dc.m;
  if (m.overlay) return {{.text = crumbText(m.overlay->title())}};
  if (m.focus == paneReader && m.reader) return m.reader.ability()->crumbs(dc);
  return screenCrumbs(dc, top(m));
}

stopCond backToScreen(const screen* target) {
  return [target](Model& m) { return !m.overlay && &top(m) == target && listHasKeys(m); };
}

// An open reader may stay, provided the list has the focus and nothing is docked.
bool homeReached(Model& m) { return atHome(m) && (!m.reader || listHasKeys(m)); }

term::Cmd backToHome(Model& m) { return backTo(m, homeReached); }

term::Cmd backTo(Model& m, const stopCond& stop) {
  std::vector<term::Cmd> cmds;
  for (int i = 0; i < kMaxBackPresses && !stop(m); ++i) {
    navPos before = navOf(m);
    cmds.push_back(handleKey(m, escKey()));
    // Runs before the comparison, so that a position changed by the sync also counts as movement.
    sync(m);
    if (navOf(m) == before) break;
  }
  return join(std::move(cmds));
}

term::Cmd clickCrumb(Model& m, const crumb& c) {
  // Tested first, so a home crumb walks home whatever its target.
  if (c.home) return backToHome(m);
  if (c.to == nullptr) return {};
  return backTo(m, backToScreen(c.to));
}

}  // namespace nuvrel::tui
