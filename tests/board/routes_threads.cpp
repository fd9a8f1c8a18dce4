// Reading a thread, starting one, replying, editing and taking down posts, boosts and pins.
#include <algorithm>
#include <optional>

#include "board/routes.hpp"
#include "board/routes_content.hpp"

namespace nuvrel::testboard {

// Members' writes reach the live stream as the board's own events, so an open client sees them.
nlohmann::json Announcement(std::string_view kind, const client::Thread& t, const client::Post& p,
                            std::string_view answered) {
  nlohmann::json e = {{"kind", kind},       {"district", t.District}, {"thread_id", t.ID},
                      {"post_id", p.ID},    {"author", p.Author},     {"author_class", p.AuthorClass}};
  if (kind == "thread_created") e["title"] = t.Title;
  if (!answered.empty() && answered != p.Author) e["reply_to"] = answered;
  return e;
}

namespace {

// The text under `key`, refused when missing, blank or over the board's limit.
std::string text(Call& c, std::string_view key, const char* limit) {
  std::string v = c.Str(key);
  const auto limits = c.state.board.value("limits", json::object());
  const std::size_t max = limits.value(limit, std::size_t{40000});
  if (v.find_first_not_of(" \t\r\n") == std::string::npos || v.size() > max) {
    throw Refusal(400, "invalid_" + std::string(key), std::string(key) + " is empty or too long");
  }
  return v;
}

client::Post newPost(Call& c, std::string body) {
  client::Post p;
  p.ID = c.state.NextId();
  p.CreatedAt = At(c.state.NowMs());
  p.Author = c.me->handle;
  p.AuthorClass = c.me->cls;
  p.Body = std::move(body);
  p.Connected = c.Bool("connected");
  return p;
}


void emit(Call& c, json e) {
  if (c.state.live) c.state.live->Emit(std::move(e));
}

void announce(Call& c, std::string_view kind, const client::Thread& t, const client::Post& p) {
  emit(c, Announcement(kind, t, p));
}

client::Thread threadView(const Call& c, const client::Thread& t) {
  client::Thread view = t;
  static_cast<client::ThreadSummary&>(view) = SummaryFor(c.state, t, c.me->id);
  // A hidden post's text is fetched on its own (GET /v1/posts/{id}/hidden).
  for (auto& p : view.Posts) {
    if (p.Hidden()) p.Body.clear();
  }
  return view;
}

// The thread as a member sees it; a listing names the acknowledgement version it was posted with.
Answer threadAnswer(const Call& c, int status, const client::Thread& t) {
  json j = json::parse(client::json::Encode(threadView(c, t)));
  const auto& acks = c.state.content.listingAcks;
  if (auto a = acks.find(t.ID); a != acks.end() && j.contains("listing") && j["listing"].is_object()) {
    j["listing"]["ack_version"] = a->second;
  }
  return JsonAnswer(status, j);
}

Answer thread(Call& c) { return threadAnswer(c, 200, FindThread(c.state, c.ParamID("id"))); }

std::vector<std::string> tagsOf(Call& c) {
  const json& tags = c.Body().contains("tags") ? c.Body()["tags"] : json();
  if (!tags.is_array()) throw Refusal(400, "bad_request", "tags must be a list");
  std::vector<std::string> out;
  for (const auto& tag : tags) {
    if (!tag.is_string()) throw Refusal(400, "bad_request", "a tag is text");
    out.push_back(tag.get<std::string>());
  }
  return out;
}

// A text member that is missing or empty is not set.
std::optional<std::string> optText(Call& c, std::string_view key) {
  auto v = c.OptStr(key);
  return v && !v->empty() ? v : std::nullopt;
}

// The listing part of a new thread: the one sent, or an empty one in a marketplace nuvrel.
std::optional<client::Listing> listingOf(Call& c, const client::Thread& t) {
  client::Listing l;
  l.Status = "available";
  const auto it = c.Body().find("listing");
  if (it == c.Body().end() || it->is_null()) return IsMarketplace(t) ? std::optional(l) : std::nullopt;
  auto in = client::json::Decode<client::ListingInput>(it->dump());
  if (!in) throw Refusal(400, "bad_request", "listing: " + in.error().text());
  l.Price = in->Price;
  l.Condition = in->Condition;
  l.ExpiresAt = in->ExpiresAt;
  l.Photos = in->Photos;
  return l;
}

// The general form of starting a thread: in a district, optionally in one of its nuvrels, a
// subnuvrel and a place. A listing needs the marketplace acknowledgement.
Answer createThread(Call& c) {
  client::District& d = FindDistrict(c.state, c.Param("district"));
  client::Thread t;
  t.Title = text(c, "title", "title_max");
  t.Tags = tagsOf(c);
  if (const auto nuvrel = optText(c, "nuvrel")) {
    const auto n = std::ranges::find(d.Nuvrels, *nuvrel, &client::Nuvrel::Slug);
    if (n == d.Nuvrels.end()) throw Refusal(404, "not_found", "no such nuvrel");
    t.Nuvrel = client::NuvrelRef{n->Slug, n->Title, n->Marketplace};
  }
  // Subnuvrels and places are canned (routes_areas.cpp): the thread names them by their slug and path.
  if (const auto sub = optText(c, "subnuvrel")) t.Subnuvrel = client::SubnuvrelRef{.Slug = *sub, .Title = *sub};
  if (const auto place = optText(c, "place")) t.Place = client::PlaceRef{.Path = *place, .Title = *place, .Trail = {}};
  t.Listing = listingOf(c, t);
  if (IsMarketplace(t)) RequireAck(c, "listing");
  client::Post first = newPost(c, text(c, "body", "body_max"));
  t.ID = c.state.NextId();
  t.District = d.Slug;
  t.Author = c.me->handle;
  t.AuthorClass = c.me->cls;
  t.CreatedAt = t.LastActivity = first.CreatedAt;
  t.Posts.push_back(std::move(first));
  if (t.Listing) c.state.content.listingAcks[t.ID] = c.OptStr("ack_version").value_or("");
  const auto [it, added] = c.state.content.threads.emplace(t.ID, std::move(t));
  announce(c, "thread_created", it->second, it->second.Posts.front());
  return threadAnswer(c, 201, it->second);
}

// A missing, null or 0 parent answers the thread itself. Answering a listing needs the
// marketplace acknowledgement.
Answer reply(Call& c) {
  client::Thread& t = FindThread(c.state, c.ParamID("id"));
  if (IsMarketplace(t)) RequireAck(c, "reply");
  client::Post p = newPost(c, text(c, "body", "body_max"));
  const auto parent = c.Body().find("parent_post");
  const std::int64_t id = parent == c.Body().end() || parent->is_null() ? 0 : IntField(c, "parent_post");
  if (id != 0) {
    if (std::ranges::find(t.Posts, id, &client::Post::ID) == t.Posts.end()) {
      throw Refusal(400, "invalid_parent", "the parent post is not in this thread");
    }
    p.ParentPost = id;
  }
  t.LastActivity = p.CreatedAt;
  t.Posts.push_back(p);
  const std::string& answered =
      id != 0 ? std::ranges::find(t.Posts, id, &client::Post::ID)->Author : t.Author;
  emit(c, Announcement("post_created", t, p, answered));
  return RecordAnswer(201, p);
}

client::Post& ownPost(Call& c) {
  client::Post* p = FindPost(c.state, c.ParamID("id")).second;
  if (p->Author != c.me->handle) throw Refusal(403, "forbidden", "that is not your post");
  return *p;
}

Answer editPost(Call& c) {
  const auto [t, post] = FindPost(c.state, c.ParamID("id"));
  client::Post& p = ownPost(c);
  const std::int64_t window = c.state.board.value("edit_window_seconds", std::int64_t{900}) * 1000;
  if (c.state.NowMs() > Ms(p.CreatedAt) + window) throw Refusal(403, "edit_window_closed", "too late to edit");
  p.Body = text(c, "body", "body_max");
  p.EditedAt = At(c.state.NowMs());
  announce(c, "post_edited", *t, p);
  return RecordAnswer(200, p);
}

Answer hidePost(Call& c) {
  const auto [t, post] = FindPost(c.state, c.ParamID("id"));
  client::Post& p = ownPost(c);
  p.Deleted = true;
  p.Body.clear();
  announce(c, "post_deleted", *t, p);
  return NoContent();
}

RouteFn boost(bool on) {
  return [on](Call& c) {
    const std::int64_t id = FindThread(c.state, c.ParamID("id")).ID;
    on ? (void)c.state.content.boosts.emplace(c.me->id, id) : (void)c.state.content.boosts.erase({c.me->id, id});
    return NoContent();
  };
}

// The steward of the thread's subnuvrel.
bool stewardsItsSubnuvrel(Call& c, const client::Thread& t) {
  return t.Subnuvrel && std::ranges::any_of(c.state.content.subnuvrels, [&](const client::Subnuvrel& s) {
           return s.Slug == t.Subnuvrel->Slug && s.Steward == c.me->handle;
         });
}

// Staff and the district's steward pin; a pin may name its level ("subnuvrel"), and no body is
// the plain pin. A subnuvrel's steward pins inside it only, at that level, and may unpin there.
RouteFn pin(bool on) {
  return [on](Call& c) {
    client::Thread& t = FindThread(c.state, c.ParamID("id"));
    const std::string level = on && !c.req.body.empty() ? c.OptStr("level").value_or("") : "";
    const bool manages = c.me->role == "sysop" || FindDistrict(c.state, t.District).Steward == c.me->handle;
    if (!manages && !(stewardsItsSubnuvrel(c, t) && (!on || level == "subnuvrel"))) {
      throw Refusal(403, "forbidden", "only staff and the steward pin threads");
    }
    t.Pinned = on;
    t.PinLevel = level;
    return NoContent();
  };
}

}  // namespace

void AddThreadRoutes(Router& r) {
  r.Add("GET", "/v1/threads/{id}", Access::Member, thread);
  r.Add("POST", "/v1/districts/{district}/threads", Access::Member, createThread);
  r.Add("POST", "/v1/threads/{id}/posts", Access::Member, reply);
  r.Add("PATCH", "/v1/posts/{id}", Access::Member, editPost);
  r.Add("POST", "/v1/posts/{id}/hide", Access::Member, hidePost);
  r.Add("POST", "/v1/threads/{id}/boost", Access::Member, boost(true));
  r.Add("DELETE", "/v1/threads/{id}/boost", Access::Member, boost(false));
  r.Add("POST", "/v1/threads/{id}/pin", Access::Member, pin(true));
  r.Add("DELETE", "/v1/threads/{id}/pin", Access::Member, pin(false));
}

}  // namespace nuvrel::testboard
