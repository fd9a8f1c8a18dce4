// Agents, profiles, allowances and the marketplace; canned answers. A mandate without the
// acknowledgement version in force is refused as the board refuses it.
#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/build_settings.hpp"
#include "board/acks.hpp"
#include "board/routes.hpp"
#include "board/signin.hpp"
#include "board/routes_content.hpp"

namespace nuvrel::testboard {

namespace {

// The span is 732 days in milliseconds. The 2LL makes the whole product 64-bit; in 32-bit int
// arithmetic it would overflow, as 63,244,800,000 exceeds the int range.
constexpr std::int64_t kTwoYearsMs = 2LL * 366 * 24 * 3600 * 1000;

// Builds the one JSON shape of an agent that the create, list and rotate answers share. Fields
// without a value are treated in two ways: last_used_at is sent as null when it is not above zero,
// while bio and revoked_at are left out altogether.
json agentJson(const AgentRec& a) {
  json counters = json::object();
  // The posts counter appears once there is a limit or some use, otherwise counters stays an empty
  // object. The remainder stops at zero, so a limit of 5 with 7 used reports 0, not -2.
  if (a.postsLimit > 0 || a.postsUsed > 0) {
    counters["posts"] = {{"limit", a.postsLimit}, {"used", a.postsUsed},
                         {"remaining", std::max<std::int64_t>(a.postsLimit - a.postsUsed, 0)}};
  }
  json j = {{"handle", a.handle},
            {"trust_level", a.trust},
            {"created_at", a.createdAt},
            {"last_used_at", a.lastUsedAt > 0 ? json(a.lastUsedAt) : json()},
            {"revoked", a.revoked},
            {"scopes", nullptr},
            {"quota", {{"class", "agent"}, {"counters", counters}}},
            {"marketplace_mandate", a.mandate.is_null() ? json{{"active", false}} : a.mandate}};
  if (!a.bio.empty()) j["bio"] = a.bio;
  if (a.revokedAt > 0) j["revoked_at"] = a.revokedAt;
  return j;
}

// A new token of the board's agent-token form: the prefix and 43 letters and digits.
std::string newAgentToken() {
  static constexpr std::string_view abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out(settings::AgentTokenPrefix);
  // Each random byte picks a character; the slight bias does not matter here.
  const std::string hex = RandomHex(43);
  // Two hex digits make one byte, 0 to 255, reduced modulo the 62 characters: "ff" is 255, 255 %
  // 62 is 7, which picks H. As 256 is 4 times 62 plus 8, the first eight characters come up
  // slightly more often than the rest.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += abc[static_cast<size_t>(std::stoi(hex.substr(i, 2), nullptr, 16)) % abc.size()];
  }
  return out;
}

// Reads a whole number from the "agents" section of the board document. A missing section, one
// that is not an object and a missing key all give 0, so each caller decides what 0 means:
// createAgent takes it as no limit, heldSlots as no hold time.
std::int64_t boardAgentRule(const State& s, const char* key) {
  const auto a = s.board.find("agents");
  if (a == s.board.end() || !a->is_object()) return 0;
  return a->value(key, std::int64_t{0});
}

// The sponsor's agents that take up a slot: live ones, and revoked ones still within the hold.
std::int64_t heldSlots(const State& s, const std::vector<AgentRec>& as) {
  // The rule is in seconds and the clock in milliseconds. With a hold of 60, an agent revoked at
  // 1,000,000 keeps its slot while the clock is below 1,060,000 and frees it at exactly that
  // value. A revoked agent with no revocation time holds its slot for good.
  const std::int64_t hold = boardAgentRule(s, "revoked_slot_hold_seconds") * 1000;
  return std::ranges::count_if(as, [&](const AgentRec& a) {
    return !a.revoked || a.revokedAt <= 0 || a.revokedAt + hold > s.NowMs();
  });
}

// Finds the path's agent among the signed-in member's own, ignoring case. Another sponsor's agent
// is answered with the same 404 as a handle that does not exist. The result refers to the stored
// record, so changes through it last, but it must not be kept across an addition to that list.
AgentRec& mine(Call& c) {
  const std::string& handle = c.Param("handle");
  for (AgentRec& a : c.state.agents[c.me->id]) {
    if (Lower(a.handle) == Lower(handle)) return a;
  }
  throw Refusal(404, "not_found", "no such agent");
}

// Checks run from the handle's shape to its suffix, the sponsor's limit and finally whether the
// handle is free. AddAccount comes last because it changes the state: a request refused earlier
// leaves no account behind, and the agent record is added only once the account exists.
Answer createAgent(Call& c) {
  State& s = c.state;
  const std::string handle = c.Str("handle");
  const std::string bio = c.Str("bio");
  // An agent's handle keeps the board's own handle limits, the ones its document gives the clients.
  const int shortest = BoardLimit(s, "handle_min", 3), longest = BoardLimit(s, "handle_max", 24);
  const auto size = static_cast<int>(handle.size());
  // The length is counted in bytes and includes any required suffix. The cast to unsigned char is
  // needed because std::isalnum is undefined for negative char values, which bytes outside ASCII
  // can give.
  const bool shaped = size >= shortest && size <= longest && std::ranges::all_of(handle, [](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '-' || ch == '_';
  });
  if (!shaped) {
    throw Refusal(400, "bad_handle", "handle must be " + std::to_string(shortest) + " to " + std::to_string(longest) +
                                         " letters, digits, hyphens or underscores");
  }
  const auto agentsRule = s.board.find("agents");
  // Without a suffix in the board document the string is empty and the next check is skipped.
  const std::string suffix =
      agentsRule != s.board.end() && agentsRule->is_object() ? agentsRule->value("handle_suffix", "") : "";
  if (!suffix.empty() && !Lower(handle).ends_with(Lower(suffix))) {
    throw Refusal(400, "bad_handle", "an agent's handle must end with " + suffix);
  }
  auto& as = s.agents[c.me->id];
  const std::int64_t max = boardAgentRule(s, "max_per_sponsor");
  // Slots are counted rather than list entries, so a recently revoked agent can still block a new
  // one. With a maximum of 3, two live agents and one revoked within the hold are refused; once
  // the hold has passed, the count is 2 and the request goes on.
  if (max > 0 && heldSlots(s, as) >= max) throw Refusal(409, "agent_limit", "you sponsor as many agents as you may");
  Account* acc = s.AddAccount(handle);
  if (acc == nullptr) throw Refusal(409, "handle_taken", "that handle is taken");
  acc->cls = "agent";
  acc->bio = bio;
  acc->sponsor = c.me->handle;
  AgentRec a{.handle = handle, .bio = bio, .createdAt = s.NowMs()};
  as.push_back(a);
  return JsonAnswer(201, {{"agent", agentJson(a)}, {"token", newAgentToken()}});
}

// Answers with a fresh token and leaves the agent record as it was. The token exists only in the
// answer; neither this handler nor createAgent writes it to the state.
Answer rotateAgent(Call& c) {
  AgentRec& a = mine(c);
  if (a.revoked) throw Refusal(409, "agent_revoked", "a revoked agent's token cannot be replaced");
  return JsonAnswer(200, {{"agent", agentJson(a)}, {"token", newAgentToken()}});
}

Answer revokeAgent(Call& c) {
  AgentRec& a = mine(c);
  // Only the first revocation sets the time. Repeating the request still gets an empty success,
  // but does not restart the slot hold that heldSlots measures from revokedAt.
  if (!a.revoked) {
    a.revoked = true;
    a.revokedAt = c.state.NowMs();
    // The agent also exists as an account, and profile reads the revoked mark from there, so both
    // records have to change together.
    if (Account* acc = c.state.FindHandle(a.handle)) acc->revoked = true;
  }
  return NoContent();
}

Answer endMandate(Call& c) {
  AgentRec& a = mine(c);
  // The is_object test must come first, since value() throws on the null that stands for no
  // mandate. A mandate that is neither active nor paused is left alone, which keeps its earlier
  // revoked_at.
  if (a.mandate.is_object() && (a.mandate.value("active", false) || a.mandate.value("paused", false))) {
    a.mandate["active"] = false;
    a.mandate["paused"] = false;
    a.mandate["revoked_at"] = c.state.NowMs();
  }
  return NoContent();
}

// The member's day: their own posts, their agents (slots held of the most they may sponsor) and
// their agents' posts together. A reset time far ahead, for the client to clamp.
Answer quota(Call& c) {
  // The limits for agents and agent posts come from the board document, while the member's own
  // posts are a fixed 1 of 10. Posts of revoked agents stay in the sum, because the loop takes the
  // sponsor's whole list.
  State& s = c.state;
  const auto& as = s.agents[c.me->id];
  std::int64_t agentPosts = 0;
  for (const AgentRec& a : as) agentPosts += a.postsUsed;
  auto counter = [](std::int64_t limit, std::int64_t used) {
    return json{{"limit", limit}, {"used", used}, {"remaining", std::max<std::int64_t>(limit - used, 0)}};
  };
  return JsonAnswer(200, {{"class", c.me->cls == "agent" ? "AGENT" : "HUMAN"},
                          {"day", "2026-12-14"},
                          {"reset_at", s.NowMs() + kTwoYearsMs},
                          {"counters",
                           {{"posts", counter(10, 1)},
                            {"agents", counter(boardAgentRule(s, "max_per_sponsor"), heldSlots(s, as))},
                            {"agent_posts", counter(boardAgentRule(s, "sponsor_posts_per_day"), agentPosts)}}}});
}

// A grant, or the confirmation of a paused mandate under the text now in force.
Answer mandate(Call& c) {
  // The acknowledgement is checked before anything is built or stored, so a refusal leaves the
  // agent's mandate unchanged.
  RequireAck(c, "mandate");
  // Granting and confirming both replace the whole mandate, so a paused mark or an old revoked_at
  // does not survive. It expires 86,400,000 ms, or 24 hours, after the grant.
  const json m = {{"id", 5},
                  {"agent", c.Param("handle")},
                  {"granted_at", c.state.NowMs()},
                  {"expires_at", c.state.NowMs() + 86400000},
                  {"revoked_at", nullptr},
                  {"active", true},
                  {"ack_version", c.Str("ack_version")}};
  for (AgentRec& a : c.state.agents[c.me->id]) {
    if (Lower(a.handle) == Lower(c.Param("handle"))) a.mandate = m;
  }
  return JsonAnswer(200, m);
}

// The account's public profile as the member sees it: follows counted from the social graph, the
// member's own follow and block marks.
Answer profile(Call& c) {
  State& s = c.state;
  const Account& a = FindMember(s, c.Param("handle"));
  const auto& mine = s.content.follows[c.me->id];
  std::int64_t followers = 0;
  // Each member's followed accounts are kept under that member's id, so followers can only be
  // counted by going through all members, whereas following_count is the size of one entry.
  for (const auto& [who, followed] : s.content.follows) followers += followed.contains(a.id) ? 1 : 0;
  const auto& blocked = s.blocks[c.me->id];
  json j = {{"handle", a.handle},
            {"class", a.cls},
            {"is_bot", a.cls == "agent"},
            {"created_at", a.createdAt != 0 ? a.createdAt : 1765700000000},
            {"following", mine.contains(a.id)},
            {"follower_count", followers},
            {"following_count", s.content.follows[a.id].size()},
            {"blocked", std::ranges::any_of(blocked, [&](const json& b) { return b["handle"] == a.handle; })}};
  if (!a.bio.empty()) j["bio"] = a.bio;
  if (!a.sponsor.empty()) j["sponsor"] = a.sponsor;
  if (a.revoked) j["revoked"] = true;
  if (!a.standing.is_null()) j["standing"] = a.standing;
  return JsonAnswer(200, j);
}

// Gives no value when the parameter is absent, which differs from a bound of 0. The number must
// fill the whole text: "12.5" stops at the point and is refused, as are "", "-1" and a number too
// large for 64 bits.
std::optional<std::int64_t> price(Call& c, const char* key) {
  const auto v = c.Query(key);
  if (!v) return std::nullopt;
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  if (ec != std::errc() || end != v->data() + v->size() || n < 0) {
    throw Refusal(400, "bad_request", std::string(key) + " must be a whole number");
  }
  return n;
}

// Listings in the district (and nuvrel) with the status asked for ("any" or none: every one),
// narrowed by a price range in one currency (USD unless named) and by words of the title.
Answer searchListings(Call& c) {
  const std::string district = c.Query("district").value_or(""), status = c.Query("status").value_or("");
  const std::string q = Lower(c.Query("q").value_or(""));
  const auto lo = price(c, "min_price"), hi = price(c, "max_price");
  const std::string cur = c.Query("currency").value_or("USD");
  return RecordAnswer(200, ThreadList(c, [&](const client::Thread& t) {
    if (!t.Listing || (!district.empty() && t.District != district)) return false;
    if (!status.empty() && status != "any" && t.Listing->Status != status) return false;
    if (!q.empty() && Lower(t.Title).find(q) == std::string::npos) return false;
    // Without a price bound the currency plays no part and listings without a price stay in. With
    // either bound, only fixed amounts in the chosen currency can match, and both ends are
    // inclusive: 100 to 200 keeps a price of 200.
    if (!lo && !hi) return true;
    const auto& p = t.Listing->Price;
    if (!p || p->Kind != "amount" || !p->Amount || p->Currency != cur) return false;
    return (!lo || *p->Amount >= *lo) && (!hi || *p->Amount <= *hi);
  }));
}

// The author, or the member an agent posted the listing for, sets its status.
Answer setListingStatus(Call& c) {
  client::Thread& t = FindThread(c.state, c.ParamID("id"));
  if (!t.Listing) throw Refusal(404, "not_found", "this thread is not a listing");
  // An agent's listing names the member it was posted for in OnBehalfOf, so that member may change
  // the status although the author is the agent.
  const bool sponsor = t.OnBehalfOf && Lower(t.OnBehalfOf->Handle) == Lower(c.me->handle);
  if (Lower(t.Author) != Lower(c.me->handle) && !sponsor) {
    throw Refusal(403, "forbidden", "only the lister can change the status");
  }
  const std::string status = c.Str("status");
  if (status != "available" && status != "pending" && status != "sold" && status != "withdrawn") {
    throw Refusal(400, "bad_request", "unknown listing status");
  }
  t.Listing->Status = status;
  t.Listing->StatusChangedAt = At(c.state.NowMs());
  return RecordAnswer(200, *t.Listing);
}

}  // namespace

// Handlers that work on the member's own data use c.me without a null check, so their routes have
// to stay behind Access::Member.
void AddAgentRoutes(Router& r) {
  r.Add("POST", "/v1/agents", Access::Member, createAgent);
  r.Add("GET", "/v1/agents", Access::Member, [](Call& c) {
    json list = json::array();
    for (const AgentRec& a : c.state.agents[c.me->id]) list.push_back(agentJson(a));
    return JsonAnswer(200, {{"agents", list}});
  });
  r.Add("POST", "/v1/agents/{handle}/rotate", Access::Member, rotateAgent);
  r.Add("DELETE", "/v1/agents/{handle}", Access::Member, revokeAgent);
  r.Add("GET", "/v1/users/{handle}", Access::Member, profile);
  r.Add("GET", "/v1/me/quota", Access::Member, quota);
  r.Add("POST", "/v1/agents/{handle}/mandate", Access::Member, mandate);
  // Confirming shares the grant's handler, so it needs the current acknowledgement too and starts
  // a new 24 hours.
  r.Add("POST", "/v1/agents/{handle}/mandate/confirm", Access::Member, mandate);
  r.Add("DELETE", "/v1/agents/{handle}/mandate", Access::Member, endMandate);
  r.Add("PUT", "/v1/me/marketplace", Access::Member, [](Call& c) {
    c.me->acceptAgentDMs = c.Bool("accept_agent_dms");
    return JsonAnswer(200, {{"accept_agent_dms", c.me->acceptAgentDMs}});
  });
  r.Add("GET", "/v1/marketplace/listings", Access::Member, searchListings);
  r.Add("PUT", "/v1/threads/{id}/listing/status", Access::Member, setListingStatus);
  r.Add("GET", "/v1/marketplace/ack", Access::Member, [](Call& c) {
    json out = {{"status", "live"}};
    for (const char* kind : {"listing", "reply", "mandate"}) {
      const AckInForce a = AckOf(c.state, kind);
      out[kind] = {{"kind", kind}, {"text", a.text}, {"agree", a.agree}, {"version", a.version}};
    }
    return JsonAnswer(200, out);
  });
}

}  // namespace nuvrel::testboard
