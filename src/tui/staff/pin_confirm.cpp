// The question before pinning or unpinning a thread, and the request that follows a yes.
#include "base/vecutil.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/confirm_hints.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/staff/pins.hpp"

namespace nuvrel::tui {

namespace {

struct pinWords {
  std::string question{}, explanation{};
};

pinWords pinText(const pinConfirm& c) {
  const std::string name = "\"" + c.name + "\"";
  if (!c.pin) {
    return {"Unpin " + name + "?",
            "It goes back among the other threads, by its activity. Pinning it again puts it below the threads pinned "
            "now. The public moderation log records it."};
  }
  if (!c.where.empty()) {
    return {"Pin " + name + " in " + c.where + "?",
            "It stays at the top of " + c.where +
                "'s list, marked *, below the threads pinned there before it. Elsewhere it is listed by its activity. "
                "The public moderation log records it."};
  }
  return {"Pin " + name + "?",
          "Pinned threads stay at the top of the district's list, marked *, in the order they were pinned: this one "
          "goes below the threads pinned before it, and replies do not move it. The public moderation log records it."};
}

term::Cmd sendPin(Model& m, pinConfirm& c) {
  c.busy = true;
  c.errText.clear();
  const formID me = c.overlay::id();  // the member id is the thread's
  const std::string what = c.pin ? "pinning" : "unpinning";
  pinAsked asked(stillOpen<pinConfirm>(m, me));
  return gateWrite(m, what, "pin:" + std::to_string(c.id), [asked](Model& mm) { return cmdPin(mm, asked); },
                   {[me, what](Model& mm) {
                     if (auto f = stillOpen<pinConfirm>(mm, me)) {
                       f->busy = false;
                       f->errText = offlineText(what);
                     }
                   }});
}

}  // namespace

std::vector<std::string> pinConfirm::hints() const {
  return confirmHints(busy, errText);
}

term::Cmd pinConfirm::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr || busy) return {};
  const std::string n = keyName(*k);
  if (n == "y") return sendPin(m, *this);
  if ((n == "n" || n == "q" || n == "esc") && m.overlay.get() == this) m.overlay.reset();
  return {};
}

lines pinConfirm::view(Model& m, int w, int h) {
  const Theme& th = modelTheme(m);
  const pinWords words = pinText(*this);
  lines out = wrapStyled(words.question, w, th.Primary);
  vecutil::Append(out, wrapStyled(words.explanation, w, th.Text));
  out.push_back(blank(w));
  if (busy) {
    out.push_back(textLine(w, "Working\u2026", th.Dim));
  } else {
    out.push_back(textLine(w, pin ? "Pin this thread? y/n" : "Unpin this thread? y/n", th.Warning));
    if (!errText.empty()) {
      out.push_back(blank(w));
      vecutil::Append(out, wrapStyled(errText, w, th.Error));
    }
  }
  return fillLines(std::move(out), h);
}

}  // namespace nuvrel::tui
