// Moves to debate places, moving back, suggestions and switching a debate place; canned answers that
// echo what was asked.
#include "board/routes.hpp"

namespace nuvrel::testboard {

namespace {

// A post ID of 0 stands for moving the whole thread; another value makes it a branch move that
// also names its root post. The undo limit is set one hour (3600000 ms) after now.
json move(Call& c, std::int64_t id, std::int64_t thread, std::int64_t post) {
  json m = {{"id", id},
            {"kind", post != 0 ? "branch" : "thread"},
            {"thread_id", thread},
            {"title", "Moved"},
            {"count", 1},
            {"from", "general"},
            {"to", "general-debate"},
            {"by", c.me->handle},
            {"created_at", c.state.NowMs()},
            {"until", c.state.NowMs() + 3600000},
            {"can_undo", true}};
  if (post != 0) m["root_post"] = post;
  return m;
}

// The thread is not looked up and nothing is stored, so an ID the board does not hold is answered
// too.
Answer moveToDebate(Call& c) {
  const std::int64_t thread = c.ParamID("id");
  const auto& b = c.Body();
  const std::int64_t post = b.value("post_id", std::int64_t{0});
  return JsonAnswer(200, {{"move", move(c, c.state.NextId(), thread, post)}, {"action_id", c.state.NextId()}});
}

Answer undoMove(Call& c) {
  const std::int64_t id = c.ParamID("id");
  // Only the presence of the note is checked; an empty one passes.
  if (!c.Body().contains("note")) throw Refusal(400, "bad_request", "note is required");
  // The move ID is echoed from the path, while thread 7 is fixed because no earlier move is kept.
  return JsonAnswer(200, {{"move", move(c, id, 7, 0)}});
}

Answer setDebatePlace(Call& c) {
  const auto& b = c.Body();
  if (!b.contains("enabled") || !b["enabled"].is_boolean()) throw Refusal(400, "bad_request", "enabled is required");
  // A subnuvrel takes precedence over district and nuvrel: "x" gives "s/x", while district "a"
  // with nuvrel "b" gives "a/b".
  const std::string place = b.contains("subnuvrel")
                                ? "s/" + b.value("subnuvrel", std::string())
                                : b.value("district", std::string()) + "/" + b.value("nuvrel", std::string());
  return JsonAnswer(200, {{"place", place},
                          {"debate", place + "-debate"},
                          {"enabled", b["enabled"]},
                          {"premise", "Arguments about " + place},
                          {"action_id", c.state.NextId()}});
}

}  // namespace

void AddDebateRoutes(Router& r) {
  r.Add("POST", "/v1/threads/{id}/debate", Access::Member, moveToDebate);
  r.Add("POST", "/v1/moves/{id}/undo", Access::Member, undoMove);
  r.Add("POST", "/v1/threads/{id}/debate/suggest", Access::Member, [](Call& c) {
    c.Body();  // a body is always sent, {} at least
    return JsonAnswer(200, {{"ok", true}});
  });
  r.Add("PUT", "/v1/debate-places", Access::Member, setDebatePlace);
}

}  // namespace nuvrel::testboard
