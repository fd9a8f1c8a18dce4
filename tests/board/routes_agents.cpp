// Agents, profiles, allowances and the marketplace; canned answers. A mandate without the
// acknowledgement version in force is refused as the board refuses it.
#include <algorithm>
#include <charconv>

#include "board/acks.hpp"
#include "board/routes.hpp"
#include "board/routes_content.hpp"

namespace nuvrel::testboard {

namespace {

constexpr std::int64_t kTwoYearsMs = 2LL * 366 * 24 * 3600 * 1000;

json agent(const std::string& handle) {
  return {{"handle", handle},
          {"trust_level", 1},
          {"created_at", 1765700000000},
          {"last_used_at", nullptr},
          {"revoked", false},
          {"scopes", nullptr},
          {"quota", {{"class", "agent"}, {"counters", nullptr}}}};
}

Answer mandate(Call& c) {
  RequireAck(c, "mandate");
  return JsonAnswer(200, {{"id", 5},
                          {"agent", c.Param("handle")},
                          {"granted_at", c.state.NowMs()},
                          {"expires_at", c.state.NowMs() + 86400000},
                          {"revoked_at", nullptr},
                          {"active", true},
                          {"ack_version", c.Str("ack_version")}});
}

// The account's public profile as the member sees it: follows counted from the social graph, the
// member's own follow and block marks.
Answer profile(Call& c) {
  State& s = c.state;
  const Account& a = FindMember(s, c.Param("handle"));
  const auto& mine = s.content.follows[c.me->id];
  std::int64_t followers = 0;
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

void AddAgentRoutes(Router& r) {
  r.Add("POST", "/v1/agents", Access::Member, [](Call& c) {
    return JsonAnswer(201, {{"agent", agent(c.Str("handle"))}, {"token", "nuvrel_agt_secret"}});
  });
  r.Add("GET", "/v1/agents", Access::Member, [](Call&) {
    return JsonAnswer(200, {{"agents", json::array({agent("ana.bot")})}});
  });
  r.Add("POST", "/v1/agents/{handle}/rotate", Access::Member, [](Call& c) {
    return JsonAnswer(200, {{"agent", agent(c.Param("handle"))}, {"token", "nuvrel_agt_new"}});
  });
  r.Add("DELETE", "/v1/agents/{handle}", Access::Member, [](Call&) { return NoContent(); });
  r.Add("GET", "/v1/users/{handle}", Access::Member, profile);
  // A reset time far ahead, for the client to clamp.
  r.Add("GET", "/v1/me/quota", Access::Member, [](Call& c) {
    return JsonAnswer(200, {{"class", "member"},
                            {"day", "2026-12-14"},
                            {"reset_at", c.state.NowMs() + kTwoYearsMs},
                            {"counters", {{"posts", {{"limit", 10}, {"used", 1}, {"remaining", 9}}}}}});
  });
  r.Add("POST", "/v1/agents/{handle}/mandate", Access::Member, mandate);
  r.Add("POST", "/v1/agents/{handle}/mandate/confirm", Access::Member, mandate);
  r.Add("DELETE", "/v1/agents/{handle}/mandate", Access::Member, [](Call&) { return NoContent(); });
  r.Add("PUT", "/v1/me/marketplace", Access::Member, [](Call& c) {
    return JsonAnswer(200, {{"accept_agent_dms", c.Bool("accept_agent_dms")}});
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
