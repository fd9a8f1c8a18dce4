// Agents, profiles, allowances and the marketplace; canned answers. A mandate without the
// acknowledgement version in force is refused as the board refuses it.
#include <algorithm>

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
  r.Add("GET", "/v1/marketplace/listings", Access::Member, [](Call&) {
    return JsonAnswer(200, {{"threads", json::array()}});
  });
  r.Add("PUT", "/v1/threads/{id}/listing/status", Access::Member, [](Call& c) {
    return JsonAnswer(200, {{"status", c.Str("status")}, {"expires_at", 0}});
  });
  r.Add("GET", "/v1/marketplace/ack", Access::Member, [](Call&) {
    const json text = {{"kind", "listing"}, {"text", kAckText}, {"agree", kAckAgree}, {"version", kAckVersion}};
    return JsonAnswer(200, {{"status", "live"}, {"listing", text}, {"reply", text}, {"mandate", text}});
  });
}

}  // namespace nuvrel::testboard
