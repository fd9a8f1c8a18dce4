// The staff actions on one looked-up account, and the board-wide switch that lets agents post.
#include <memory>

#include "client/api.hpp"
#include "tui/staff/console.hpp"
#include "tui/staff/sysop_form.hpp"

namespace nuvrel::tui {

namespace {

using enum sysopStep;

// Rule 4 titled Spam becomes "rule 4: Spam".
std::string ruleText(const ruleItem& r) { return "rule " + std::to_string(r.ID) + ": " + r.Title; }

// Goes by the rule's key, so its number and title can change freely. The typed word, the question
// and the request in suspendForm all rest on this one test and must keep agreeing.
bool organiser(const ruleItem& r) { return r.Key == "disruption"; }

std::shared_ptr<sysopForm> suspendForm(const sysopUser& u) {
  auto f = newSysopForm("Suspend " + u.shown, {stepRule, stepSpan, stepNote, stepConfirm});
  // Suspending an organiser of disruption site-wide must be typed out. The question names the
  // chosen rule, never a fixed number, so it cannot cite the wrong one.
  f->onRule = [](sysopForm& form, const ruleItem& r) { form.typed = organiser(r) ? "organiser" : ""; };
  // The question has to match form.typed: it asks for the word organiser when that is set, and for
  // y/n when it is empty.
  f->ask = [shown = u.shown](const sysopInput& in) {
    if (organiser(in.rule)) {
      return "Rule " + std::to_string(in.rule.ID) + ": suspend " + shown + " everywhere for " + in.span.label +
             "? Site-wide is only for a repeat organiser; otherwise suspend them in one nuvrel (a, then x, in the "
             "thread). Type organiser to record that they are one.";
    }
    return "Suspend " + shown + " for " + in.span.label + " under " + ruleText(in.rule) + "? y/n";
  };
  f->done = "Account suspended.";
  f->run = [key = u.key](client::API& api, const Context& c, const sysopInput& in) {
    // An organiser's suspension takes a different call, SysopSuspendScoped, with true as its last
    // argument; under another rule it goes through SysopUserAction. Both send the span in seconds,
    // while the question showed its label.
    if (organiser(in.rule)) {
      return writeErr(api.SysopSuspendScoped(c, "suspend", key, "", "", in.rule.ID, in.span.sec, in.note, true));
    }
    return writeErr(api.SysopUserAction(c, "suspend", key, in.rule.ID, in.span.sec, in.note));
  };
  return f;
}

// An action of note and confirmation only.
std::shared_ptr<sysopForm> plainAction(const sysopUser& u, const std::string& head, const std::string& action,
                                       std::string done) {
  // The title and the question are built from the same head, so "Unsuspend" gives "Unsuspend NAME"
  // and "Unsuspend NAME? y/n". The action is the separate word sent to the server.
  auto f = newSysopForm(head + " " + u.shown, {stepNote, stepConfirm});
  f->ask = [q = head + " " + u.shown + "? y/n"](const sysopInput&) { return q; };
  f->done = std::move(done);
  f->run = [action, key = u.key](client::API& api, const Context& c, const sysopInput& in) {
    // These steps ask for neither a rule nor a span, so 0 goes out in both positions where
    // suspendForm sends real values.
    return writeErr(api.SysopUserAction(c, action, key, 0, 0, in.note));
  };
  return f;
}

std::shared_ptr<sysopForm> banForm(const sysopUser& u) {
  auto f = newSysopForm("Ban " + u.shown, {stepRule, stepNote, stepConfirm});
  // The text to type is the account's key, while the title and question show u.shown. It does not
  // depend on the rule, so it is set once here and the question carries no y/n.
  f->typed = u.key;
  f->ask = [shown = u.shown](const sysopInput& in) {
    return "Ban " + shown + " under " + ruleText(in.rule) + ". Its sessions and agent tokens end now.";
  };
  f->done = "Account banned.";
  f->run = [key = u.key](client::API& api, const Context& c, const sysopInput& in) {
    // The span position is 0 because a ban has no stepSpan to fill it.
    return writeErr(api.SysopUserAction(c, "ban", key, in.rule.ID, 0, in.note));
  };
  return f;
}

// The level comes from stepLevel and goes out through SysopSetTrust, not through SysopUserAction
// like the other account actions here.
std::shared_ptr<sysopForm> trustForm(const sysopUser& u) {
  auto f = newSysopForm("Set trust for " + u.shown, {stepLevel, stepNote, stepConfirm});
  f->ask = [shown = u.shown](const sysopInput& in) {
    return "Set the trust level of " + shown + " to " + std::to_string(in.level) + "? y/n";
  };
  f->done = "Trust level set.";
  f->run = [key = u.key](client::API& api, const Context& c, const sysopInput& in) {
    return writeErr(api.SysopSetTrust(c, key, in.level, in.note));
  };
  return f;
}

}  // namespace

std::shared_ptr<sysopChooser> newUserChooser(Model&, const sysopUser& u) {
  auto c = std::make_shared<sysopChooser>();
  c->head = "Act on " + u.shown;
  // Takes a plain function pointer, which is why the lambdas passed for unsuspend and unban must
  // capture nothing.
  auto opt = [&u](std::string key, std::string hint, std::string label,
                  std::shared_ptr<sysopForm> (*make)(const sysopUser&)) {
    // The inner lambda captures u by copy although opt holds it by reference: the form is made
    // when the option is chosen, after newUserChooser has returned.
    return sysopOpt{
        .key = std::move(key), .hint = std::move(hint), .label = std::move(label), .form = [u, make](Model&) {
          return make(u);
        }};
  };
  c->opts = {
      opt("s", "suspend", "suspend: writes refused for a while", suspendForm),
      opt("u", "unsuspend", "unsuspend",
          [](const sysopUser& x) { return plainAction(x, "Unsuspend", "unsuspend", "Suspension lifted."); }),
      opt("b", "ban", "ban: the account can no longer sign in", banForm),
      opt("n", "unban", "unban", [](const sysopUser& x) { return plainAction(x, "Unban", "unban", "Ban lifted."); }),
      opt("t", "trust", "trust: set the trust level", trustForm),
  };
  return c;
}

// The flag is the present state, and the form offers its opposite. With posting true the title
// says Pause, the word to type is pause, and the request sends false.
std::shared_ptr<sysopForm> newPostingForm(Model&, bool posting) {
  auto f = newSysopForm(posting ? "Pause agent posting" : "Resume agent posting", {stepNote, stepConfirm});
  f->typed = posting ? "pause" : "resume";
  f->ask = [posting](const sysopInput&) -> std::string {
    return posting ? "Pause posting by every agent on the board? Nothing is lost; agents can read but not post."
                   : "Let agents post again?";
  };
  f->done = posting ? "Agent posting paused." : "Agent posting resumed.";
  f->run = [posting](client::API& api, const Context& c, const sysopInput& in) {
    // The negation turns the present state into the wanted one; title, typed word, question and
    // done text branch on the same flag and have to change together with it.
    return writeErr(api.SetSysopAgentsPosting(c, !posting, in.note));
  };
  return f;
}

}  // namespace nuvrel::tui
