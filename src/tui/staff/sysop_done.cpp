// What a staff request's answer does: the staff error lines, the loss of staff access, and the fold
// of a staff form's result.
#include <algorithm>
#include <string_view>
#include <utility>

#include "client/errors.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/staff/console.hpp"
#include "tui/staff/sysop_form.hpp"

namespace nuvrel::tui {

namespace {

std::string_view codeOf(const Error& err) {
  const client::APIError* e = client::AsAPIError(err);
  return e != nullptr ? std::string_view(e->Code) : std::string_view{};
}

bool staffOverlay(const Box<overlay>& o) {
  return dynamic_cast<const sysopForm*>(o.get()) != nullptr || dynamic_cast<const sysopChooser*>(o.get()) != nullptr;
}

}  // namespace

std::string sysopErrLine(Model& m, const Error& err) {
  static constexpr std::pair<std::string_view, std::string_view> lines[] = {
      {"review_closed", "This review is already decided."},
      {"already_hidden", "This post is already hidden."},
      {"user_not_found", "There is no such person."},
      {"already_decided", "This appeal is already decided."},
      {"content_changed",
       "The post changed after you opened this review. It has been loaded again; look at it and decide again."},
      {"already_suspended", "This account is already suspended."},
      {"cannot_act_on_self", "You cannot act on yourself."},
      {"after_review_closed", "This item is already closed."},
      {"cannot_act_on_sysop", "You cannot act on a sysop."},
      {"after_review_not_found", "There is no such item."},
      {"post_deleted_by_author", "The author deleted this post. Dismiss the review, or act on the account."},
  };
  return writeFailText(m, err, lines);
}

bool sysopOnly(const Error& err) { return codeOf(err) == "sysop_only"; }

term::Cmd sysopRefused(Model& m, const Error& err) {
  if (!sysopOnly(err)) return {};
  dropRole(m);
  if (staffOverlay(m.overlay)) m.overlay.reset();
  if (screen* console = gotoHeld(m, "s")) {
    const bool onTop = &top(m) == console;
    std::erase_if(m.stack, [console](const auto& s) { return s.get() == console; });
    if (m.stack.empty()) m.stack.push_back(homeScr(m));
    if (onTop) closeReader(m);
    m.gotoScr.erase("s");
  }
  notice(m, "You no longer have sysop access. The sysop screen has closed.");
  return cmdMe(m);
}

term::Cmd refreshModLogIfOpen(Model& m) {
  const bool open = std::ranges::any_of(m.stack, [](const auto& s) { return s && s->name() == "MOD LOG"; });
  return open ? refreshKey(m, "modlog") : term::Cmd{};
}

namespace {

// What follows a decision that was made: the form's own after-hook, else the console's default
// (the decided item closes when it is open, the lists and an open MOD LOG reload).
term::Cmd followUp(Model& m, const sysopSent& s) {
  if (s.after) return s.after(m);
  if (sysopScreen* console = heldConsole(m)) return console->reloadAfterDecision(m, s.decides);
  return {};
}

// A line about a decision. On an item that is no longer the open one (the member stopped waiting and
// moved on) it names its item, so that it is not read as being about the page shown now.
std::string aboutDecided(Model& m, const sysopSent& s, const std::string& line) {
  if (!s.decides) return line;
  const sysopScreen* console = heldConsole(m);
  if (console != nullptr && console->opened(*s.decides)) return line;
  return itemName(*s.decides) + ": " + line;
}

// A result whose form the member walked away from (the busy watchdog) still happened: a success is
// reported and followed up as if the form had shown, a failure goes to the status line.
term::Cmd lateResult(Model& m, const sysopSent& s, const Error& err) {
  if (!err) {
    writeSucceeded(m);
    notice(m, aboutDecided(m, s, s.done));
    return followUp(m, s);
  }
  if (sysopOnly(err)) return sysopRefused(m, err);
  if (client::IsOffline(err)) {
    m.offline = true;
    notice(m, offlineText(doingThat));
    return {};
  }
  notice(m, aboutDecided(m, s, sysopErrLine(m, err)));
  return {};
}

}  // namespace

sysopSent::sysopSent(const sysopForm& f) : form(f.id()), done(f.done), decides(f.decides), after(f.after) {}

term::Cmd onSysopDone(Model& m, const sysopDoneMsg& msg) {
  const sysopSent& s = msg.from;
  auto f = stillOpen<sysopForm>(m, s.form);
  if (!f) return lateResult(m, s, msg.err);
  auto after = holdNotice(m, s.form);
  f->busy = false;
  term::Cmd out;
  if (!msg.err) {
    writeSucceeded(m);
    dropForm(m, s.form);
    notice(m, aboutDecided(m, s, s.done));
    out = followUp(m, s);
  } else if (client::IsOffline(msg.err)) {
    m.offline = true;
    f->errText = offlineText(doingThat);
  } else if (sysopOnly(msg.err)) {
    out = sysopRefused(m, msg.err);
  } else {
    f->errText = sysopErrLine(m, msg.err);
    // The page beneath the form shows the post as it now stands.
    if (sysopScreen* console = heldConsole(m); console && codeOf(msg.err) == "content_changed") {
      out = console->reloadReview(m);
    }
  }
  after(m);
  return out;
}

}  // namespace nuvrel::tui
