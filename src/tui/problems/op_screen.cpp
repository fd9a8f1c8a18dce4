// The open-problems overlay as the core sees it: keys, drawing, title, hints and clicks, each handed
// to the list or the page.
#include "tui/problems/op_screen.hpp"

#include <algorithm>

#include "base/vecutil.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

// Takes the overlay's messages and drawing calls and hands each to the form, the budget, the page
// or the list. A request under way comes first for keys and clicks, then an open form, then the
// budget, then the page, with the list as what remains. Drawing follows the same order but shows a
// busy state only in its status lines. The hints are chosen the same way and have to be kept in
// step with what the keys do.
std::string opScreen::title() const {
  if (mode == opBudget || (form && form->kind == "settings")) return "Open problems budget";
  return pv ? "Open problem" : "Open problems";
}

std::vector<std::string> opScreen::hints() const {
  if (busy) return {"esc back"};
  if (form && form->kind == "settings") return {"enter save", "tab next field", "space switch", "esc cancel"};
  if (form) return {"enter send", "tab next field", "esc cancel"};
  if (mode == opBudget) return {"e change", "esc back", "\u2191\u2193 scroll", "r reload"};
  if (mode == opPage && pv) {
    std::vector<std::string> out{"esc back", "\u2191\u2193 task"};
    if (pv->You && pv->You->CanAddTasks) out.emplace_back("t add a task");
    if (canAccept()) out.emplace_back("A accept as steward");
    if (pv->Origin) out.emplace_back("o open the thread");
    out.emplace_back("pgdn more");
    out.emplace_back("r reload");
    return out;
  }
  // An area with no problems listed has nothing to open.
  std::vector<std::string> out{"esc back"};
  if (!rows.empty()) out.emplace_back("enter open");
  vecutil::Append(out, {"n pose a problem", "a area", "r reload", "\u2191\u2193 move"});
  return out;
}

term::Cmd opScreen::update(Model& m, const term::Msg& msg) {
  if (const auto* p = msg.as<term::PasteMsg>()) {
    paste(p->text);
    return {};
  }
  if (const auto* k = msg.as<term::KeyPressMsg>()) {
    // A form gets the whole press, not just the key's name. While a request runs the press goes to
    // key instead, so that esc still closes the overlay.
    if (form && !busy) return formKey(m, *k);
    return key(m, keyName(*k));
  }
  return {};
}

term::Cmd opScreen::key(Model& m, const std::string& name) {
  if (busy) {
    // The request still completes; its answer finds the overlay gone.
    if (name == "esc" && m.overlay.get() == this) m.overlay.reset();
    return {};
  }
  if (form) return {};  // a form takes the whole press (update)
  if (mode == opBudget) return settingsKey(m, name);
  // pageKey uses pv without a check, so the mode alone is not enough.
  if (mode == opPage && pv) return pageKey(m, name);
  return listKey(m, name);
}

lines opScreen::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  // Built for a given width, since a form may be narrower than the overlay.
  auto status = [&](int width) { return formStatus(width, busy, errText, info, th); };
  if (form) {
    const int fw = formWidth(w);
    formParts f = formView(dc, fw);
    vecutil::Append(f.foot, status(fw));
    return overflowLines(std::move(f.body), f.foot, fw, h, form->scrolled.in(dc), f.keep, th.Dim);
  }
  lines out;
  if (mode == opBudget) {
    out = settingsView(dc, w);
    auto& d = last.in(dc);
    // Leaves one row for the status: 30 lines at h 20 allow a scroll of 11, which shows the last
    // 19. The limit is applied here because the length is known only after drawing.
    d.scroll = std::clamp(d.scroll, 0, std::max(static_cast<int>(out.size()) - h + 1, 0));
    out.erase(out.begin(), out.begin() + d.scroll);
  } else if (pv) {
    out = pageView(dc, w, h);
  } else {
    out = listView(dc, w, h);
  }
  vecutil::Append(out, status(w));
  return fillLines(std::move(out), h);
}

term::Cmd opScreen::click(Model& m, int, int y, int, int) {
  if (busy || form) return {};
  // A click anywhere on the budget does what its change key does.
  if (mode == opBudget) return settingsKey(m, "e");
  // Decided by pv, as in view, so the click goes to whichever of the two was drawn.
  if (!pv) return clickList(m, y);
  clickPage(y);
  return {};
}

}  // namespace nuvrel::tui
