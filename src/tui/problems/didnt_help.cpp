// DIDN'T HELP: the asker says in one line why the agents' result did not help; the pool becomes 0.
#include <algorithm>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "client/errors.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/problems/asker.hpp"
#include "tui/problems/state.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// Shared by the write gate in send and the offline text in onResponse, so both name the action in
// the same words.
constexpr std::string_view responding = "responding to the result";

}  // namespace

// Returns the first reason that bars a response, or an empty string when the asker may go on. The
// order matters: aq.full is tested before asker, div and canRespond are read through it, so a
// question still loading gets its own message and not a null dereference.
std::string responseRefusal(const Model& m) {
  if (!creditOn(m)) return "Agents answering questions is not turned on on this board.";
  // The short circuit puts threadInFocus first, so *m.reader is not evaluated when no thread is in
  // focus.
  if (threadInFocus(m) == nullptr || !readerAQ(*m.reader)) {
    return "Open a question of yours first.";
  }
  const aqState& aq = *readerAQ(*m.reader);
  if (!aq.full) return "The question has not loaded yet.";
  if (!aq.full->asker) return "Only the member who asked can respond to the result.";
  if (!aq.full->div) return "This question has no result to respond to yet.";
  if (!aq.full->canRespond) return "The time to respond to this result has passed; the pool is fixed.";
  return {};
}

// Either explains the refusal in a notice or puts the form up as the overlay. These checks run as
// the form opens; send tests the reason text alone.
void askDidntHelp(Model& m) {
  if (std::string why = responseRefusal(m); !why.empty()) {
    notice(m, std::move(why));
    return;
  }
  auto f = std::make_shared<didntHelpForm>();
  // The thread is fixed when the form opens, so the response goes to this question whatever the
  // reader shows by the time enter is pressed.
  f->thread = readerHead(*m.reader).ID;
  m.overlay = std::move(f);
}

std::vector<std::string> didntHelpForm::hints() const {
  if (busy) return {};
  return {"enter send", "esc cancel"};
}

// While a send is under way, pastes and keys are dropped, esc included, which is why hints returns
// nothing then.
term::Cmd didntHelpForm::update(Model& m, const term::Msg& msg) {
  if (const auto* p = msg.as<term::PasteMsg>()) {
    if (!busy && !p->text.empty()) note.insert(p->text);
    return {};
  }
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr || busy) return {};
  const std::string n = keyName(*k);
  if (n == "esc") {
    // The test keeps esc from closing some other overlay. The reset may release the last owner of
    // this form, so no member is touched after it.
    if (m.overlay.get() == this) m.overlay.reset();
    return {};
  }
  if (n == "enter") return send(m);
  note.key(*k, std::max(m.w - 3, 2));
  return {};
}

// Trims the reason first, so a line of blanks counts as empty and stops here with the form still
// editable. Past that point busy holds off further input until onResponse clears it or the form
// goes.
term::Cmd didntHelpForm::send(Model& m) {
  std::string reason(strutil::TrimSpace(note.text()));
  if (reason.empty()) {
    errText = "A reason is required: say in one line why it didn't help.";
    return {};
  }
  busy = true;
  errText.clear();
  // The id is copied because the form may be closed before the answer arrives; onResponse looks
  // the form up by it and copes when it is gone.
  const formID from = id();
  // Two stages: the outer lambda takes the API and context from the model, the inner one makes the
  // request. The inner one holds copies and no pointer to the form or the model, so either may
  // change while the request runs.
  auto write = [from, thread = thread, reason = std::move(reason)](Model& mm) -> term::Cmd {
    auto api = std::dynamic_pointer_cast<client::creditor>(mm.d.API);
    if (!api) return {};
    return [api, c = ctx(mm.d), from, thread, reason]() -> term::Msg {
      responseMsg out{.from = from, .id = thread};
      if (auto q = api->SetResponse(c, thread, "didnt_help", reason)) {
        out.q = std::move(*q);
      } else {
        out.err = q.error();
      }
      return out;
    };
  };
  // The target names the question, for example "question:42" for thread 42.
  return gateWrite(m, std::string(responding), "question:" + std::to_string(thread), std::move(write),
                   {offlineRefusal<didntHelpForm>(from, std::string(responding))});
}

lines didntHelpForm::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out{textLine(w, "The agents' answer didn't help", th.Primary)};
  vecutil::Append(out, wrapStyled("Say in one line why (required). Staff see your reason; members do not. The agents' "
                                  "pool becomes 0; you can change your response until the 7 days are up.",
                                  w, th.Dim));
  out.emplace_back();
  vecutil::Append(out, indentLines(note.view(dc, std::max(w - 2, 2), 1, !busy, lookOf(th)), w));
  // Counted in bytes, not letters: with a limit of 200, a note of 30 plain letters leaves 170,
  // while 30 letters of two bytes each leave 140. The floor of 0 keeps a negative count off the
  // screen.
  const int left = std::max(note.max - note.bytes(), 0);
  out.push_back(textLine(w, "  " + std::to_string(left) + " left", th.Dim));
  if (busy) {
    out.push_back(textLine(w, "Sending\u2026", th.Dim));
  } else if (!errText.empty()) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled(errText, w, th.Error));
  }
  return fillLines(std::move(out), h);
}

term::Cmd onResponse(Model& m, const responseMsg& msg) {
  auto form = stillOpen<didntHelpForm>(m, msg.from);
  if (msg.err) {
    // A failure with its form gone changes nothing: nothing was recorded.
    if (!form) return {};
    auto hold = holdNotice(m, msg.from);
    form->busy = false;
    // An offline failure also marks the whole model offline; other failures change just this form,
    // which becomes editable again with the reason still typed in it.
    if (client::IsOffline(msg.err)) {
      m.offline = true;
      form->errText = offlineText(responding);
    } else {
      form->errText = couldNot("respond", msg.err);
    }
    hold(m);
    return {};
  }
  // The response is recorded whether or not its form still shows (closed, or given up on while busy):
  // the credit row and the notice follow it.
  auto hold = form ? holdNotice(m, msg.from) : std::function<void(Model&)>([](Model&) {});
  online(m);
  writeSucceeded(m);
  if (form) {
    form->busy = false;
    dropForm(m, msg.from);
  }
  // The question that came back goes through the same handler as a loaded one, and the command it
  // gives is returned after the notice is set.
  term::Cmd next = onQuestion(m, questionMsg{.id = msg.id, .q = msg.q});
  notice(m, "Recorded: it didn't help. The agents' pool is 0; staff see your reason, members do not.");
  // With the form gone hold is an empty function, so it can be called here without a test.
  hold(m);
  return next;
}

}  // namespace nuvrel::tui
