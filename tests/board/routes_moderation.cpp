// Rules, reports, hidden posts, notices, appeals, the moderation log and the member's blocks. Blocks
// are kept, so a later list reads back what was added; the rest is canned.
#include <algorithm>

#include "board/routes.hpp"
#include "board/routes_content.hpp"

namespace nuvrel::testboard {

namespace {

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

// The text of a post the board does not hold: a fixed answer for the client's own tests.
Answer cannedHidden(std::int64_t id) {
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

bool holdsPost(State& s, std::int64_t id) {
  for (const auto& [tid, t] : s.content.threads) {
    if (std::ranges::find(t.Posts, id, &client::Post::ID) != t.Posts.end()) return true;
  }
  return false;
}

// A hidden post's text: for anyone when its rule lets it be opened, else for its author only.
Answer hiddenPost(Call& c) {
  const std::int64_t id = c.ParamID("id");
  if (!holdsPost(c.state, id)) return cannedHidden(id);
  const auto [t, p] = FindPost(c.state, id);
  if (!p->Hidden()) throw Refusal(404, "not_found", "that post is not hidden");
  const bool own = Lower(p->Author) == Lower(c.me->handle);
  if (!p->Expandable.value_or(false) && !own) throw Refusal(403, "not_expandable", "this post cannot be shown");
  json h = {{"id", p->ID},
            {"thread_id", t->ID},
            {"parent_post", p->ParentPost ? json(*p->ParentPost) : json(nullptr)},
            {"author", p->Author},
            {"author_class", p->AuthorClass},
            {"is_bot", p->IsBot},
            {"body", p->Body},
            {"created_at", Ms(p->CreatedAt)},
            {"hidden_rule", *p->HiddenRule},
            {"hidden_rule_id", p->HiddenRuleID},
            {"expandable", p->Expandable.value_or(false)}};
  if (p->EditedAt) h["edited_at"] = Ms(*p->EditedAt);
  return JsonAnswer(200, h);
}

// A fixed notice (action 40 on post 5), then a "hide" notice for every hidden post of the member,
// whose action id is the post's id, then the seeded and added ones.
Answer notices(Call& c) {
  json list = json::array({{{"id", 1},
                            {"kind", "hide"},
                            {"mod_action_id", 40},
                            {"post_id", 5},
                            {"rule_id", 1},
                            {"appealable", true},
                            {"created_at", 1765700000000}}});
  // Where the board holds that post, the notice names its thread as the service does.
  if (holdsPost(c.state, 5)) list[0]["thread_id"] = FindPost(c.state, 5).first->ID;
  if (auto a = c.state.appeals.find(40); a != c.state.appeals.end()) {
    list[0]["appeal"] = {{"id", a->second.id}, {"created_at", a->second.createdAt}};
  }
  for (const auto& [tid, t] : c.state.content.threads) {
    for (const auto& p : t.Posts) {
      if (!p.Hidden() || Lower(p.Author) != Lower(c.me->handle)) continue;
      json n = {{"id", p.ID},          {"kind", "hide"},       {"mod_action_id", p.ID},
                {"post_id", p.ID},     {"thread_id", t.ID},    {"rule_id", p.HiddenRuleID},
                {"rule_key", *p.HiddenRule}, {"appealable", true}, {"created_at", Ms(p.CreatedAt)}};
      if (auto a = c.state.appeals.find(p.ID); a != c.state.appeals.end()) {
        n["appeal"] = {{"id", a->second.id}, {"created_at", a->second.createdAt}};
      }
      list.push_back(std::move(n));
    }
  }
  if (auto n = c.state.notices.find(c.me->id); n != c.state.notices.end()) {
    for (const auto& x : n->second) list.push_back(x);
  }
  return JsonAnswer(200, {{"notices", list}});
}

Answer createAppeal(Call& c) {
  const std::string statement = c.Str("statement");
  const std::int64_t action = intOf(c, "mod_action_id");
  Appeal a{.id = c.state.NextId(), .statement = statement, .createdAt = c.state.NowMs()};
  c.state.appeals[action] = a;
  return JsonAnswer(201, {{"id", a.id}, {"mod_action_id", action}, {"statement", statement}, {"created_at", a.createdAt}});
}

// Two pages: the first names the cursor of the second, which is the last.
Answer modLog(Call& c) {
  auto entry = [&s = c.state](std::int64_t id, std::string action, std::int64_t post, std::string note,
                             json more = json::object()) {
    json e = {{"id", id},
              {"action", std::move(action)},
              {"actor", "mod"},
              {"actor_is_bot", false},
              {"actor_class", "staff"},
              {"rule_id", 1},
              {"created_at", 1765700000000 - id * 60000}};
    if (post != 0) e["target_post"] = post;
    // A post the board holds names its thread, as a real log's entry does, so the post can be opened.
    if (post != 0 && holdsPost(s, post)) e["thread_id"] = FindPost(s, post).first->ID;
    if (!note.empty()) e["note"] = std::move(note);
    e.update(more);
    return e;
  };
  const auto cursor = c.Query("cursor");
  if (cursor && *cursor == "p2") {
    return JsonAnswer(200, {{"entries", json::array({entry(30, "hide", 3, "older page"), entry(29, "suspend", 0, "", {{"target_user", "teo"}, {"duration_seconds", 86400}})})}});
  }
  json page = {{"entries", json::array({entry(40, "hide", 5, "first page"), entry(39, "unsuspend", 0, "", {{"target_user", "teo"}})})}};
  if (!cursor) page["next_cursor"] = "p2";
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
  r.Add("GET", "/v1/rules", Access::Public, [](Call& c) { return JsonAnswer(200, c.state.rules); });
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
