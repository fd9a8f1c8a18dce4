// The staff operations: the review queue and its decisions, actions on accounts, appeals, the
// agents-posting switch, after-reviews, slow mode, moving threads and the subnuvrel queue.
#include <fmt/format.h>

#include <algorithm>

#include "client/client.hpp"
#include "client/decode.hpp"
#include "client/json_codec.hpp"
#include "client/ops_body.hpp"
#include "client/records_staff.hpp"

namespace nuvrel::client {

namespace {

// The request bodies, mapped like the records: a key sent only in some cases is an optional (an
// optional that holds a value is sent, even when the value is empty) or left out when empty.

struct decideReviewBody {
  std::string Outcome;
  std::string Note;
  int64_t RuleID = 0;  // left out unless above 0
};
// One body serves both the plain and the scoped account actions, and each caller sets just the
// optionals its action needs. An unset optional sends no key, but one that holds 0 is still sent,
// so setting RuleID to 0 is not the same as leaving it alone.
struct userActionBody {
  std::string Note;
  std::optional<int64_t> RuleID;
  std::optional<int64_t> Seconds;
  std::optional<std::string> District;
  std::optional<std::string> Nuvrel;
  // This is a plain bool left out when empty, so the key appears only when the flag is true.
  bool RepeatOrganiser = false;
};
struct trustBody {
  int64_t Level = 0;
  std::string Note;
};
struct decisionBody {
  std::string Decision;
  std::string Note;
};
struct noteBody {
  std::string Note;
};
struct agentsPostingBody {
  bool Enabled = false;
  std::string Note;
};
// The target is one of three: a thread, a subnuvrel, or a district with its nuvrel.
// SysopSetSlowMode fills this struct by position, so the field order matters: swapping the two
// second counts would still compile and would send each under the other's key.
struct slowModeBody {
  int64_t IntervalSeconds = 0;
  int64_t DurationSeconds = 0;
  std::string Note;
  std::optional<int64_t> ThreadID;
  std::optional<std::string> Subnuvrel;
  std::optional<std::string> District;
  std::optional<std::string> Nuvrel;
};
// The three move calls fill this by position as nuvrel, subnuvrel, place, note. Subnuvrel and
// Place have the same type, so reordering them here would compile and send a place as a subnuvrel.
struct moveBody {
  std::string Nuvrel;
  std::optional<std::string> Subnuvrel;
  std::optional<std::string> Place;
  std::string Note;
};
// Unlike decideReviewBody, the rule id is mapped without OmitEmpty, so a 0 goes out as "rule_id":
// 0.
struct subnuvrelReviewBody {
  std::string Decision;
  int64_t RuleID = 0;
  std::string Note;
};
// An unset optional sends no key, while one holding an empty string sends the empty text. That
// lets a change tell "leave the blurb alone" from "make the blurb empty".
struct subnuvrelChangeBody {
  std::string Note;
  std::optional<std::string> Slug;
  std::optional<std::string> Steward;
  std::optional<std::string> Nuvrel;
  std::optional<std::string> Title;
  std::optional<std::string> Blurb;
};

// The answers that carry one value.
struct actionAnswer {
  int64_t ActionID = 0;  // 0 when the board names no log entry
};
// The false it starts with is no answer in itself; enabledOf looks at it only after the request
// has succeeded.
struct enabledAnswer {
  bool Enabled = false;
};

}  // namespace

// The tables stand outside the unnamed namespace because a specialisation of json::Fields must be
// declared in a namespace that encloses the template. A field without OmitEmpty is sent whatever
// it holds, so an empty outcome or note still reaches the board as an empty string.
template <>
inline constexpr auto json::Fields<decideReviewBody> = json::Table{
    json::Field{&decideReviewBody::Outcome, "outcome"},
    json::Field{&decideReviewBody::Note, "note"},
    json::Field{&decideReviewBody::RuleID, "rule_id", json::OmitEmpty},
};
template <>
inline constexpr auto json::Fields<userActionBody> = json::Table{
    json::Field{&userActionBody::Note, "note"},
    json::Field{&userActionBody::RuleID, "rule_id", json::OmitEmpty},
    json::Field{&userActionBody::Seconds, "seconds", json::OmitEmpty},
    json::Field{&userActionBody::District, "district", json::OmitEmpty},
    json::Field{&userActionBody::Nuvrel, "nuvrel", json::OmitEmpty},
    json::Field{&userActionBody::RepeatOrganiser, "repeat_organiser", json::OmitEmpty},
};
template <>
inline constexpr auto json::Fields<trustBody> = json::Table{
    json::Field{&trustBody::Level, "level"},
    json::Field{&trustBody::Note, "note"},
};
template <>
inline constexpr auto json::Fields<decisionBody> = json::Table{
    json::Field{&decisionBody::Decision, "decision"},
    json::Field{&decisionBody::Note, "note"},
};
template <>
inline constexpr auto json::Fields<noteBody> = json::Table{
    json::Field{&noteBody::Note, "note"},
};
template <>
inline constexpr auto json::Fields<agentsPostingBody> = json::Table{
    json::Field{&agentsPostingBody::Enabled, "enabled"},
    json::Field{&agentsPostingBody::Note, "note"},
};
template <>
inline constexpr auto json::Fields<slowModeBody> = json::Table{
    json::Field{&slowModeBody::IntervalSeconds, "interval_seconds"},
    json::Field{&slowModeBody::DurationSeconds, "duration_seconds"},
    json::Field{&slowModeBody::Note, "note"},
    json::Field{&slowModeBody::ThreadID, "thread_id", json::OmitEmpty},
    json::Field{&slowModeBody::Subnuvrel, "subnuvrel", json::OmitEmpty},
    json::Field{&slowModeBody::District, "district", json::OmitEmpty},
    json::Field{&slowModeBody::Nuvrel, "nuvrel", json::OmitEmpty},
};
template <>
inline constexpr auto json::Fields<moveBody> = json::Table{
    json::Field{&moveBody::Nuvrel, "nuvrel"},
    json::Field{&moveBody::Subnuvrel, "subnuvrel", json::OmitEmpty},
    json::Field{&moveBody::Place, "place", json::OmitEmpty},
    json::Field{&moveBody::Note, "note"},
};
template <>
inline constexpr auto json::Fields<subnuvrelReviewBody> = json::Table{
    json::Field{&subnuvrelReviewBody::Decision, "decision"},
    json::Field{&subnuvrelReviewBody::RuleID, "rule_id"},
    json::Field{&subnuvrelReviewBody::Note, "note"},
};
template <>
inline constexpr auto json::Fields<subnuvrelChangeBody> = json::Table{
    json::Field{&subnuvrelChangeBody::Note, "note"},
    json::Field{&subnuvrelChangeBody::Slug, "slug", json::OmitEmpty},
    json::Field{&subnuvrelChangeBody::Steward, "steward", json::OmitEmpty},
    json::Field{&subnuvrelChangeBody::Nuvrel, "nuvrel", json::OmitEmpty},
    json::Field{&subnuvrelChangeBody::Title, "title", json::OmitEmpty},
    json::Field{&subnuvrelChangeBody::Blurb, "blurb", json::OmitEmpty},
};
template <>
inline constexpr auto json::Fields<actionAnswer> = json::Table{
    json::Field{&actionAnswer::ActionID, "action_id"},
};
template <>
inline constexpr auto json::Fields<enabledAnswer> = json::Table{
    json::Field{&enabledAnswer::Enabled, "enabled"},
};

// Every body and answer struct above has one line here, placed after its table. A new one follows
// the same order: struct, table, codec line.
NUVREL_JSON_CODEC(decideReviewBody)
NUVREL_JSON_CODEC(userActionBody)
NUVREL_JSON_CODEC(trustBody)
NUVREL_JSON_CODEC(decisionBody)
NUVREL_JSON_CODEC(noteBody)
NUVREL_JSON_CODEC(agentsPostingBody)
NUVREL_JSON_CODEC(slowModeBody)
NUVREL_JSON_CODEC(moveBody)
NUVREL_JSON_CODEC(subnuvrelReviewBody)
NUVREL_JSON_CODEC(subnuvrelChangeBody)
NUVREL_JSON_CODEC(actionAnswer)
NUVREL_JSON_CODEC(enabledAnswer)

namespace {

// The prefix ends in a slash, so the formats below continue with "users/" or "threads/" and must
// not start with a slash of their own.
constexpr std::string_view sysop = "/v1/sysop/";

// The action is escaped like the handle because SysopUserAction and SysopSuspendScoped pass on
// what their caller gave; neither part can then add a segment to the path. Handle "ann" with
// action "trust" gives "/v1/sysop/users/ann/trust".
std::string userPath(std::string_view handle, std::string_view action) {
  return fmt::format("{}users/{}/{}", sysop, PathSegment(handle), PathSegment(action));
}

// ops_subnuvrels.cpp has a function with this same name and signature for the members' path. Both
// sit in unnamed namespaces, so they stay apart only as long as the two files are compiled
// separately.
std::string subnuvrelPath(std::string_view slug) { return fmt::format("{}subnuvrels/{}", sysop, PathSegment(slug)); }

std::string locationPath(int64_t threadID) { return fmt::format("{}threads/{}/location", sysop, threadID); }

// "state" with that value when asked, else no query at all.
Query stateQuery(bool asked, std::string_view value) {
  Query q;
  if (asked) q["state"] = {std::string(value)};
  return q;
}

// Sends the body and reads the action id of the answer.
template <class Body>
Result<int64_t> actionAnswerOf(Client& c, const Context& ctx, std::string_view method, const std::string& path,
                               const Body& body) {
  actionAnswer out;
  auto st = c.authedS(ctx, method, path, nullptr, json::Encode(body), Into(out));
  // A failed request returns here with its error, so an action id of 0 in a successful Result
  // means that the reply named none, not that the call failed.
  if (!st) return errors::Fail(st.error());
  return out.ActionID;
}

// The shared step of the account actions and the appeal decision: POST, then the action id.
template <class Body>
Result<int64_t> actionCall(Client& c, const Context& ctx, const std::string& path, const Body& body) {
  return actionAnswerOf(c, ctx, "POST", path, body);
}

// The status comes first because out still holds its default false after a failure. Callers have
// to keep the two apart as well: testing the Result itself tells whether the request succeeded,
// and only its value tells whether the switch is on.
Result<bool> enabledOf(const Result<int>& st, const enabledAnswer& out) {
  if (!st) return errors::Fail(st.error());
  return out.Enabled;
}

}  // namespace

Result<std::vector<ReviewSummary>> Client::SysopQueue(const Context& ctx) {
  std::vector<ReviewSummary> out;
  // The reply is an object, and the list is taken from its "reviews" member.
  return answer(authedS(ctx, "GET", "/v1/sysop/queue", nullptr, std::nullopt, IntoList(out, "reviews")), out);
}

Result<ReviewDetail> Client::SysopReview(const Context& ctx, int64_t reviewID) {
  ReviewDetail out;
  return answer(authedS(ctx, "GET", idPath("/v1/sysop/reviews/", reviewID), nullptr, std::nullopt, Into(out)), out);
}

Result<ReviewPost> Client::SysopPost(const Context& ctx, int64_t postID) {
  ReviewPost out;
  return answer(authedS(ctx, "GET", idPath("/v1/sysop/posts/", postID), nullptr, std::nullopt, Into(out)), out);
}

Result<DecisionResult> Client::SysopDecideReview(const Context& ctx, int64_t reviewID, std::string_view outcome,
                                                 int64_t ruleID, std::string_view note) {
  // A negative rule id is raised to 0, and a 0 is left out of the body: -3 sends no rule_id, 7
  // sends 7. The type is spelled out in std::max because the literal 0 is an int and the two
  // arguments would otherwise not agree on one type.
  auto body = json::Encode(decideReviewBody{std::string(outcome), std::string(note), std::max<int64_t>(ruleID, 0)});
  DecisionResult out;
  return answer(authedS(ctx, "POST", idPath("/v1/sysop/reviews/", reviewID) + "/decide", nullptr, body, Into(out)),
                out);
}

Result<int64_t> Client::SysopUserAction(const Context& ctx, std::string_view action, std::string_view handle,
                                        int64_t ruleID, int64_t seconds, std::string_view note) {
  userActionBody body;
  body.Note = note;
  // Only these two actions carry a rule, and only a suspension carries a length. Arguments that do
  // not belong to the action are dropped without an error: a ban with seconds 3600 sends the note
  // and the rule id alone. A rule id of 0 is still sent for both actions.
  if (action == "suspend" || action == "ban") body.RuleID = ruleID;
  if (action == "suspend") body.Seconds = seconds;
  return actionCall(*this, ctx, userPath(handle, action), body);
}

Result<int64_t> Client::SysopSuspendScoped(const Context& ctx, std::string_view action, std::string_view handle,
                                           std::string_view district, std::string_view nuvrel, int64_t ruleID,
                                           int64_t seconds, std::string_view note, bool repeatOrganiser) {
  userActionBody body;
  body.Note = note;
  body.RepeatOrganiser = repeatOrganiser;
  // For an action other than "suspend", the rule id and the seconds are ignored and neither key is
  // sent.
  if (action == "suspend") {
    body.RuleID = ruleID;
    body.Seconds = seconds;
  }
  // The scope goes out as a pair. As soon as one half is given the other is sent too, even when
  // empty: district "arts" alone sends "district": "arts" and "nuvrel": "". With both empty
  // neither key is sent, and the request carries no scope.
  if (!district.empty() || !nuvrel.empty()) {
    body.District = std::string(district);
    body.Nuvrel = std::string(nuvrel);
  }
  return actionCall(*this, ctx, userPath(handle, action), body);
}

Result<int64_t> Client::SysopSetTrust(const Context& ctx, std::string_view handle, int64_t level,
                                      std::string_view note) {
  // The level is passed on unchanged, with no range check on this side.
  return actionCall(*this, ctx, userPath(handle, "trust"), trustBody{level, std::string(note)});
}

Result<std::vector<SysopAppeal>> Client::SysopAppeals(const Context& ctx, bool decided) {
  // True asks for state=decided. False sends no state key at all, which leaves the choice of list
  // to the board.
  Query q = stateQuery(decided, "decided");
  std::vector<SysopAppeal> out;
  return answer(authedS(ctx, "GET", "/v1/sysop/appeals", &q, std::nullopt, IntoList(out, "appeals")), out);
}

Result<int64_t> Client::SysopDecideAppeal(const Context& ctx, int64_t appealID, std::string_view decision,
                                          std::string_view note) {
  // The decision travels in the body here, not in the path, so it is passed on as given, without
  // the check that SysopAfterReviewDecide makes.
  return actionCall(*this, ctx, idPath("/v1/sysop/appeals/", appealID) + "/decide",
                    decisionBody{std::string(decision), std::string(note)});
}

Result<bool> Client::SysopAgentsPosting(const Context& ctx) {
  enabledAnswer out;
  return enabledOf(authedS(ctx, "GET", "/v1/sysop/agents-posting", nullptr, std::nullopt, Into(out)), out);
}

Result<bool> Client::SetSysopAgentsPosting(const Context& ctx, bool enabled, std::string_view note) {
  enabledAnswer out;
  auto body = json::Encode(agentsPostingBody{enabled, std::string(note)});
  // The value returned is the one the board reports after the change, not the argument.
  return enabledOf(authedS(ctx, "POST", "/v1/sysop/agents-posting", nullptr, body, Into(out)), out);
}

Result<AfterReviewList> Client::SysopAfterReviews(const Context& ctx, bool closed) {
  Query q = stateQuery(closed, "closed");
  AfterReviewList out;
  return answer(authedS(ctx, "GET", "/v1/sysop/after-reviews", &q, std::nullopt, Into(out)), out);
}

Result<AfterReviewResult> Client::SysopAfterReviewDecide(const Context& ctx, int64_t itemID, std::string_view decision,
                                                         std::string_view note) {
  // The decision becomes the last path segment: nothing else may reach the board there.
  if (decision != "confirm" && decision != "reverse") return errors::Fail("decision must be confirm or reverse");
  // For item 42 and "confirm" this gives "/v1/sysop/after-reviews/42/confirm". The body then holds
  // only the note, since the path already carries the decision.
  auto path = fmt::format("{}/{}", idPath("/v1/sysop/after-reviews/", itemID), decision);
  AfterReviewResult out;
  return answer(authedS(ctx, "POST", path, nullptr, json::Encode(noteBody{std::string(note)}), Into(out)), out);
}

Result<int64_t> Client::SysopSetSlowMode(const Context& ctx, const SlowModeInput& in) {
  slowModeBody body{in.IntervalSeconds, in.DurationSeconds, in.Note, {}, {}, {}, {}};
  // The narrowest target wins and the others are dropped: with ThreadID 12 and Subnuvrel "jazz",
  // only thread_id 12 is sent. The test is against 0, so a negative id also counts as given.
  if (in.ThreadID != 0) {
    body.ThreadID = in.ThreadID;
  } else if (!in.Subnuvrel.empty()) {
    body.Subnuvrel = in.Subnuvrel;
  } else {
    // The last case sets both keys without looking at them. An input that names no target at all
    // therefore sends an empty district and an empty nuvrel.
    body.District = in.District;
    body.Nuvrel = in.Nuvrel;
  }
  return actionAnswerOf(*this, ctx, "PUT", "/v1/sysop/slow-mode", body);
}

Result<int64_t> Client::SysopMoveThread(const Context& ctx, int64_t threadID, std::string_view nuvrel,
                                        std::string_view note) {
  // With both optionals unset, the request names the new nuvrel and has neither a subnuvrel nor a
  // place key.
  return actionAnswerOf(*this, ctx, "PUT", locationPath(threadID),
                        moveBody{std::string(nuvrel), std::nullopt, std::nullopt, std::string(note)});
}

Result<int64_t> Client::SysopMoveThreadInto(const Context& ctx, int64_t threadID, std::string_view nuvrel,
                                            std::string_view subnuvrel, std::string_view note) {
  // The subnuvrel is wrapped whatever it holds, so an empty one is sent as an empty string. That
  // is a different request from SysopMoveThread, which leaves the key out.
  return actionAnswerOf(*this, ctx, "PUT", locationPath(threadID),
                        moveBody{std::string(nuvrel), std::string(subnuvrel), std::nullopt, std::string(note)});
}

Result<int64_t> Client::SysopMoveThreadPlace(const Context& ctx, int64_t threadID, std::string_view nuvrel,
                                             std::string_view place, std::string_view note) {
  // As with the subnuvrel above, an empty place is still sent. The subnuvrel key stays out, so a
  // single move never names both.
  return actionAnswerOf(*this, ctx, "PUT", locationPath(threadID),
                        moveBody{std::string(nuvrel), std::nullopt, std::string(place), std::string(note)});
}

Result<SubnuvrelQueue> Client::SysopSubnuvrelQueue(const Context& ctx, std::string_view state) {
  // An empty state sends no query key; other text is passed on as it stands.
  Query q = stateQuery(!state.empty(), state);
  SubnuvrelQueue out;
  return answer(authedS(ctx, "GET", "/v1/sysop/subnuvrels/queue", &q, std::nullopt, Into(out)), out);
}

Result<int64_t> Client::SysopReviewSubnuvrel(const Context& ctx, std::string_view slug, std::string_view decision,
                                             int64_t ruleID, std::string_view note) {
  // The rule id goes out as given. A negative one is not raised to 0 as it is in
  // SysopDecideReview.
  return actionAnswerOf(*this, ctx, "POST", subnuvrelPath(slug) + "/review",
                        subnuvrelReviewBody{std::string(decision), ruleID, std::string(note)});
}

Result<SubnuvrelDetail> Client::SysopUpdateSubnuvrel(const Context& ctx, std::string_view slug,
                                                     const SysopSubnuvrelChange& change) {
  // The path names the subnuvrel by the slug argument, while a new slug travels in the body as
  // change.Slug. The fields are filled by position, and the last five share one type, so their
  // order must match the struct.
  auto body = json::Encode(
      subnuvrelChangeBody{change.Note, change.Slug, change.Steward, change.Nuvrel, change.Title, change.Blurb});
  SubnuvrelDetail out;
  return answer(authedS(ctx, "PATCH", subnuvrelPath(slug), nullptr, body, Into(out)), out);
}

}  // namespace nuvrel::client
