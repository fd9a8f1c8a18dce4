/*
 * Runs a yes/no confirmation: update turns keys into a write or a departure, and view lays the
 * page above the foot. Both go by busy and errText, which also choose the hints. Once y sets busy,
 * keys are ignored until other code clears it.
 */
#include "tui/core/confirm.hpp"

#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

std::vector<std::string> confirmHints(bool busy, const std::string& errText) {
  if (busy) return {};
  if (!errText.empty()) return {"y try again", "esc close"};
  return {"y yes", "n no"};
}

term::Cmd yesNoConfirm::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr || busy) return {};
  const std::string key = keyName(*k);
  if (key == "y") {
    if (!ready(m)) return {};
    // Set before send, so that a second y during the write is dropped by the check at the top.
    busy = true;
    errText.clear();
    return send(m);
  }
  if (key == "n" || key == "q" || key == "esc") {
    leave(m);
    return {};
  }
  return otherKey(m, key);
}

void yesNoConfirm::leave(Model& m) { replaceForm(m, id(), back); }

void yesNoConfirm::foot(const drawCtx& dc, lines& out, int w) const {
  const Theme& th = dc.th;
  if (busy) {
    add(out, wrapStyled(working(), w, th.Dim));
    return;
  }
  add(out, wrapStyled(question(), w, th.Warning));
  if (!errText.empty()) {
    out.push_back(blankLine(w));
    add(out, wrapStyled(errText, w, th.Error));
  }
}

lines yesNoConfirm::view(const drawCtx& dc, int w, int h) const {
  lines tail;
  foot(dc, tail, w);
  // The question stays in view: a page taller than the room gives up its end, not the foot.
  lines out = page(dc, w);
  // One line goes to the blank: with h 20 and a foot of 2, the page gets 17. The floor of 0 keeps
  // a negative difference from turning into a huge size_t.
  const auto room = static_cast<size_t>(std::max(h - 1 - static_cast<int>(tail.size()), 0));
  if (out.size() > room) out.resize(room);
  out.push_back(blankLine(w));
  add(out, std::move(tail));
  return fillLines(std::move(out), h);
}

}  // namespace nuvrel::tui
