// The NEGOTIATION overlay as the core sees it: its title, its keys and hints by mode, its clicks and
// the frame every mode is drawn in.
#include <algorithm>

#include "base/vecutil.hpp"
#include "term/messages.hpp"
#include "tui/agents/negotiation.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

// Sends keys, pastes and clicks to the current mode and draws that mode. Modes are tested in a
// fixed order: busy, form, ready question, withdraw question, open thread, then the list. Key
// handling and hints share this order, so a new mode has to be placed alike in both. Clicks rely
// on positions the last drawing left in `last`.
std::string negScreen::title() const { return nv || listing != 0 ? "Negotiation" : "Negotiations"; }

term::Cmd negScreen::update(Model& m, const term::Msg& msg) {
  if (const auto* p = msg.as<term::PasteMsg>()) {
    // A paste goes in at the cursor of the focused field. It is dropped while a request runs, or
    // when no form is open.
    if (form && !busy && !p->text.empty()) {
      editor& ed = form->fields[static_cast<size_t>(form->at)].ed;
      ed.replace(ed.cur, ed.cur, p->text);
    }
    return {};
  }
  if (const auto* k = msg.as<term::KeyPressMsg>()) {
    std::string name = keyName(*k);
    // Tested before the form, so esc during a send closes the whole overlay instead of just
    // cancelling the form.
    if (busy) return key(m, name);
    if (form) return formKey(m, *k, name);
    return key(m, name);
  }
  return {};
}

term::Cmd negScreen::key(Model& m, const std::string& k) {
  if (busy) {
    // The request still completes; its answer finds the screen gone, and the screen waits for nothing.
    if (k == "esc" && m.overlay.get() == this) {
      busy = false;
      m.overlay.reset();
    }
    return {};
  }
  if (ready) {
    if (k == "n" || k == "esc") ready = false;
    if (k == "y" || k == "enter") return markReady(m);
    return {};
  }
  if (withdraw) {
    if (k == "n" || k == "esc") withdraw = false;
    // Enter confirms the ready question but not this one, so a withdrawal takes a deliberate y.
    if (k == "y") return sendWithdraw(m);
    return {};
  }
  if (nv) return threadKey(m, k);
  return listKey(m, k);
}

// Returns whether k was a movement key, even when i could not move, so callers stop there. With 3
// rows, down from 2 stays at 2; with none, i ends at 0.
bool stepKey(const std::string& k, int& i, int n) {
  const int last = std::max(n - 1, 0);
  if (k == "j" || k == "down") {
    i = std::clamp(i + 1, 0, last);
  } else if (k == "k" || k == "up") {
    i = std::clamp(i - 1, 0, last);
  } else if (k == "home") {
    i = 0;
  } else if (k == "G" || k == "end") {
    i = last;
  } else {
    return false;
  }
  return true;
}

std::vector<std::string> negScreen::hints() const {
  if (busy) return {"esc back"};
  if (form) return {"enter send", "tab next field", "esc cancel"};
  if (ready) return {"y " + readyVerb(), "n not now"};
  if (withdraw) return {"y withdraw", "n keep negotiating"};
  if (nv) {
    std::vector<std::string> out{"esc back"};
    if (negLive(nv->Status)) {
      const auto& p = nv->Proposed;
      out.emplace_back("n offer");
      // Countering makes sense only against the other side's terms, so it is not hinted for the
      // member's own.
      if (p && p->By != nv->You) out.emplace_back("c counter");
      out.emplace_back("a ask");
      out.emplace_back("A answer");
      if (nv->You == "seller") out.emplace_back("p photos");
      if (nv->YouPerson && p) out.emplace_back("y ready to proceed");
      out.emplace_back("w withdraw");
    }
    if (!selLinks().empty()) out.emplace_back("o link");
    out.emplace_back("r reload");
    out.emplace_back("\u2191\u2193 move");
    return out;
  }
  if (canStart()) return {"n make an offer", "a ask a question", "esc back"};
  // With no negotiation listed there is nothing to open.
  std::vector<std::string> out{"esc back"};
  if (!rows.empty()) out.emplace_back("enter open");
  vecutil::Append(out, {"\u2191\u2193 move", all ? "v open only" : "v show closed too"});
  return out;
}

term::Cmd negScreen::click(Model& m, int x, int y, int width, int) {
  if (busy || form) return {};
  if (nv && ready) {
    term::Cmd out;
    clickReady(m, x, y, out);
    return out;
  }
  if (nv) {
    clickThread(y);
    return {};
  }
  (void)width;
  if (y < last->listTop) return {};
  // Turns a screen row into a list index: with the list starting at row 5 and offset 3, a click on
  // row 7 means index 5.
  const int i = y - last->listTop + last->off;
  if (i < 0 || i >= static_cast<int>(rows.size())) return {};
  // The first click selects a row and a click on the selected row opens it.
  if (i == cur) return open(m, rows[static_cast<size_t>(i)].ID);
  cur = i;
  return {};
}

lines negScreen::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  auto status = [&](int width) { return formStatus(width, busy, errText, info, th); };
  if (form) {
    const int fw = formWidth(w);
    formParts f = formView(dc, fw);
    // Status lines join the foot, so an error stays next to the enter line when the body is long.
    add(f.foot, status(fw));
    return overflowLines(std::move(f.body), f.foot, fw, h, form->scrolled.in(dc), f.keep, th.Dim);
  }
  lines out;
  if (!nv) {
    // A ready question whose terms are gone falls through to the thread, because readyView reads
    // the proposed terms unchecked.
    out = listView(dc, w, h);
  } else if (ready && nv->Proposed) {
    out = readyView(dc, w);
  } else {
    out = threadView(dc, w, h);
  }
  add(out, status(w));
  return fillLines(std::move(out), h);
}

}  // namespace nuvrel::tui
