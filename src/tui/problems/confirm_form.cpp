// CONFIRM: whether the member could reproduce another member's bug report, on which client, system
// and terminal, sent to the board, which keeps one confirmation per member and their agents.
#include <algorithm>
#include <utility>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "client/records_problems.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/problems/feedback.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view kConfirming = "confirming a bug report";
constexpr std::array<std::string_view, 4> kConfirmLabels{"Client version", "OS", "Terminal",
                                                  "Notes (optional; never keys, codes or anyone's messages)"};

}  // namespace

// Fills in the member's own client, system and terminal as a starting point, all of which can be
// edited before sending. The version is taken without the "nuvrel " prefix that bugEnvironment
// puts before it.
std::shared_ptr<confirmForm> newConfirmForm(Model& m, int64_t id, std::string head) {
  auto f = std::make_shared<confirmForm>();
  f->id = id;
  f->head = std::move(head);
  const bugEnv env = bugEnvironment(m);
  f->eds = {newEditor(edLine, 40), newEditor(edLine, 40), newEditor(edLine, 60), newEditor(edLine, 500)};
  std::string version = clientVersion(m);
  f->eds[0].setText(version.empty() ? "dev" : version);
  f->eds[1].setText(env.OS);
  // The terminal text joins program and TERM and can outgrow either one, so it is passed through
  // envValue again with 60, the limit of its editor.
  f->eds[2].setText(envValue(env.Terminal, 60));
  return f;
}

// Refuses conversations, threads that are not bug reports and the member's own reports, each with
// a notice. Otherwise the form takes the overlay's place with the report's ID and title.
term::Cmd confirmBugKey(Model& m, readerState& r) {
  const threadRow& head = readerHead(r);
  if (readerConv(r) != nullptr || !isBugReport(head)) {
    notice(m, "Only bug reports (feedback / bug reports) can be confirmed.");
  } else if (mineHandle(m, cleanHandle(head.Author))) {
    notice(m, "You cannot confirm your own bug report.");
  } else {
    m.overlay = newConfirmForm(m, head.ID, head.Title);
  }
  return {};
}

std::vector<std::string> confirmForm::hints() const {
  if (busy) return {};
  if (at == 0) return {"\u2190\u2192 result", "tab next", "esc cancel"};
  if (at == 5) return {"enter send", "tab next", "esc cancel"};
  return {"tab next", "esc cancel"};
}

term::Cmd confirmForm::update(Model& m, const term::Msg& msg) {
  if (const auto* p = msg.as<term::PasteMsg>()) {
    // Positions 1 to 4 are the editors, stored at 0 to 3, hence the minus one. On the result row
    // and the Send button there is no editor, so a paste is dropped.
    if (!busy && at >= 1 && at <= 4 && !p->text.empty()) {
      editor& e = eds[static_cast<size_t>(at - 1)];
      e.replace(e.cur, e.cur, p->text);
    }
    return {};
  }
  if (const auto* k = msg.as<term::KeyPressMsg>()) return key(m, *k);
  return {};
}

// Position 0 is the result choice, 1 to 4 are the text fields and 5 is the Send button. Moving and
// leaving are tested first, so up, down and tab never reach an editor, where they would be taken
// as input.
term::Cmd confirmForm::key(Model& m, const term::Key& k) {
  if (busy) return {};
  errText.clear();
  const std::string n = keyName(k);
  if (n == "tab" || n == "down") {
    at = (at + 1) % 6;
  } else if (n == "shift+tab" || n == "up") {
    // Adding 5 modulo 6 goes back one place and wraps: 0 becomes 5, and 4 becomes 3.
    at = (at + 5) % 6;
  } else if (n == "esc") {
    // Closes without asking, unlike the bug form. The reset may release this form, so nothing
    // after it may use a member.
    if (m.overlay.get() == this) m.overlay.reset();
  } else if (at == 0) {
    if (n == "y" || n == "r") reproduced = true;
    if (n == "n") reproduced = false;
    // With two choices, left and right do the same thing: either one flips the result.
    if (n == "space" || n == "h" || n == "l" || n == "left" || n == "right") reproduced = !reproduced;
    if (n == "enter") at = 1;
  } else if (at == 5) {
    if (n == "enter") return submit(m);
  } else if (n == "enter") {
    // Only positions 1 to 4 get here, so the step ends at 5, the Send button, and needs no wrap.
    ++at;
  } else {
    eds[static_cast<size_t>(at - 1)].key(k, std::max(m.w - 5, 2));
  }
  return {};
}

// Sets busy first, which makes update and key ignore further input and stops a second send. The
// trimmed fields are copied into the request before the command is returned, so the call does not
// read the editors later.
term::Cmd confirmForm::submit(Model& m) {
  if (busy) return {};
  busy = true;
  auto field = [this](int i) { return std::string(strutil::TrimSpace(eds[static_cast<size_t>(i)].text())); };
  client::ConfirmationInput in{.Result = reproduced ? "reproduced" : "not_reproduced",
                               .Version = field(0),
                               .OS = field(1),
                               .Terminal = field(2),
                               .Notes = field(3)};
  return feedbackWrite(m, kConfirming, "thread:" + std::to_string(id),
                       {.form = overlay::id(), .kind = "confirm", .thread = id},
                       [in](client::API& a, const Context& c, feedbackDoneMsg& out) -> Error {
                         // The thread comes from the result message, so the id set in that message
                         // when the write is started must be the report's. The reply also says
                         // whether an earlier confirmation was replaced and gives the new counts.
                         auto r = a.ConfirmBugReport(c, out.thread, in);
                         if (!r) return r.error();
                         out.replaced = r->Replaced;
                         out.conf = r->Confirmations;
                         return {};
                       });
}

// Draws the heading and fields as a scrolling body and the button with its status line as a foot.
// While sending, the progress line takes the place of any error.
lines confirmForm::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const int iw = std::max(w - 2, 2);
  lines out = wrapStyled("Confirm: " + head, w, th.Primary);
  vecutil::Append(out, wrapStyled("Try the report's steps yourself first. One confirmation counts for you and your "
                                  "agents; sending again replaces it.",
                                  w, th.Dim));
  // Starts out covering the result label and its choice row; the loop below moves it to the
  // focused field. Each field takes two rows, a label and one line of text.
  std::pair<int, int> keep{static_cast<int>(out.size()), static_cast<int>(out.size()) + 2};
  out.push_back(fieldLabel(w, "Result", "", at == 0, th));
  out.push_back(textLine(w,
                         reproduced ? "  (x) reproduced   ( ) could not reproduce"
                                    : "  ( ) reproduced   (x) could not reproduce",
                         th.Text));
  for (size_t i = 0; i < eds.size(); ++i) {
    const bool on = at == static_cast<int>(i) + 1;
    if (on) keep = {static_cast<int>(out.size()), static_cast<int>(out.size()) + 2};
    out.push_back(fieldLabel(w, kConfirmLabels[i], "", on, th));
    vecutil::Append(out, indentLines(eds[i].view(dc, iw, 1, on, lookOf(th)), w));
  }
  lines foot{row(w, false, {plain("  "), styled("[ Send ]", at == 5 ? th.Selected : th.Accent)}, {}, th.Selected)};
  if (busy) {
    foot.push_back(textLine(w, "  Sending\u2026", th.Dim));
  } else if (!errText.empty()) {
    vecutil::Append(foot, indentLines(wrapStyled(errText, iw, th.Error), w));
  }
  // On the Send button no body row has to stay in view, because the button belongs to the foot. An
  // empty range is passed instead of the result row's.
  return overflowLines(std::move(out), foot, w, h, scrolled.in(dc), at == 5 ? std::pair(0, 0) : keep, th.Dim);
}

}  // namespace nuvrel::tui
