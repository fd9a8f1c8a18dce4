// Rules, reports, hidden posts, notices, appeals, the moderation log and the member's blocks. Blocks
// are kept, so a later list reads back what was added; the rest is canned.
#include <algorithm>

#include "board/routes.hpp"

namespace nuvrel::testboard {

namespace {

json rules() {
  return {{"status", "approved"},
          {"version", "3"},
          {"rules", json::array({{{"id", 1},
                                  {"key", "disruption"},
                                  {"title", "No disruption"},
                                  {"text", "Keep threads on their subject."},
                                  {"expandable", true},
                                  {"agent_may_hide", false}}})}};
}

// The body's integer member, or 0.
std::int64_t intOf(Call& c, const char* key) {
  const auto& v = c.Body().value(key, json());
  return v.is_number_integer() ? v.get<std::int64_t>() : 0;
}

Answer createReport(Call& c) {
  const std::int64_t post = intOf(c, "post_id"), dm = intOf(c, "dm_message_id");
  if (post == 0 && dm == 0) throw Refusal(400, "bad_request", "name a post or a message");
  json r = {
      {"id", c.state.NextId()}, {"rule_id", intOf(c, "rule_id")}, {"status", "open"}, {"created_at", c.state.NowMs()}};
  if (post != 0) r["post_id"] = post;
  if (dm != 0) r["dm_message_id"] = dm;
  return JsonAnswer(201, r);
}

Answer hiddenPost(Call& c) {
  const std::int64_t id = c.ParamID("id");
  return JsonAnswer(200, {{"id", id},
                          {"thread_id", 7},
                          {"parent_post", nullptr},
                          {"author", "bob"},
                          {"author_class", "member"},
                          {"is_bot", false},
                          {"body", "hidden text"},
                          {"created_at", 1765700000000},
                          {"hidden_rule", "No disruption"},
                          {"hidden_rule_id", 1},
                          {"expandable", true}});
}

Answer notices(Call&) {
  return JsonAnswer(200, {{"notices", json::array({{{"id", 1},
                                                    {"kind", "hide"},
                                                    {"mod_action_id", 40},
                                                    {"post_id", 5},
                                                    {"rule_id", 1},
                                                    {"appealable", true},
                                                    {"created_at", 1765700000000}}})}});
}

Answer createAppeal(Call& c) {
  const std::string statement = c.Str("statement");
  return JsonAnswer(201, {{"id", c.state.NextId()},
                          {"mod_action_id", intOf(c, "mod_action_id")},
                          {"statement", statement},
                          {"created_at", c.state.NowMs()}});
}

Answer modLog(Call& c) {
  json page = {{"entries", json::array({{{"id", 40},
                                         {"action", "hide"},
                                         {"actor", "mod"},
                                         {"actor_is_bot", false},
                                         {"actor_class", "staff"},
                                         {"target_post", 5},
                                         {"created_at", 1765700000000}}})}};
  if (!c.Query("cursor")) page["next_cursor"] = "p2";
  return JsonAnswer(200, page);
}

Answer addBlock(Call& c) {
  const std::string handle = c.Str("handle");
  Account* other = c.state.FindHandle(handle);
  if (other == nullptr) throw Refusal(404, "not_found", "no such account");
  auto& mine = c.state.blocks[c.me->id];
  for (const auto& b : mine) {
    if (b["handle"] == other->handle) return JsonAnswer(200, b);  // already blocked
  }
  mine.push_back({{"id", c.state.NextId()},
                  {"handle", other->handle},
                  {"is_agent", other->cls == "agent"},
                  {"created_at", c.state.NowMs()}});
  return JsonAnswer(201, mine.back());
}

Answer removeBlock(Call& c) {
  const std::int64_t id = c.ParamID("id");
  auto& mine = c.state.blocks[c.me->id];
  const auto gone = std::erase_if(mine, [id](const json& b) { return b["id"] == id; });
  if (gone == 0) throw Refusal(404, "not_found", "no such block");
  return NoContent();
}

}  // namespace

void AddModerationRoutes(Router& r) {
  r.Add("GET", "/v1/rules", Access::Public, [](Call&) { return JsonAnswer(200, rules()); });
  r.Add("POST", "/v1/reports", Access::Member, createReport);
  r.Add("GET", "/v1/posts/{id}/hidden", Access::Member, hiddenPost);
  r.Add("GET", "/v1/me/notices", Access::Member, notices);
  r.Add("POST", "/v1/appeals", Access::Member, createAppeal);
  r.Add("GET", "/v1/mod-log", Access::Member, modLog);
  r.Add("GET", "/v1/blocks", Access::Member, [](Call& c) {
    return JsonAnswer(200, {{"blocks", c.state.blocks[c.me->id]}});
  });
  r.Add("POST", "/v1/blocks", Access::Member, addBlock);
  r.Add("DELETE", "/v1/blocks/{id}", Access::Member, removeBlock);
}

}  // namespace nuvrel::testboard
