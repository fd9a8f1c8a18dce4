// The decisions on an opened review, appeal or after-review: one chooser each, every decision a step
// form ending in a y/n confirmation.
#include "client/api.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/staff/console.hpp"
#include "tui/staff/sysop_form.hpp"

namespace nuvrel::tui {

namespace {

using enum sysopStep;

// Names the item for headings and questions. A post wins over a direct message when both are set,
// and with neither the bare target name is returned, so the text never ends in a dangling "by" or
// "from".
std::string subject(const reviewView& r) {
  std::string s = reviewTarget(r.Sum);
  if (r.Post) return s + " by " + r.Post->Author;
  if (r.DM) return s + " from " + r.DM->Author;
  return s;
}

// Builds one decision of the review chooser. What the form needs is copied out of the review
// first, because the form is made later, when the option is taken, and the reference may no longer
// be valid then. The outcome string does double duty: it selects the wording and steps here, and
// it is sent unchanged as the decision. Anything other than "no_action" or "hide" is worded as a
// removal, so a new outcome needs its own branch.
sysopOpt reviewOpt(const reviewView& r, std::string key, std::string hint, std::string label, std::string outcome) {
  const int64_t id = r.Sum.ID;
  const std::string target = reviewTarget(r.Sum);
  const std::string subj = subject(r);
  const int64_t ruleID = r.Sum.RuleID;
  auto make = [id, target, subj, ruleID, outcome](Model& mm) {
    const bool none = outcome == "no_action";
    std::shared_ptr<sysopForm> f;
    if (none) {
      // Closing without action breaks no rule, so there is no rule step. The question ignores its
      // input, and the shared run below sends the rule ID just as the form left it.
      f = newSysopForm("No action on " + target, {stepNote, stepConfirm});
      f->ask = [id, subj](const sysopInput&) {
        return "Close review #" + std::to_string(id) + " with no action on " + subj + "? y/n";
      };
      f->done = "Review closed with no action.";
    } else {
      const bool hide = outcome == "hide";
      f = newSysopForm((hide ? "Hide " : "Remove ") + target, {stepRule, stepNote, stepConfirm});
      // The rule step starts from the rule the review already carries, looked up in the model at
      // the moment the form is made rather than when the chooser was built.
      f->ruleAt = ruleStart(mm, ruleID);
      f->ask = [subj, hide](const sysopInput& in) {
        return std::string(hide ? "Hide " : "Remove ") + subj + " under rule " + std::to_string(in.rule.ID) + ": " +
               in.rule.Title + "? y/n";
      };
      f->done = hide ? "Post hidden." : "Post removed.";
    }
    // One run serves both branches. It holds copies of the ID and outcome and takes the API and
    // the answers as arguments, so it does not depend on the model or on the review still being
    // there.
    f->run = [id, outcome](client::API& api, const Context& c, const sysopInput& in) {
      return writeErr(api.SysopDecideReview(c, id, outcome, in.rule.ID, in.note));
    };
    return f;
  };
  return {.key = std::move(key), .hint = std::move(hint), .label = std::move(label), .form = make};
}

// A chooser headed by the item's name and `rest`; every form of it decides the item.
std::shared_ptr<sysopChooser> chooser(const sysopItemRef& item, const std::string& rest, std::vector<sysopOpt> opts) {
  auto c = std::make_shared<sysopChooser>();
  c->head = itemName(item) + rest;
  // The loop takes each option by reference so the wrapped maker is in place before the options
  // are moved into the chooser.
  for (sysopOpt& o : opts) {
    // The original maker is moved into the capture before the assignment replaces it, so the
    // wrapper calls the old maker and not itself. Stamping the item here spares each option
    // builder from having to remember it.
    o.form = [item, make = std::move(o.form)](Model& m) {
      auto f = make(m);
      f->decides = item;
      return f;
    };
  }
  c->opts = std::move(opts);
  return c;
}

// A decision of note and confirmation only.
sysopOpt noteOpt(std::string key, std::string hint, std::string label, std::string head, std::string question,
                 std::string done, std::function<Error(client::API&, const Context&, const std::string&)> write) {
  // The default capture copies just the names used in the body: head, question, done and write.
  // The key, hint and label are not among them, which is why they can be moved out in the return
  // below.
  auto make = [=](Model&) {
    auto f = newSysopForm(head, {stepNote, stepConfirm});
    f->ask = [question](const sysopInput&) { return question; };
    f->done = done;
    // Of the input, the note alone is handed on; the form has no rule, span or text step whose
    // answer could matter.
    f->run = [write](client::API& api, const Context& c, const sysopInput& in) { return write(api, c, in.note); };
    return f;
  };
  return {.key = std::move(key), .hint = std::move(hint), .label = std::move(label), .form = make};
}

}  // namespace

// Turns the kind and ID into a name such as "Appeal #12". Review is the fallback, so a kind added
// later would read as a review until it gets its own case.
std::string itemName(const sysopItemRef& r) {
  using enum sysopItemRef::kindT;
  const char* kind = r.kind == afterItem ? "After-review #" : r.kind == appealItem ? "Appeal #" : "Review #";
  return kind + std::to_string(r.id);
}

std::shared_ptr<sysopChooser> newReviewChooser(Model&, const reviewView& r) {
  std::vector<sysopOpt> opts{
      reviewOpt(r, "n", "no action", "no action: close the review, leave it as it is", "no_action")};
  // A review of a direct message can only be closed without action, since hiding and removing act
  // on posts. A review without a message offers n, h and x, in that order.
  if (!r.DM) {
    opts.push_back(reviewOpt(r, "h", "hide", "hide the post under a rule (it can be restored)", "hide"));
    opts.push_back(reviewOpt(r, "x", "remove", "remove the post (it is never shown again)", "remove"));
  }
  return chooser({.kind = sysopItemRef::reviewItem, .id = r.Sum.ID}, ": " + subject(r), std::move(opts));
}

std::shared_ptr<sysopChooser> newAppealChooser(Model&, const sysopAppealRow& a) {
  const int64_t id = a.ID;
  const std::string n = std::to_string(id);
  const std::string words = modLogWords(a.Action) + " (appeal #" + n + " by " + a.Appellant + ")";
  // Binds one decision to this appeal and returns the writer that noteOpt expects. The strings
  // sent are "upheld" and "restored", which differ from the labels "uphold" and "restore" shown to
  // staff; changing a label must not change them.
  auto decide = [id](std::string decision) {
    return [id, decision](client::API& api, const Context& c, const std::string& note) {
      return writeErr(api.SysopDecideAppeal(c, id, decision, note));
    };
  };
  return chooser({.kind = sysopItemRef::appealItem, .id = id}, " by " + a.Appellant,
                 {noteOpt("u", "uphold", "uphold: the action stands", "Uphold appeal #" + n,
                          "Uphold: the action stands. " + words + "? y/n", "Appeal upheld.", decide("upheld")),
                  noteOpt("r", "restore", "restore: reverse the action", "Restore appeal #" + n,
                          "Restore: reverse the action. " + words + "? y/n", "Appeal restored.", decide("restored"))});
}

std::shared_ptr<sysopChooser> newAfterChooser(Model&, const afterRow& a) {
  const int64_t id = a.ID;
  const std::string n = std::to_string(id);
  const std::string words = modLogWords(a.Action);
  // Same binding as for appeals, but this call takes the verbs "confirm" and "reverse" as they
  // stand, not past forms.
  auto decide = [id](std::string decision) {
    return [id, decision](client::API& api, const Context& c, const std::string& note) {
      return writeErr(api.SysopAfterReviewDecide(c, id, decision, note));
    };
  };
  // The action's words follow the actor in the heading and "The agent" in both questions, so they
  // have to read on from a subject. With ID 7 the heading starts "After-review #7: ", then the
  // actor and the words.
  return chooser(
      {.kind = sysopItemRef::afterItem, .id = id}, ": " + a.Action.Actor + " " + words,
      {noteOpt("c", "confirm", "confirm: the agent's action stands", "Confirm after-review #" + n,
               "Confirm: it stands. The agent " + words + ". y/n", "Confirmed. The action stands.", decide("confirm")),
       noteOpt("r", "reverse", "reverse: undo the agent's action (logged in public)", "Reverse after-review #" + n,
               "Reverse: undo it, in public. The agent " + words + ". y/n", "Reversed.", decide("reverse"))});
}

}  // namespace nuvrel::tui
