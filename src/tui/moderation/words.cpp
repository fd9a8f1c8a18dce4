// The moderation refusals and notices in words, the reaction to live moderation events, and the
// jump from a notice to its post.
#include <string>

#include "client/api.hpp"
#include "client/errors.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/durations.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/rows.hpp"
#include "tui/moderation/state.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

const client::APIError* apiRefusal(const Error& err, int status, std::string_view code) {
  const auto* e = errors::as<client::APIError>(err);
  return e != nullptr && e->Status == status && e->Code == code ? e : nullptr;
}

serialNo readerSerial(Model& m) { return m.reader ? m.reader.ability()->serial() : 0; }

}  // namespace

std::string threadRef(int64_t id) { return id > 0 ? "#" + std::to_string(id) : ""; }

std::string orWord(std::string_view text, std::string_view word) { return std::string(text.empty() ? word : text); }

std::string modErrLine(Model& m, const Error& err) {
  if (const auto* e = apiRefusal(err, 403, "account_suspended")) {
    modState& s = m.mod ? *m.mod : m.mod.emplace();
    if (e->SuspendedUntil > s.susp.until || nowUnixMs(m.d) >= s.susp.until) {
      s.susp = {.until = e->SuspendedUntil, .ruleID = e->RuleID, .top = topNotice(m)};
    }
    return suspendedLine(e->SuspendedUntil, e->RuleID);
  }
  if (apiRefusal(err, 403, "account_banned")) {
    setBanned(m);
    return "This account has been banned.";
  }
  const auto* e = errors::as<client::APIError>(err);
  if (e == nullptr) return {};
  const std::string& c = e->Code;
  if (c == "own_item") return "This is yours: move it to the debate place yourself (d).";
  if (c == "not_your_post") return "Only staff, or the author, can move it. You can suggest a move instead (d).";
  if (c == "thread_pinned") return "Unpin the thread before moving it.";
  if (c == "no_debate_place") return "This place has no debate place turned on.";
  if (c == "nuvrel_suspended") {
    const std::string span = e->Until > 0 ? "until " + utcText(e->Until) : "indefinitely";
    return "You are suspended from posting in " + orWord(cleanTag(e->Nuvrel), "this nuvrel") + " " + span +
           ". You can still read it and post everywhere else.";
  }
  if (c == "undo_not_allowed") return "Only staff can move this back now.";
  if (c == "debate_place_closed") return "This debate place is turned off: it is read-only.";
  if (c == "nuvrel_scope_expected") {
    return "Under rule 10 the penalty is a suspension in one nuvrel; a site-wide one is for repeat organisers.";
  }
  if (c == "already_in_debate_place") return "This thread is already in a debate place.";
  return {};
}

std::string reportErrLine(Model& m, const Error& err, bool dm) {
  if (std::string line = modErrLine(m, err); !line.empty()) return line;
  if (const auto* e = errors::as<client::APIError>(err)) {
    const std::string noun = dm ? "message" : "post";
    const std::string& c = e->Code;
    if (c == "own_content") return "You cannot report your own " + noun + ".";
    if (c == "unknown_rule") return "That rule is not on the list any more. Close this and try again.";
    if (c == "already_hidden") return "This post is already hidden.";
    if (c == "post_not_found" || c == "message_not_found") return "That " + noun + " is no longer there.";
    if (c == "already_reported") return "You have already reported this.";
    if (c == "reporting_blocked") {
      if (e->BlockedUntil < 1) return "Reporting is paused for your account.";
      return "Reporting is paused for your account until " + utcText(e->BlockedUntil) + ".";
    }
  }
  return writeFailText(m, err);
}

std::string appealErrLine(Model& m, const Error& err) {
  if (const auto* e = errors::as<client::APIError>(err)) {
    if (e->Code == "not_appealable") return "This cannot be appealed.";
    if (e->Code == "action_not_found") return "That action is no longer there.";
    if (e->Code == "already_appealed") return "You have already appealed this.";
  }
  return writeFailText(m, err);
}

std::string noticeWords(const noticeRow& n) {
  const std::string post = n.Post > 0 ? "post #" + std::to_string(n.Post) : "post";
  const std::string& k = n.Kind;
  if (k == "hide") return "Your " + post + " was hidden";
  if (k == "remove") return "Your " + post + " was removed";
  if (k == "unban") return "Your ban was lifted";
  if (k == "follow") return orWord(n.Actor, "Someone") + " followed you";
  if (k == "suspend") return "Your account was suspended";
  if (k == "unsuspend") return "Your suspension was lifted";
  if (k == "appeal_upheld") return "Your appeal was upheld: the action stands";
  if (k == "appeal_restored") return "Your appeal was restored: the action was reversed";
  if (k == "feedback_status") {
    return "Staff set your feedback thread " + threadRef(n.Thread) + " to " + orWord(feedbackWords(n.Feedback), "a new status");
  }
  if (auto q = questionNoticeWords(k)) {
    std::string ref = threadRef(n.Thread);
    return ref.empty() ? *q : *q + " " + ref;
  }
  if (std::string b = brigadeNoticeWords(n); !b.empty()) return b;
  return "A moderation notice: " + k;
}

term::Cmd onModEvent(Model& m, const client::Event& ev) {
  if (std::holds_alternative<client::ModNotice>(ev)) return refreshNotices(m);
  if (const auto* e = std::get_if<client::PostModerated>(&ev)) {
    std::vector<term::Cmd> cmds{liveLists(m, false), refreshThread(m, e->ThreadID)};
    if (std::ranges::any_of(m.stack, [](const auto& s) { return s && s->name() == "MOD LOG"; })) {
      cmds.push_back(refreshKey(m, "modlog"));
    }
    return join(std::move(cmds));
  }
  return {};
}

term::Cmd cmdJump(Model& m, int64_t post) {
  modState& s = m.mod ? *m.mod : m.mod.emplace();
  s.jump = {
      .seq = s.jump.seq + 1, .top = top(m).serial(), .reader = readerSerial(m), .focus = static_cast<int>(m.focus)};
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d), post, seq = s.jump.seq, staff = isSysop(m)]() -> term::Msg {
    auto r = api->ExpandHidden(c, post);
    if (r) return jumpMsg{.seq = seq, .post = post, .thread = r->ThreadID, .hidden = *r};
    if (staff) {
      if (auto sp = api->SysopPost(c, post); sp && sp->ThreadID > 0) return jumpMsg{.seq = seq, .post = post, .thread = sp->ThreadID};
    }
    return jumpMsg{.seq = seq, .post = post, .err = r.error()};
  };
}

bool jumpStillWanted(Model& m, int64_t seq) {
  if (!m.mod) return false;
  const jumpState& j = m.mod->jump;
  if (seq != j.seq || m.overlay || m.pendingG) return false;
  if (readerSerial(m) != j.reader || static_cast<int>(m.focus) != j.focus) return false;
  if (top(m).serial() != j.top || top(m).capturing()) return false;
  return !m.reader || (!docked(m) && readerQuestion(m).empty());
}

term::Cmd onJump(Model& m, const jumpMsg& msg) {
  if (!jumpStillWanted(m, msg.seq)) return {};
  if (!msg.err && msg.thread != 0) {
    term::Cmd open = openThreadAt(m, msg.thread, msg.post);
    if (msg.hidden) keepReadHidden(m, *msg.hidden);
    return open;
  }
  if (msg.err && errors::as<client::NetError>(msg.err)) {
    fail(m, "open the post", msg.err);
  } else {
    notice(m, "That post cannot be opened from here.");
  }
  return {};
}

term::Cmd openThreadAt(Model& m, int64_t thread, int64_t post) {
  threadRow row;
  row.ID = thread;
  row.Title = "Thread";
  return openThread(m, row, post);
}

}  // namespace nuvrel::tui
