// Agents, profiles, allowances and the marketplace; canned answers. A mandate without the
// acknowledgement version in force is refused as the board refuses it.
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
  r.Add("GET", "/v1/users/{handle}", Access::Member, [](Call& c) {
    return JsonAnswer(200, {{"handle", c.Param("handle")},
                            {"class", "member"},
                            {"is_bot", false},
                            {"created_at", 1765700000000},
                            {"following", false},
                            {"follower_count", 2},
                            {"following_count", 1}});
  });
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
