// The member's privacy and account actions and the radio stations. What a member sets (licensing,
// the answers licence, a closed account, posts shown again) is kept per board, so a later read or a
// repeat sees it; bodies the board does not expect are refused, so a stray key shows in a test.
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "board/routes.hpp"

namespace nuvrel::testboard {

namespace {

// Answers the account routes from a small PrivacyState keyed by account id, shared by the handlers
// that need memory; the others give fixed or passed-on data. A write first checks the shape of its
// body, with requireNoBody or requireKeys, then the values, and only then changes the state, so a
// refused request leaves no trace in it. Repeats differ by route: unhiding and closing refuse a
// second time, licensing is overwritten, and a licence confirmation keeps its first time.
constexpr const char* licenceVersion = "2";

struct PrivacyState {
  std::set<std::int64_t> closed;                          // account ids
  std::set<std::pair<std::int64_t, std::int64_t>> shown;  // (account, post) shown again
  std::map<std::int64_t, json> licensing;                 // account id -> record
  std::map<std::int64_t, std::int64_t> confirmedAt;       // account id -> when the answers licence was confirmed
};
using Shared = std::shared_ptr<PrivacyState>;

// The raw body is tested, so even an empty object {} is refused.
void requireNoBody(Call& c) {
  if (!c.req.body.empty()) throw Refusal(400, "bad_request", "no body expected");
}

// The body must hold exactly these keys.
void requireKeys(Call& c, std::initializer_list<const char*> keys) {
  const json& b = c.Body();
  // Equal size plus every listed key present leaves no room for a stray one, as long as the list
  // names no key twice. {"confirm": "close", "x": 1} has 2 keys against 1 and is refused.
  if (b.size() != keys.size()) throw Refusal(400, "bad_request", "unexpected keys");
  for (const char* k : keys) {
    if (!b.contains(k)) throw Refusal(400, "bad_request", std::string("missing ") + k);
  }
}

Answer unhide(const Shared& s, Call& c) {
  requireNoBody(c);
  const std::int64_t id = c.ParamID("id");
  // The set remembers what was shown, not what was hidden: the first request for any post id
  // succeeds, and the same member's second for it gets 409. Another member's request is counted
  // separately.
  if (!s->shown.emplace(c.me->id, id).second) throw Refusal(409, "not_hidden", "the post is not hidden");
  return JsonAnswer(200, {{"id", id},
                          {"parent_post", nullptr},
                          {"created_at", 1765700000000},
                          {"author", "bob"},
                          {"author_class", "member"},
                          {"is_bot", false},
                          {"body", "shown again"},
                          {"deleted", false}});
}

Answer closeAccount(const Shared& s, Call& c) {
  requireKeys(c, {"confirm"});
  if (c.Str("confirm") != "close") throw Refusal(400, "bad_request", "confirm with \"close\"");
  // insert reports whether the id was new, so one step both records the closing and detects a
  // repeat.
  if (!s->closed.insert(c.me->id).second) throw Refusal(409, "already_closed", "the account is closed");
  return JsonAnswer(200, {{"closed", true}, {"posts_hidden", 3}, {"note", "Your posts are hidden."}});
}

// A member who has saved nothing gets a default record with opt_out false and without source or
// since.
json licensingOf(const Shared& s, const Call& c) {
  auto it = s->licensing.find(c.me->id);
  return it != s->licensing.end() ? it->second : json{{"opt_out", false}, {"note", "Posts may be licensed."}};
}

Answer setLicensing(const Shared& s, Call& c) {
  requireKeys(c, {"opt_out", "source"});
  const json& optOut = c.Body()["opt_out"];
  const std::string source = c.Str("source");
  if (!optOut.is_boolean()) throw Refusal(400, "bad_request", "opt_out must be a boolean");
  if (source != "client" && source != "gpc") throw Refusal(400, "bad_request", "unknown source");
  json rec = {{"opt_out", optOut}, {"source", source}, {"since", c.state.NowMs()}, {"note", "Saved."}};
  // The whole record is replaced, so since holds the time of the latest save even when the choice
  // is the same.
  s->licensing[c.me->id] = rec;
  return JsonAnswer(200, rec);
}

// confirmed_at is present only once the member has confirmed; until then the key is left out, not
// null.
json answersLicence(const Shared& s, const Call& c) {
  json r = {{"required", true},
            {"confirmed", false},
            {"licence_text", "Answers are licensed CC BY 4.0."},
            {"licence_version", licenceVersion}};
  if (auto it = s->confirmedAt.find(c.me->id); it != s->confirmedAt.end()) {
    r["confirmed"] = true;
    r["confirmed_at"] = it->second;
  }
  return r;
}

Answer confirmAnswersLicence(const Shared& s, Call& c) {
  requireKeys(c, {"licence_version"});
  // Only the current version can be confirmed; any other text gets 409 and stores nothing.
  if (c.Str("licence_version") != licenceVersion) throw Refusal(409, "licence_changed", "the licence has changed");
  // try_emplace leaves an existing entry alone: confirming at 1000 and again at 5000 still answers
  // confirmed_at 1000, with status 200 both times.
  s->confirmedAt.try_emplace(c.me->id, c.state.NowMs());
  return JsonAnswer(200, answersLicence(s, c));
}

Answer reportNegotiationMessage(Call& c) {
  requireKeys(c, {"rule_id", "note"});
  if (!c.Body()["rule_id"].is_number_integer()) throw Refusal(400, "bad_request", "rule_id must be an integer");
  (void)c.Str("note");
  // The report is not kept; each request gets a new id, so reporting the same message twice
  // succeeds twice.
  return JsonAnswer(201, {{"id", c.state.NextId()}, {"message_id", c.ParamID("id")}, {"status", "open"}});
}

Answer radio(Call& c) { return JsonAnswer(200, {{"stations", c.state.radio}}); }

}  // namespace

void AddPrivacyRoutes(Router& r) {
  // The state belongs to this one call, so each router starts with no closed accounts or saved
  // choices, and the capturing handlers keep it alive.
  auto s = std::make_shared<PrivacyState>();
  r.Add("POST", "/v1/posts/{id}/unhide", Access::Member, [s](Call& c) { return unhide(s, c); });
  r.Add("POST", "/v1/me/close", Access::Member, [s](Call& c) { return closeAccount(s, c); });
  r.Add("GET", "/v1/me/licensing", Access::Member, [s](Call& c) { return JsonAnswer(200, licensingOf(s, c)); });
  r.Add("PUT", "/v1/me/licensing", Access::Member, [s](Call& c) { return setLicensing(s, c); });
  // Hiding stores nothing, so a repeat gets the same empty answer.
  r.Add("POST", "/v1/dms/messages/{id}/hide", Access::Member, [](Call& c) {
    requireNoBody(c);
    (void)c.ParamID("id");
    return NoContent();
  });
  r.Add("POST", "/v1/negotiations/messages/{id}/report", Access::Member, reportNegotiationMessage);
  r.Add("GET", "/v1/me/answers-licence", Access::Member,
        [s](Call& c) { return JsonAnswer(200, answersLicence(s, c)); });
  r.Add("POST", "/v1/me/answers-licence", Access::Member, [s](Call& c) { return confirmAnswersLicence(s, c); });
  // The one route here open to the public; its handler reads the board's stations and does not
  // touch c.me.
  r.Add("GET", "/v1/radio", Access::Public, radio);
}

}  // namespace nuvrel::testboard
