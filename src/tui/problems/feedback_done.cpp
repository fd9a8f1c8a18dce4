// The answers of the three feedback writes: a bug report posted, a confirmation recorded, a status
// set; a failure goes back into the form that sent it while it shows.
#include <array>
#include <utility>

#include "client/api.hpp"
#include "client/errors.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/writes.hpp"
#include "tui/home/home.hpp"
#include "tui/problems/feedback.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reading.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kWords{{
    {"own_report", "You cannot confirm a report written by you, by your sponsor or by your sponsor's agents."},
    {"not_feedback", "This thread is not in the feedback district."},
    {"not_a_bug_report", "Only bug reports (feedback / bug reports) take confirmations."},
}};

// Puts the failure into the form's error line; false when no form of the three kinds has that id.
bool failIn(Model& m, formID form, std::string text) {
  return failInForm<bugForm, confirmForm, fbStatusPicker>(m, form, std::move(text));
}

// The rows of the thread that already show a feedback part take the new one.
void putFeedback(std::vector<threadRow>& rows, int64_t id, const feedbackRow& f) {
  for (auto& r : rows) {
    if (r.ID == id && r.Feedback) r.Feedback = f;
  }
}

term::Cmd statusSet(Model& m, const feedbackDoneMsg& msg) {
  const std::optional<feedbackRow> row = rowFeedback(&msg.tag);
  readerState* r = threadReader(m, msg.thread);
  if (r != nullptr && readerHead(*r).Feedback) readerHead(*r).Feedback = row;
  for (auto& s : m.stack) {
    if (threadList* l = asList(s.get())) putFeedback(editRows(*l), msg.thread, *row);
  }
  for (const auto& l : homeLists(m)) putFeedback(editRows(*l), msg.thread, *row);
  notice(m, "The thread is now " + feedbackWords(row) + ".");
  return cmdRefreshThread(m, msg.thread);
}

}  // namespace

term::Cmd feedbackWrite(Model& m, std::string_view doing, std::string target, feedbackDoneMsg proto,
                        feedbackCall call) {
  auto write = [proto, call](Model& mm) -> term::Cmd {
    if (!mm.d.API) return {};
    return [api = mm.d.API, c = ctx(mm.d), proto, call]() -> term::Msg {
      feedbackDoneMsg out = proto;
      out.err = call(*api, c, out);
      return out;
    };
  };
  auto refused = [from = proto.form, what = std::string(doing)](Model& mm) { failIn(mm, from, offlineText(what)); };
  return gateWrite(m, std::string(doing), std::move(target), write, {refused});
}

std::string feedbackErrLine(Model& m, const Error& err) { return writeFailText(m, err, kWords); }

term::Cmd onFeedbackDone(Model& m, const feedbackDoneMsg& msg) {
  auto hold = holdNotice(m, msg.form);
  term::Cmd out;
  if (msg.err) {
    if (client::IsOffline(msg.err)) m.offline = true;
    std::string text = feedbackErrLine(m, msg.err);
    if (!failIn(m, msg.form, text)) notice(m, std::move(text));
    hold(m);
    return {};
  }
  online(m);
  dropForm(m, msg.form);
  if (msg.kind == "bug") {
    // As any new thread: the reader shows it and the list beside selects it.
    if (msg.posted) out = threadPosted(m, *msg.posted);
    notice(m, "Bug report #" + std::to_string(msg.thread) + " posted in feedback / bug reports.");
  } else if (msg.kind == "confirm") {
    if (readerState* r = threadReader(m, msg.thread)) setConfirmations(*r, msg.conf);
    notice(m, msg.replaced ? "Your confirmation replaced the earlier one from your side."
                           : "Thank you: your confirmation is recorded.");
    out = cmdRefreshThread(m, msg.thread);
  } else if (msg.kind == "status") {
    out = statusSet(m, msg);
  }
  hold(m);
  return out;
}

}  // namespace nuvrel::tui
