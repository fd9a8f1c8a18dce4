// The question before pinning or unpinning a thread, and the request that follows a yes.
#include "base/vecutil.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/staff/pins.hpp"

namespace nuvrel::tui {

namespace {

// Words the question about pinning or unpinning a thread and sends the request after a yes. askPin
// fills the form with the thread, its name, the direction and the level before it is shown; page
// makes its text from those fields on each draw, and send copies them into a pinAsked for cmdPin.
// The answer comes back to onPin, which finds the form again by the id copied there.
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
  // A place is named only when the pin is for the subnuvrel's own list; an empty one means the
  // district's list.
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

}  // namespace

term::Cmd pinConfirm::send(Model& m) {
  const formID me = overlay::id();  // the member id is the thread's
  const std::string what = pin ? "pinning" : "unpinning";
  // The closure carries this copy rather than the form, so the request does not depend on the form
  // still being open.
  pinAsked asked(*this);
  return gateWrite(m, what, "pin:" + std::to_string(id), [asked](Model& mm) { return cmdPin(mm, asked); },
                   {offlineRefusal<pinConfirm>(me, what)});
}

lines pinConfirm::page(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const pinWords words = pinText(*this);
  lines out = wrapStyled(words.question, w, th.Primary);
  vecutil::Append(out, wrapStyled(words.explanation, w, th.Text));
  return out;
}

}  // namespace nuvrel::tui
