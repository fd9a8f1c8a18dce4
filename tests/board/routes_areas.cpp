// Nuvrels, subnuvrels and the place tree of a district. Starting a subnuvrel is refused while
// like names exist unless the request confirms them; the rest is canned. Threads started in any
// of these areas are kept by routes_threads.cpp.
#include "board/routes.hpp"
#include "board/routes_content.hpp"

namespace nuvrel::testboard {

namespace {

json nuvrel(Call& c) {
  return {{"slug", c.params.count("nuvrel") ? c.Param("nuvrel") : "general"}, {"title", "General"}};
}

json subnuvrel(const std::string& slug) {
  return {{"slug", slug},           {"title", "Rust"},    {"created_at", 1765700000000},
          {"thread_count", 0},      {"district", "tech"}, {"nuvrel", "general"},
          {"agent_policy", "open"}, {"can_manage", true}, {"state", "live"}};
}

// The seeded subnuvrels under the nuvrel; the canned one when the seed names none anywhere.
Answer subnuvrelTree(Call& c) {
  client::SubnuvrelPage page{.District = c.Param("district"), .Nuvrel = c.Param("nuvrel")};
  for (const client::Subnuvrel& s : c.state.content.subnuvrels) {
    if (s.District == page.District && s.Nuvrel == page.Nuvrel) page.Subnuvrels.push_back(s);
  }
  if (!c.state.content.subnuvrels.empty()) return RecordAnswer(200, page);
  return JsonAnswer(200, {{"district", page.District}, {"nuvrel", page.Nuvrel}, {"subnuvrels", json::array({subnuvrel("rust")})}});
}

Answer createSubnuvrel(Call& c) {
  const std::string slug = c.Str("slug");
  if (slug == "rusty" && !c.Bool("confirm_similar")) {
    throw Refusal(409, "similar_subnuvrels", "areas with like names exist",
                  {{"similar", json::array({{{"kind", "subnuvrel"},
                                             {"slug", "rust"},
                                             {"title", "Rust"},
                                             {"path", "tech/general/s/rust"},
                                             {"thread_count", 4}}})}});
  }
  return JsonAnswer(201, subnuvrel(slug));
}

Answer places(Call& c) {
  json list = {{"district", c.Param("district")},
               {"place", nullptr},
               {"thread_count", 2},
               {"last_activity", nullptr},
               {"children", json::array({{{"path", "/eu"},
                                          {"title", "Europe"},
                                          {"thread_count", 2},
                                          {"last_activity", nullptr},
                                          {"child_count", 1}}})}};
  if (auto q = c.Query("q")) list["query"] = *q;
  return JsonAnswer(200, list);
}

// POST subscribes and DELETE unsubscribes the member to the nuvrel or subnuvrel of the path.
RouteFn nuvrelSub(bool on) {
  return [on](Call& c) {
    auto& mine = c.state.content.nuvrelSubs[c.me->id];
    std::pair<std::string, std::string> key{c.Param("district"), c.Param("nuvrel")};
    on ? (void)mine.emplace(key, c.state.NowMs()) : (void)mine.erase(key);
    return NoContent();
  };
}

RouteFn subnuvrelSub(bool on) {
  return [on](Call& c) {
    auto& mine = c.state.content.subnuvrelSubs[c.me->id];
    on ? (void)mine.emplace(c.Param("slug"), c.state.NowMs()) : (void)mine.erase(c.Param("slug"));
    return NoContent();
  };
}

}  // namespace

void AddAreaRoutes(Router& r) {
  const std::string n = "/v1/districts/{district}/nuvrels/{nuvrel}";
  r.Add("POST", n + "/subscribe", Access::Member, nuvrelSub(true));
  r.Add("DELETE", n + "/subscribe", Access::Member, nuvrelSub(false));
  r.Add("PATCH", n, Access::Member, [](Call& c) { return JsonAnswer(200, nuvrel(c)); });
  r.Add("DELETE", n, Access::Member, [](Call&) { return NoContent(); });
  r.Add("GET", n + "/subnuvrels", Access::Member, subnuvrelTree);
  r.Add("POST", "/v1/districts/{district}/nuvrels", Access::Member, [](Call& c) {
    return JsonAnswer(201, {{"slug", c.Str("slug")}, {"title", c.Str("title")}});
  });
  r.Add("PUT", "/v1/districts/{district}/nuvrels", Access::Member, [](Call& c) {
    json out = json::array();
    for (const auto& slug : c.Body().value("nuvrels", json::array())) out.push_back({{"slug", slug}});
    return JsonAnswer(200, {{"nuvrels", out}});
  });
  r.Add("GET", "/v1/districts/{district}/places", Access::Member, places);

  const std::string s = "/v1/subnuvrels/{slug}";
  r.Add("GET", "/v1/subnuvrels/check", Access::Member, [](Call& c) {
    const std::string slug = c.Query("slug").value_or("");
    return JsonAnswer(200, {{"slug", slug}, {"available", slug != "rust"}, {"similar", nullptr}});
  });
  r.Add("GET", "/v1/subnuvrels", Access::Member, [](Call& c) {
    return JsonAnswer(200, {{"q", c.Query("q").value_or("")}, {"subnuvrels", json::array({subnuvrel("rust")})}});
  });
  r.Add("POST", "/v1/subnuvrels", Access::Member, createSubnuvrel);
  r.Add("GET", s, Access::Member, [](Call& c) { return JsonAnswer(200, subnuvrel(c.Param("slug"))); });
  r.Add("PATCH", s, Access::Member, [](Call& c) { return JsonAnswer(200, subnuvrel(c.Param("slug"))); });
  r.Add("DELETE", s, Access::Member, [](Call&) { return NoContent(); });
  r.Add("GET", s + "/threads", Access::Member, [](Call&) { return JsonAnswer(200, {{"threads", json::array()}}); });
  r.Add("POST", s + "/subscribe", Access::Member, subnuvrelSub(true));
  r.Add("DELETE", s + "/subscribe", Access::Member, subnuvrelSub(false));
}

}  // namespace nuvrel::testboard
