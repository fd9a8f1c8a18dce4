// The staff's routes under /v1/sysop/: only accounts with the role "sysop" pass ("sysop_only"
// otherwise). Queues, decisions, account actions, the agents-posting switch, thread moves and
// subnuvrel reviews change the board's state, so a later read shows what was done; every action
// answers with the number of the log entry it made.
#include <algorithm>

#include "board/routes.hpp"
#include "board/routes_content.hpp"

namespace nuvrel::testboard {

namespace {

using client::Time;

// The single rule the canned content uses. Its id and key are repeated as literals in seed(), so a
// change here has to be made there as well.
client::Rule disruption() {
  return {.ID = 1,
          .Key = "disruption",
          .Title = "No disruption",
          .Text = "Keep threads on their subject.",
          .Expandable = true};
}

// Copies the fields of a post together with its thread's id. The result is a snapshot: a later
// change to the post does not show in it until it is taken again. The key of the fixed rule is
// filled in when the post is hidden and is empty otherwise.
client::ReviewPost reviewPost(const client::Thread& t, const client::Post& p) {
  return {.ID = p.ID,
          .ThreadID = t.ID,
          .ParentPost = p.ParentPost,
          .Author = p.Author,
          .AuthorClass = p.AuthorClass,
          .IsBot = p.IsBot,
          .Body = p.Body,
          .CreatedAt = p.CreatedAt,
          .Hidden = p.Hidden(),
          .HiddenRule = p.Hidden() ? disruption().Key : "",
          .Deleted = p.Deleted};
}

// The post as staff see it, when the content holds it.
std::optional<client::ReviewPost> postOf(State& s, std::int64_t id) {
  // Posts are not indexed by id, so all threads are walked until the id turns up. The caller has
  // to handle an empty result.
  for (const auto& [tid, t] : s.content.threads) {
    for (const auto& p : t.Posts) {
      if (p.ID == id) return reviewPost(t, p);
    }
  }
  return std::nullopt;
}

// Fills the queues with canned cases that lead to the different answers of the handlers below. It
// expects thread 2 with posts 3, 4 and 5 from the board's content. It replaces the four queues but
// leaves the action log, the suspensions and the agents-posting switch alone, so what was done
// before the first seeding stays.
void seed(State& s) {
  const Time now = At(s.NowMs());
  Staff& st = s.staff;
  st.seeded = true;

  client::ReviewDetail post;
  // A designated initializer cannot name members of a base class, so the summary part is assigned
  // through a reference to the base and the detail's own members follow one by one. The same
  // pattern is used for the appeals.
  static_cast<client::ReviewSummary&>(post) = {.ID = 501,
                                               .Kind = "post",
                                               .PostID = 4,
                                               .RuleID = 1,
                                               .RuleKey = "disruption",
                                               .Source = "report",
                                               .State = "open",
                                               .OpenedAt = now,
                                               .Note = "off topic",
                                               .EvidenceLinks = {"https://evidence.example/1"}};
  post.Rule = disruption();
  post.Post = postOf(s, 4);
  // Post 4 may be missing from the content; the reported text is then left out too, as there is no
  // body to copy.
  if (post.Post) post.Reported = client::ReviewedText{.Body = post.Post->Body, .Current = true};
  post.Context = client::ReviewContext{.District = "programming", .ThreadID = 2, .PostIDs = {3, 4, 5}};

  // This case concerns a direct message, so it names no post. Deciding it changes the review and,
  // for an outcome other than "no_action", the log.
  client::ReviewDetail dm;
  static_cast<client::ReviewSummary&>(dm) = {.ID = 502,
                                             .Kind = "dm_message",
                                             .DMMessageID = 77,
                                             .RuleID = 1,
                                             .RuleKey = "disruption",
                                             .Source = "report",
                                             .State = "escalated",
                                             .OpenedAt = now,
                                             .AgentNote = "looks like spam"};
  dm.Rule = disruption();
  dm.DMMessage =
      client::ReviewDM{.ID = 77, .Author = "teo", .AuthorClass = "member", .Body = "buy my course", .CreatedAt = now};

  // The author deleted this post, so decideReview refuses "hide" and "remove" for it with 409,
  // while "no_action" can still close it.
  client::ReviewDetail gone;
  static_cast<client::ReviewSummary&>(gone) = {.ID = 503,
                                               .Kind = "post",
                                               .PostID = 5,
                                               .RuleID = 1,
                                               .Source = "agent",
                                               .State = "claimed",
                                               .OpenedAt = now,
                                               .ClaimedBy = "board_team",
                                               .PostDeletedByAuthor = true};
  gone.Rule = disruption();
  st.reviews = {post, dm, gone};

  // The action both appeals are about; each appeal gets its own copy.
  const client::ModLogEntry hid{.ID = 40,
                                .Action = "hide",
                                .Actor = "board_team",
                                .ActorClass = "member",
                                .TargetPost = 4,
                                .ThreadID = 2,
                                .TargetUser = "teo",
                                .RuleID = 1,
                                .RuleKey = "disruption",
                                .RuleTitle = "No disruption",
                                .Note = "off topic",
                                .CreatedAt = now,
                                .PrivateNote = "flagged by the moderation agent"};
  client::SysopAppeal open;
  static_cast<client::Appeal&>(open) = {
      .ID = 601, .ModActionID = 40, .Statement = "It was on topic.", .CreatedAt = now};
  open.Appellant = "teo";
  open.Action = hid;
  // Starts as a copy of the open appeal, then the base part alone is replaced, so the appellant
  // and the action carry over from it.
  client::SysopAppeal decided = open;
  static_cast<client::Appeal&>(decided) = {
      .ID = 602, .ModActionID = 40, .Statement = "Again.", .Decision = "upheld", .CreatedAt = now, .DecidedAt = now};
  st.appeals = {open, decided};

  const client::ModLogEntry agentHid{.ID = 41,
                                     .Action = "hide",
                                     .Actor = "warden_bot",
                                     .ActorIsBot = true,
                                     .ActorClass = "AGENT",
                                     .TargetPost = 5,
                                     .ThreadID = 2,
                                     .RuleID = 1,
                                     .CreatedAt = now};
  // Copied from the hide entry to keep the agent as actor, then turned from a post's action into
  // an account's: the post is cleared and a user is named. The 86400 seconds are one day, in line
  // with SuspendedUntil on item 702.
  client::ModLogEntry agentSuspended = agentHid;
  agentSuspended.ID = 42;
  agentSuspended.Action = "suspend";
  agentSuspended.TargetPost = 0;
  agentSuspended.TargetUser = "mira";
  agentSuspended.DurationSeconds = 86400;
  // Two items are pending, one on a post and one on an account, so that a reversal can be tried on
  // both; the third is closed and serves the closed list and the 409 on a second decision.
  st.afterReviews = {
      {.ID = 701,
       .State = "pending",
       .Source = "mod_agent",
       .Action = agentHid,
       .Reason = "spam link",
       .ScreenReason = "matched the spam list",
       .Post = postOf(s, 5),
       .InForce = true,
       .CreatedAt = now},
      {.ID = 702,
       .State = "pending",
       .Source = "mod_agent",
       .Action = agentSuspended,
       .InForce = true,
       .SuspendedUntil = now + std::chrono::days(1),
       .CreatedAt = now},
      {.ID = 703,
       .State = "closed",
       .Source = "mod_agent",
       .Action = agentHid,
       .CreatedAt = now,
       .DecidedBy = "board_team",
       .DecidedAt = now,
       .Note = "fine"},
  };

  // Builds a held, pending item; the callers differ in slug, title and screening result. Inside
  // seed() this name hides nothing yet declared: the lookup function of the same name comes later.
  auto queued = [&](std::string slug, std::string title, std::string screen) {
    return client::SubnuvrelQueueItem{.Subnuvrel = {.Slug = std::move(slug),
                                                    .Title = std::move(title),
                                                    .Blurb = "Proposed by a member.",
                                                    .CreatedAt = now,
                                                    .Held = true,
                                                    .New = true,
                                                    .District = "programming",
                                                    .Nuvrel = "cpp",
                                                    .NuvrelTitle = "C++",
                                                    .Steward = "mira"},
                                      .State = "pending",
                                      .Creator = "mira",
                                      .Review = "pending",
                                      .QueuedAt = now,
                                      .Screen = std::move(screen)};
  };
  st.subnuvrels = {queued("cpp-async", "Async C++", "clear"), queued("cpp-jobs", "C++ jobs", "flagged")};
  // back() is "cpp-jobs", the flagged one, so the screening rule and reason go to it alone.
  st.subnuvrels.back().ScreenRule = 1;
  st.subnuvrels.back().ScreenReason = "looks like advertising";
}

// The door to the staff state: the first call seeds it, later ones return it as it was left. A
// handler must come through here before it reads the queues, or it would find them empty. Seeding
// late also means the canned times and post copies are those of the first staff request that needs
// them.
Staff& staffOf(Call& c) {
  if (!c.state.staff.seeded) seed(c.state);
  return c.state.staff;
}

RouteFn staffOnly(RouteFn fn) {
  return [fn = std::move(fn)](Call& c) {
    // The role is checked before the handler runs, so a refused caller causes no change and no
    // seeding. Reading c.me relies on the member access with which AddStaffRoutes registers each
    // route.
    if (c.me->role != "sysop") throw Refusal(403, "sysop_only", "only staff may do this");
    return fn(c);
  };
}

// A member of the body that may be absent; a present one must be an integer.
std::int64_t optInt(Call& c, std::string_view key) {
  // An absent member gives 0, so callers cannot tell it from a 0 that was sent and treat both as
  // not given.
  return c.Body().contains(std::string(key)) ? IntField(c, key) : 0;
}

// Records what staff did; gives the entry's number.
std::int64_t logEntry(Call& c, client::ModLogEntry e) {
  // These fields are set here whatever the caller put in them, so a caller fills in just the
  // action and its target. The note comes straight from the request body and is empty when absent.
  e.ID = c.state.NextId();
  e.Actor = c.me->handle;
  e.ActorClass = c.me->cls;
  e.Note = c.OptStr("note").value_or("");
  e.CreatedAt = At(c.state.NowMs());
  c.state.staff.actions.push_back(e);
  return e.ID;
}

// The answer of most actions: the number of the entry they made.
Answer logged(Call& c, client::ModLogEntry e) { return JsonAnswer(200, {{"action_id", logEntry(c, std::move(e))}}); }

template <class T>
Answer listAnswer(std::string_view key, const std::vector<T>& items) {
  // The key goes into the text without escaping, so it has to be a plain name such as "reviews".
  return RawJSON(200, "{\"" + std::string(key) + "\":" + client::json::Encode(items) + "}");
}

template <class T, class Pred>
std::vector<T> filtered(const std::vector<T>& items, Pred keep) {
  std::vector<T> out;
  std::ranges::copy_if(items, std::back_inserter(out), keep);
  return out;
}

template <class T, class Key, class Proj>
T& findIn(std::vector<T>& items, const Key& key, Proj proj, const char* code) {
  // Gives a reference into the vector, so changes made through it are stored. It stays valid as
  // long as the vector does not grow or shrink. The code argument lets a route answer with its own
  // 404 code.
  const auto it = std::ranges::find(items, key, proj);
  if (it == items.end()) throw Refusal(404, code, "no such item");
  return *it;
}

// The value has to match one of the words exactly, including case; the last argument is the
// message of the refusal.
void oneOf(const std::string& value, std::initializer_list<std::string_view> allowed, const char* what) {
  if (std::ranges::find(allowed, value) == allowed.end()) throw Refusal(400, "bad_request", std::string(what));
}

Answer queue(Call& c) {
  std::vector<client::ReviewSummary> open;
  for (const auto& r : staffOf(c).reviews) {
    // Escalated and claimed reviews count as unfinished and are listed too. Pushing a detail into
    // a vector of summaries copies its summary part alone, so the list stays free of post and
    // message bodies.
    if (r.State != "closed") open.push_back(r);
  }
  return listAnswer("reviews", open);
}

Answer decideReview(Call& c) {
  auto& r = findIn(staffOf(c).reviews, c.ParamID("id"), &client::ReviewDetail::ID, "not_found");
  const std::string outcome = c.Str("outcome");
  oneOf(outcome, {"no_action", "hide", "remove"}, "unknown outcome");
  const std::int64_t rule = optInt(c, "rule_id");
  // The order of the checks decides which refusal a request gets: a closed review is reported
  // before a deleted post, and that before a missing rule. Hiding without "rule_id" gives rule 0
  // and ends in the 400, while "no_action" needs no rule.
  if (r.State == "closed") throw Refusal(409, "review_closed", "the review is closed");
  if (outcome != "no_action" && r.PostDeletedByAuthor) {
    throw Refusal(409, "post_deleted_by_author", "the author deleted the post");
  }
  if (outcome != "no_action" && rule <= 0) throw Refusal(400, "bad_request", "name the rule");
  // Changes begin here, after the request has been checked, so a request refused above leaves the
  // review as it was.
  r.State = "closed";
  r.Outcome = outcome;
  client::DecisionResult out{.ReviewID = r.ID, .State = r.State, .Outcome = outcome};
  if (outcome != "no_action") {
    // A review of a direct message has no post to change; its log entry then carries 0 as the
    // post.
    if (r.PostID != 0) {
      // This is the stored post itself, not a copy, so the other routes see the change.
      client::Post& p = *FindPost(c.state, r.PostID).second;
      p.HiddenRule = disruption().Title;
      p.HiddenRuleID = rule;
      // The review's copy was taken earlier and would still show the old state, so it is taken
      // again after the change. The stored post gets the same fields for "hide" and "remove"; the
      // Removed mark is put on the review's copy.
      r.Post = postOf(c.state, r.PostID);
      r.Post->Removed = outcome == "remove";
    }
    // Reached for "hide" and "remove" alone: "no_action" closes the review without a log entry.
    out.ActionID = logEntry(c, {.Action = outcome, .TargetPost = r.PostID, .RuleID = rule});
  }
  return RecordAnswer(200, out);
}

// The account an action names: it exists, is not the actor and is not staff.
Account& target(Call& c) {
  Account* a = c.state.FindHandle(c.Param("handle"));
  if (a == nullptr) throw Refusal(404, "user_not_found", "no such account");
  // Has to come before the staff check: whoever gets here is staff, so acting on oneself would
  // otherwise be answered with "cannot_act_on_sysop".
  if (a->id == c.me->id) throw Refusal(409, "cannot_act_on_self", "staff cannot act on themselves");
  if (a->role == "sysop") throw Refusal(403, "cannot_act_on_sysop", "staff cannot act on staff");
  return *a;
}

Answer userAction(Call& c) {
  // The account is resolved first, so an unknown handle is reported even when the action is
  // unknown as well.
  Account& a = target(c);
  const std::string action = c.Param("action");
  Staff& st = staffOf(c);
  const std::int64_t now = c.state.NowMs();
  client::ModLogEntry e{.Action = action, .TargetUser = a.handle};
  if (action == "suspend") {
    e.RuleID = IntField(c, "rule_id");
    e.DurationSeconds = IntField(c, "seconds");
    const auto district = c.OptStr("district"), nuvrel = c.OptStr("nuvrel");
    // Naming either part asks for a suspension in one nuvrel, and then both must be there and not
    // empty. A district alone is refused rather than taken as a suspension everywhere.
    if (district || nuvrel) {
      if (!district || !nuvrel || district->empty() || nuvrel->empty()) {
        throw Refusal(400, "bad_request", "name the district and the nuvrel");
      }
      // Within one nuvrel, 0 seconds is indefinitely.
      if (e.DurationSeconds < 0) throw Refusal(400, "bad_request", "seconds must not be below 0");
      // The entry's action and place tell this from a full suspension. It is recorded in the log
      // and does not touch suspendedUntil, so it neither blocks a full suspension nor is blocked
      // by one.
      e.Action = "nuvrel_suspend";
      e.Place = *district + "/" + *nuvrel;
    } else {
      if (e.DurationSeconds <= 0) throw Refusal(400, "bad_request", "seconds must be above 0");
      // An account never suspended gets 0 here, which is not above the current time, and neither
      // is an end that has passed; both can be suspended. A running suspension has to be lifted
      // before a new length can be set.
      if (st.suspendedUntil[a.id] > now) throw Refusal(409, "already_suspended", "already suspended");
      // The request counts in seconds and the board's clock in milliseconds: 3600 seconds end at
      // now + 3600000.
      st.suspendedUntil[a.id] = now + e.DurationSeconds * 1000;
    }
  } else if (action == "unsuspend") {
    // Lifting a suspension that does not exist changes nothing, yet is still logged.
    st.suspendedUntil.erase(a.id);
  } else if (action == "ban") {
    e.RuleID = IntField(c, "rule_id");
    // The whole record is replaced, so banning a banned account restarts the time and takes the
    // new rule.
    a.ban = Ban{.banned = true, .bannedAt = now, .ruleId = e.RuleID};
    c.state.RevokeTokens(a.id);  // its sign-ins end at once
  } else if (action == "unban") {
    a.ban = Ban{};
  } else {
    // Thrown before the entry is logged, so an unknown action leaves no trace.
    throw Refusal(404, "not_found", "no such action");
  }
  return logged(c, e);
}

Answer setTrust(Call& c) {
  Account& a = target(c);
  a.trust = static_cast<int>(IntField(c, "level"));
  return logged(c, {.Action = "set_trust", .TargetUser = a.handle});
}

Answer appeals(Call& c) {
  const bool decided = c.Query("state") == "decided";
  return listAnswer("appeals", filtered(staffOf(c).appeals, [decided](const client::SysopAppeal& a) {
                      // Keeps the decided appeals when "state" is "decided" and the undecided ones
                      // for any other value or none. With the canned appeals, 601 is in the
                      // default list and 602 in the decided one.
                      return a.Decision.empty() != decided;
                    }));
}

Answer decideAppeal(Call& c) {
  auto& a = findIn(staffOf(c).appeals, c.ParamID("id"), &client::SysopAppeal::ID, "not_found");
  const std::string decision = c.Str("decision");
  oneOf(decision, {"upheld", "restored"}, "unknown decision");
  if (!a.Decision.empty()) throw Refusal(409, "already_decided", "the appeal is decided");
  // A decision is final: the check above refuses a second one with 409, because Decision is no
  // longer empty.
  a.Decision = decision;
  a.DecidedAt = At(c.state.NowMs());
  // The log gets "appeal_upheld" or "appeal_restored", with the post taken from the action
  // appealed against, which is post 4 for appeal 601.
  return logged(c, {.Action = "appeal_" + decision, .TargetPost = a.Action.TargetPost, .TargetUser = a.Appellant});
}

Answer setAgentsPosting(Call& c) {
  // An absent member becomes null, which fails the boolean test, so it gets the same 400 as a
  // value of the wrong type. The reference keeps the temporary alive until the function ends.
  const auto& v = c.Body().value("enabled", json());
  if (!v.is_boolean()) throw Refusal(400, "bad_request", "enabled must be a boolean");
  staffOf(c).agentsPosting = v.get<bool>();
  // The entry is made after the switch has changed, so a refused request is not logged. The answer
  // carries the new setting instead of the entry's number.
  logEntry(c, {.Action = "kill_switch"});
  return JsonAnswer(200, {{"enabled", c.state.staff.agentsPosting}});
}

Answer afterReviews(Call& c) {
  const bool closed = c.Query("state") == "closed";
  const auto& items = staffOf(c).afterReviews;
  // The two lists are complements: an item is kept when its being closed equals what was asked
  // for. Pending is counted over all items, so asking for the closed list still gives 2 on the
  // fresh canned content.
  client::AfterReviewList out{
      .Items = filtered(items, [closed](const client::AfterReview& a) { return (a.State == "closed") == closed; }),
      .Pending = std::ranges::count(items, std::string("pending"), &client::AfterReview::State)};
  return RecordAnswer(200, out);
}

Answer decideAfterReview(Call& c) {
  const std::string decision = c.Param("decision");
  // The decision is part of the path, so an unknown one is a 404, and it is refused before the
  // item is looked up.
  if (decision != "confirm" && decision != "reverse") throw Refusal(404, "not_found", "no such decision");
  auto& a = findIn(staffOf(c).afterReviews, c.ParamID("id"), &client::AfterReview::ID, "after_review_not_found");
  if (a.State == "closed") throw Refusal(409, "after_review_closed", "already decided");
  a.State = "closed";
  a.DecidedBy = c.me->handle;
  a.DecidedAt = At(c.state.NowMs());
  a.Note = c.OptStr("note").value_or("");
  client::AfterReviewResult out{.ID = a.ID, .State = a.State};
  // Confirming just closes the item: what the agent did stays in force and no log entry is made.
  if (decision == "reverse") {
    a.InForce = false;
    // The name of the reversal is the agent's action with "un" in front: "hide" gives "unhide" and
    // "suspend" gives "unsuspend". The entry's number goes to both the stored item and the answer.
    a.ReverseActionID = out.ActionID = logEntry(
        c, {.Action = "un" + a.Action.Action, .TargetPost = a.Action.TargetPost, .TargetUser = a.Action.TargetUser});
  }
  return RecordAnswer(200, out);
}

Answer slowMode(Call& c) {
  client::ModLogEntry e{.Action = "slow_mode", .DurationSeconds = IntField(c, "duration_seconds")};
  // Read so that the request is checked for it; the value itself is not kept.
  IntField(c, "interval_seconds");
  // The narrowest place wins: a thread, then a subnuvrel, then a district with its nuvrel. A
  // "thread_id" of 0 counts as not given, and with none of the first two the last pair is
  // required.
  if (const std::int64_t thread = optInt(c, "thread_id"); thread != 0) {
    e.ThreadID = FindThread(c.state, thread).ID;
  } else if (auto sub = c.OptStr("subnuvrel")) {
    e.Place = "s/" + *sub;
  } else {
    const std::string district = c.Str("district"), nuvrel = c.Str("nuvrel");
    FindDistrict(c.state, district);
    e.Place = district + "/" + nuvrel;
  }
  return logged(c, e);
}

Answer moveThread(Call& c) {
  client::Thread& t = FindThread(c.state, c.ParamID("id"));
  const std::string nuvrel = c.Str("nuvrel");
  const auto sub = c.OptStr("subnuvrel"), place = c.OptStr("place");
  // "nuvrel" must be in the body, but an empty one has its own meaning.
  if (nuvrel.empty()) {
    t.Nuvrel.reset();  // the district's general area
  } else {
    // The nuvrel is sought in the thread's own district, so a thread moves within its district and
    // a slug from another one is a 404.
    const auto& n = findIn(FindDistrict(c.state, t.District).Nuvrels, nuvrel, &client::Nuvrel::Slug, "not_found");
    t.Nuvrel = client::NuvrelRef{.Slug = n.Slug, .Title = n.Title};
  }
  // Absent, empty and filled differ here: absent keeps the present subnuvrel, empty takes the
  // thread out of it, and a slug sets a new one. The place below follows the same rule.
  if (sub) t.Subnuvrel = sub->empty() ? std::nullopt : std::optional(client::SubnuvrelRef{.Slug = *sub});
  if (place) t.Place = place->empty() ? std::nullopt : std::optional(client::PlaceRef{.Path = *place});
  return logged(c, {.Action = "move_thread", .ThreadID = t.ID});
}

Answer subnuvrelQueue(Call& c) {
  const std::string state = c.Query("state").value_or("pending");
  const auto& items = staffOf(c).subnuvrels;
  // Pending counts the whole queue whatever state was asked for; the items are those in exactly
  // that state, such as "live" or "removed" after a review.
  client::SubnuvrelQueue out{
      .Pending = std::ranges::count(items, std::string("pending"), &client::SubnuvrelQueueItem::State),
      .Items = filtered(items, [&state](const client::SubnuvrelQueueItem& i) { return i.State == state; })};
  return RecordAnswer(200, out);
}

// Finds the item by its current slug. The reference points into the stored queue, so the two
// handlers below change the item in place.
client::SubnuvrelQueueItem& queued(Call& c) {
  auto& items = staffOf(c).subnuvrels;
  const auto it = std::ranges::find(items, c.Param("slug"), [](const auto& i) { return i.Subnuvrel.Slug; });
  if (it == items.end()) throw Refusal(404, "not_found", "no such subnuvrel");
  return *it;
}

Answer reviewSubnuvrel(Call& c) {
  auto& item = queued(c);
  const std::string decision = c.Str("decision");
  oneOf(decision, {"confirm", "remove"}, "unknown decision");
  // "rule_id" is read for both decisions, so a confirmation has to send it too, though it may be 0
  // there; a removal needs one above 0.
  const std::int64_t rule = IntField(c, "rule_id");
  if (decision == "remove" && rule <= 0) throw Refusal(400, "bad_request", "name the rule");
  if (item.State != "pending") throw Refusal(409, "already_decided", "the subnuvrel is decided");
  // State says what became of the subnuvrel and Review how the decision went: confirming gives
  // "live" and "confirmed", removing gives "removed" for both.
  item.State = decision == "confirm" ? "live" : "removed";
  item.Review = decision == "confirm" ? "confirmed" : "removed";
  // Either decision ends the hold, since the item no longer waits for staff.
  item.Subnuvrel.Held = false;
  item.DecidedAt = At(c.state.NowMs());
  item.Note = c.OptStr("note").value_or("");
  return logged(c, {.Action = "subnuvrel_" + decision, .RuleID = rule, .Place = "s/" + item.Subnuvrel.Slug});
}

Answer updateSubnuvrel(Call& c) {
  auto& item = queued(c);
  client::Subnuvrel& s = item.Subnuvrel;
  if (auto slug = c.OptStr("slug")) {
    // The staff state can be read directly here because queued() has already seeded it.
    const auto& items = c.state.staff.subnuvrels;
    // Sending the slug the item already has is no conflict; without the first test the item would
    // collide with itself.
    if (*slug != s.Slug && std::ranges::any_of(items, [&](const auto& i) { return i.Subnuvrel.Slug == *slug; })) {
      throw Refusal(409, "subnuvrel_taken", "that name is taken");
    }
    // The slug is also the key in the path, so from now on the item is found under the new one.
    s.Slug = *slug;
  }
  if (auto steward = c.OptStr("steward")) s.Steward = *steward;
  if (auto nuvrel = c.OptStr("nuvrel")) {
    const auto& n = findIn(FindDistrict(c.state, s.District).Nuvrels, *nuvrel, &client::Nuvrel::Slug, "not_found");
    // The slug and the title are copied from one record, so they stay in step.
    s.Nuvrel = n.Slug;
    s.NuvrelTitle = n.Title;
  }
  if (auto title = c.OptStr("title")) s.Title = *title;
  if (auto blurb = c.OptStr("blurb")) s.Blurb = *blurb;
  // Logged after the changes, so the place carries the new slug if it was changed.
  logEntry(c, {.Action = "subnuvrel_update", .Place = "s/" + s.Slug});
  client::SubnuvrelDetail out;
  // Copies the stored subnuvrel into the base part of the answer; the members set below exist on
  // the detail alone.
  static_cast<client::Subnuvrel&>(out) = s;
  out.AgentPolicy = "open";
  out.CanManage = true;
  out.State = item.State;
  out.Review = item.Review;
  return RecordAnswer(200, out);
}

}  // namespace

void AddStaffRoutes(Router& r) {
  // Puts the common prefix and the role check on each route in one place, so a route added through
  // it cannot miss the check. Staff register as members because the role is tested inside the
  // wrapper.
  auto add = [&r](std::string method, std::string path, RouteFn fn) {
    r.Add(std::move(method), "/v1/sysop/" + path, Access::Member, staffOnly(std::move(fn)));
  };
  add("GET", "queue", queue);
  add("GET", "reviews/{id}", [](Call& c) {
    return RecordAnswer(200, findIn(staffOf(c).reviews, c.ParamID("id"), &client::ReviewDetail::ID, "not_found"));
  });
  add("GET", "posts/{id}", [](Call& c) {
    auto [t, p] = FindPost(c.state, c.ParamID("id"));
    return RecordAnswer(200, reviewPost(*t, *p));
  });
  add("POST", "reviews/{id}/decide", decideReview);
  add("POST", "users/{handle}/trust", setTrust);  // before the other actions on an account
  add("POST", "users/{handle}/{action}", userAction);
  add("GET", "appeals", appeals);
  add("POST", "appeals/{id}/decide", decideAppeal);
  add("GET", "agents-posting", [](Call& c) { return JsonAnswer(200, {{"enabled", staffOf(c).agentsPosting}}); });
  add("POST", "agents-posting", setAgentsPosting);
  add("GET", "after-reviews", afterReviews);
  add("POST", "after-reviews/{id}/{decision}", decideAfterReview);
  add("PUT", "slow-mode", slowMode);
  add("PUT", "threads/{id}/location", moveThread);
  add("GET", "subnuvrels/queue", subnuvrelQueue);
  add("POST", "subnuvrels/{slug}/review", reviewSubnuvrel);
  add("PATCH", "subnuvrels/{slug}", updateSubnuvrel);
}

}  // namespace nuvrel::testboard
