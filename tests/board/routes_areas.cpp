// Nuvrels, subnuvrels and the place tree of a district. Starting a subnuvrel is refused while
// like names exist unless the request confirms them; with subnuvrels seeded, names are checked,
// started, edited, deleted and searched among them; the rest is canned. Threads started in any
// of these areas are kept by routes_threads.cpp. Seeded subnuvrels answer their details, threads and
// the member's subscriptions to them; nuvrel writes are in routes_nuvrels.cpp.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

#include "base/strutil.hpp"
#include "board/routes.hpp"
#include "board/routes_content.hpp"

namespace nuvrel::testboard {

namespace {

// Only the slug varies; every other field is fixed. The handlers below fall back on it when no
// subnuvrel is seeded at all.
json subnuvrel(const std::string& slug) {
  return {{"slug", slug},           {"title", "Rust"},    {"created_at", 1765700000000},
          {"thread_count", 0},      {"district", "tech"}, {"nuvrel", "general"},
          {"agent_policy", "open"}, {"can_manage", true}, {"state", "live"}};
}

// The seeded subnuvrel with the member's subscription, or nullptr.
std::optional<client::Subnuvrel> seeded(Call& c, const std::string& slug) {
  const auto& all = c.state.content.subnuvrels;
  const auto s = std::ranges::find(all, slug, &client::Subnuvrel::Slug);
  if (s == all.end()) return std::nullopt;
  // The subscription belongs to the member, not the area, so it is set on a copy. Writing it to
  // the stored record would show one member's choice to everybody.
  client::Subnuvrel out = *s;
  out.Subscribed = c.state.content.subnuvrelSubs[c.me->id].contains(slug);
  return out;
}

// The order of a sort: "new" newest first, "name" by slug, else the most active first.
bool sortsBefore(const std::string& sort, const client::Subnuvrel& a, const client::Subnuvrel& b) {
  if (sort == "new") return a.CreatedAt != b.CreatedAt ? a.CreatedAt > b.CreatedAt : a.Slug < b.Slug;
  if (sort == "name") return a.Slug < b.Slug;
  if (a.LastActivity != b.LastActivity) return a.LastActivity > b.LastActivity;
  return a.ThreadCount != b.ThreadCount ? a.ThreadCount > b.ThreadCount : a.Slug < b.Slug;
}

// The seeded subnuvrels under the nuvrel, sorted, those whose slug or title hold `q`, a page of
// `limit` (50 by default) from the offset `cursor`; the canned one when the seed names none anywhere.
Answer subnuvrelTree(Call& c) {
  client::SubnuvrelPage page{.District = c.Param("district"), .Nuvrel = c.Param("nuvrel")};
  const std::string q = strutil::AsciiLower(c.Query("q").value_or(""));
  std::vector<client::Subnuvrel> all;
  for (const client::Subnuvrel& s : c.state.content.subnuvrels) {
    if (s.District != page.District || s.Nuvrel != page.Nuvrel) continue;
    // Slug and title are searched as one lowercase text joined by a space, so a term may also
    // match across the two.
    if (!q.empty() && strutil::AsciiLower(s.Slug + " " + s.Title).find(q) == std::string::npos) continue;
    // The slug was just read from the same list, so seeded is bound to find it and the result can
    // be dereferenced.
    all.push_back(*seeded(c, s.Slug));
  }
  const std::string sort = c.Query("sort").value_or("active");
  std::ranges::stable_sort(all, [&](const auto& a, const auto& b) { return sortsBefore(sort, a, b); });
  // The cursor is a plain offset into the sorted list. With 120 matches and a limit of 50, cursor
  // 50 gives entries 50 to 99 and the next cursor "100"; that page gives the last 20 and no
  // cursor. Text that is not a number reads as 0, a negative offset becomes 0, and one past the
  // end gives an empty page. A limit of 0 or less means 50.
  const long at = std::atol(c.Query("cursor").value_or("0").c_str());
  const long limit = std::atol(c.Query("limit").value_or("50").c_str());
  const size_t from = std::min(all.size(), static_cast<size_t>(std::max(at, 0L)));
  const size_t to = std::min(all.size(), from + static_cast<size_t>(limit > 0 ? limit : 50));
  page.Subnuvrels.assign(all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(to));
  if (to < all.size()) page.NextCursor = std::to_string(to);
  // The test is on the whole seed, not on the matches: a nuvrel without areas answers an empty
  // page as long as any subnuvrel is seeded elsewhere.
  if (!c.state.content.subnuvrels.empty()) return RecordAnswer(200, page);
  return JsonAnswer(200, {{"district", page.District}, {"nuvrel", page.Nuvrel}, {"subnuvrels", json::array({subnuvrel("rust")})}});
}

// Seeded subnuvrels one of whose slugs begins with the other's: the like names of a proposal.
json likeNames(Call& c, const std::string& slug) {
  json out = json::array();
  for (const client::Subnuvrel& s : c.state.content.subnuvrels) {
    if (s.Slug == slug || !(s.Slug.starts_with(slug) || slug.starts_with(s.Slug))) continue;
    out.push_back({{"kind", "subnuvrel"},
                   {"slug", s.Slug},
                   {"title", s.Title},
                   {"path", s.District + "/" + s.Nuvrel},
                   {"thread_count", s.ThreadCount}});
  }
  return out;
}

bool reserved(const std::string& slug) { return slug == "admin" || slug == "staff" || slug == "sysop"; }

bool seededSlug(Call& c, const std::string& slug) {
  return std::ranges::find(c.state.content.subnuvrels, slug, &client::Subnuvrel::Slug) !=
         c.state.content.subnuvrels.end();
}

// The check answers taken, reserved and like names from the seeded subnuvrels; "rust" is always taken.
Answer checkName(Call& c) {
  const std::string slug = c.Query("slug").value_or("");
  if (slug == "rust" || seededSlug(c, slug)) {
    return JsonAnswer(200,
                      {{"slug", slug}, {"available", false}, {"problem", "subnuvrel_taken"}, {"similar", nullptr}});
  }
  if (reserved(slug)) {
    return JsonAnswer(200, {{"slug", slug}, {"available", false}, {"problem", "reserved_name"}, {"similar", nullptr}});
  }
  return JsonAnswer(200, {{"slug", slug}, {"available", true}, {"similar", likeNames(c, slug)}});
}

// Returns the district's title and passes the nuvrel's title back through the pointer. An unknown
// district yields its own slug as the title, and if the nuvrel is not found the pointed-to string
// keeps its value.
std::string districtTitleOf(Call& c, const std::string& district, const std::string& nuvrel, std::string* nuvrelTitle) {
  for (const client::District& d : c.state.content.districts) {
    if (d.Slug != district) continue;
    for (const client::Nuvrel& n : d.Nuvrels) {
      if (n.Slug == nuvrel) *nuvrelTitle = n.Title;
    }
    return d.Title;
  }
  return district;
}

Answer detailOf(Call& c, const client::Subnuvrel& s, int status = 200) {
  client::SubnuvrelDetail d;
  // The detail type extends the list type, so this assignment fills the shared base part in one
  // go, and the lines after it set what depends on the member or is derived.
  static_cast<client::Subnuvrel&>(d) = s;
  // Callers may pass the stored record, which carries no member's subscription, so it is looked up
  // again here.
  d.Subscribed = c.state.content.subnuvrelSubs[c.me->id].contains(s.Slug);
  d.AgentPolicy = "open";
  d.State = s.Held ? "held" : "live";
  d.DebateOn = !s.DebateFor.empty() && !s.DebateClosed;
  // A sysop may manage any area; anybody else must be its steward, which createSubnuvrel makes the
  // member who started it.
  d.CanManage = c.me->role == "sysop" || s.Steward == c.me->handle;
  return RecordAnswer(status, d);
}

// The fixed "rusty" refusal comes before the look at the seed, so it works with or without seeded
// areas. With nothing seeded, the answer is canned and nothing is stored. Otherwise a taken slug
// is refused even when confirm_similar is set, since that flag only lets like names through.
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
  if (c.state.content.subnuvrels.empty()) return JsonAnswer(201, subnuvrel(slug));
  if (seededSlug(c, slug)) throw Refusal(409, "subnuvrel_taken", "that name is taken");
  if (json like = likeNames(c, slug); !like.empty() && !c.Bool("confirm_similar")) {
    throw Refusal(409, "similar_subnuvrels", "areas with like names exist", {{"similar", like}});
  }
  client::Subnuvrel s;
  s.Slug = slug;
  s.Title = c.Str("title");
  s.Blurb = c.Str("blurb");
  s.CreatedAt = client::Time{std::chrono::milliseconds(c.state.NowMs())};
  s.District = c.Str("district");
  s.Nuvrel = c.Str("nuvrel");
  // The call also fills s.NuvrelTitle through its last argument, so District and Nuvrel have to be
  // set before it.
  s.DistrictTitle = districtTitleOf(c, s.District, s.Nuvrel, &s.NuvrelTitle);
  s.Steward = c.me->handle;
  c.state.content.subnuvrels.push_back(s);
  return detailOf(c, s, 201);
}

// Returns a pointer into the stored list, so edits through it last. Adding or erasing subnuvrels
// can make it invalid, so it should be used before either happens.
client::Subnuvrel* seededMut(Call& c, const std::string& slug) {
  auto& all = c.state.content.subnuvrels;
  auto s = std::ranges::find(all, slug, &client::Subnuvrel::Slug);
  if (s == all.end()) throw Refusal(404, "not_found", "no such subnuvrel");
  return &*s;
}

Answer patchSubnuvrel(Call& c) {
  if (c.state.content.subnuvrels.empty()) return JsonAnswer(200, subnuvrel(c.Param("slug")));
  client::Subnuvrel* s = seededMut(c, c.Param("slug"));
  // Title and blurb are changed independently: one that OptStr does not yield keeps its stored
  // value. The slug cannot be changed here, and subscriptions, which are keyed by it, stay
  // attached.
  if (auto t = c.OptStr("title")) s->Title = *t;
  if (auto b = c.OptStr("blurb")) s->Blurb = *b;
  return detailOf(c, *s);
}

Answer deleteSubnuvrel(Call& c) {
  if (c.state.content.subnuvrels.empty()) return NoContent();
  client::Subnuvrel* s = seededMut(c, c.Param("slug"));
  if (s->ThreadCount > 0) throw Refusal(409, "subnuvrel_not_empty", "it holds threads");
  // The slug is copied because s points into the list being erased from. Comparing against s->Slug
  // would read an element that the erasure itself moves or destroys, and the subscription clean-up
  // needs the slug afterwards.
  const std::string slug = s->Slug;
  std::erase_if(c.state.content.subnuvrels, [&](const client::Subnuvrel& e) { return e.Slug == slug; });
  // Subscriptions are kept by slug, so any left over would reappear on a later subnuvrel started
  // under the same name.
  for (auto& [who, subs] : c.state.content.subnuvrelSubs) subs.erase(slug);
  return NoContent();
}

// The seeded subnuvrels whose slug or title holds the term; the canned one with nothing seeded.
Answer searchSubnuvrels(Call& c) {
  const std::string q = c.Query("q").value_or("");
  if (c.state.content.subnuvrels.empty()) {
    return JsonAnswer(200, {{"q", q}, {"subnuvrels", json::array({subnuvrel("rust")})}});
  }
  client::SubnuvrelSearch out;
  out.Q = q;
  for (const client::Subnuvrel& s : c.state.content.subnuvrels) {
    std::string text = s.Slug + " " + s.Title;
    std::ranges::transform(text, text.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (text.find(q) != std::string::npos) out.Subnuvrels.push_back(*seeded(c, s.Slug));
  }
  return RecordAnswer(200, out);
}

// A seeded subnuvrel's detail; with nothing seeded, the canned one.
Answer subnuvrelDetail(Call& c) {
  const std::string slug = c.Param("slug");
  if (c.state.content.subnuvrels.empty()) return JsonAnswer(200, subnuvrel(slug));
  auto s = seeded(c, slug);
  if (!s) throw Refusal(404, "not_found", "no such subnuvrel");
  return detailOf(c, *s);
}

Answer subnuvrelThreads(Call& c) {
  const std::string slug = c.Param("slug");
  // The slug is not looked up among the seeded subnuvrels, so an unknown one simply matches no
  // thread instead of being refused.
  return RecordAnswer(200, ThreadList(c, [&](const client::Thread& t) { return t.Subnuvrel && t.Subnuvrel->Slug == slug; }));
}

// POST subscribes and DELETE unsubscribes the member; the key names what the path names.
RouteFn subscribe(std::map<std::int64_t, std::map<std::string, std::int64_t>> Content::*subs, bool on,
                  std::function<std::string(Call&)> key) {
  return [subs, on, key = std::move(key)](Call& c) {
    auto& mine = (c.state.content.*subs)[c.me->id];
    if (on) {
      // emplace leaves an existing entry alone, so subscribing again keeps the first time. Erasing
      // an absent key does nothing, so both requests can be repeated with the same empty answer.
      mine.emplace(key(c), c.state.NowMs());
    } else {
      mine.erase(key(c));
    }
    return NoContent();
  };
}

// One place-scoped tree for every district: countries, states and cities.
struct treePlace {
  const char* path;
  const char* title;
  int threads;
};
// The tree lies in the paths alone: a row's parent is its path without the last part. Thread
// counts are written in by hand and include the places below, so us has 3 from Alabama's 2 and
// California's 1. A new row means raising the counts of the rows above it.
constexpr treePlace kPlaces[] = {
    {"us", "United States", 3},      {"us/al", "Alabama", 2},      {"us/al/birmingham", "Birmingham", 1},
    {"us/al/mobile", "Mobile", 1},   {"us/ca", "California", 1},   {"us/ca/oakland", "Oakland", 1},
    {"de", "Germany", 1},            {"de/by", "Bavaria", 1},      {"de/by/munich", "Munich", 1},
};

// "us/al/mobile" gives "us/al", and "us" gives the empty string, which stands for the top level
// throughout the place code.
std::string parentOf(std::string_view path) {
  size_t at = path.rfind('/');
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}

const treePlace* findPlace(std::string_view path) {
  for (const auto& p : kPlaces) {
    if (path == p.path) return &p;
  }
  return nullptr;
}

// The places above the path, top down; the place itself is not one of them.
json trailOf(std::string_view path) {
  json out = json::array();
  std::string at = parentOf(path);
  std::vector<const treePlace*> up;
  for (; !at.empty(); at = parentOf(at)) {
    if (const treePlace* p = findPlace(at)) up.insert(up.begin(), p);
  }
  for (const treePlace* p : up) out.push_back({{"path", p->path}, {"title", p->title}});
  return out;
}

json itemOf(const treePlace& p, bool withTrail) {
  int children = 0;
  // Only direct children count, so us has 2, Alabama and California, and not the cities below
  // them.
  for (const auto& q : kPlaces) children += parentOf(q.path) == p.path ? 1 : 0;
  json it = {{"path", p.path}, {"title", p.title}, {"thread_count", p.threads}, {"last_activity", nullptr},
             {"child_count", children}};
  if (withTrail) it["trail"] = trailOf(p.path);
  return it;
}

// A level's children, or with q the places below the level whose title holds q (any case).
Answer places(Call& c) {
  const std::string parent = c.Query("parent").value_or("");
  const std::string q = strutil::AsciiLower(c.Query("q").value_or(""));
  json place = nullptr;
  int total = 3;
  // The empty parent has no row in the table, so at the top level, as for an unknown path, place
  // stays null and the default total is used.
  if (const treePlace* p = findPlace(parent)) {
    place = {{"path", p->path}, {"title", p->title}, {"trail", trailOf(p->path)}};
    total = p->threads;
  }
  json children = json::array();
  for (const auto& p : kPlaces) {
    std::string_view path = p.path;
    // Browsing lists one level, while a search goes through all levels below the parent, so its
    // hits carry a trail to tell where they lie. Parent "us" with q "mob" finds us/al/mobile. The
    // added slash keeps the parent itself out of the hits, and also any path that merely starts
    // with the same letters.
    if (q.empty()) {
      if (parentOf(path) == parent) children.push_back(itemOf(p, false));
    } else if ((parent.empty() || path.starts_with(parent + "/")) && strutil::AsciiLower(p.title).find(q) != std::string::npos) {
      children.push_back(itemOf(p, true));
    }
  }
  json list = {{"district", c.Param("district")}, {"place", place}, {"thread_count", total},
               {"last_activity", nullptr}, {"children", children}};
  if (!q.empty()) list["query"] = q;
  return JsonAnswer(200, list);
}

}  // namespace

void AddAreaRoutes(Router& r) {
  const std::string n = "/v1/districts/{district}/nuvrels/{nuvrel}";
  // Nuvrel subscriptions are kept by district and slug together, such as "tech/general", so equal
  // slugs in two districts stay apart. A subnuvrel is keyed by its slug alone, as that is unique
  // across districts. Both the POST and the DELETE route must use the same key function, or
  // unsubscribing would miss the entry.
  auto nuvrelKey = [](Call& c) { return c.Param("district") + "/" + c.Param("nuvrel"); };
  r.Add("POST", n + "/subscribe", Access::Member, subscribe(&Content::nuvrelSubs, true, nuvrelKey));
  r.Add("DELETE", n + "/subscribe", Access::Member, subscribe(&Content::nuvrelSubs, false, nuvrelKey));
  r.Add("GET", n + "/subnuvrels", Access::Member, subnuvrelTree);
  r.Add("GET", "/v1/districts/{district}/places", Access::Member, places);

  const std::string s = "/v1/subnuvrels/{slug}";
  r.Add("GET", "/v1/subnuvrels/check", Access::Member, checkName);
  r.Add("GET", "/v1/subnuvrels", Access::Member, searchSubnuvrels);
  r.Add("POST", "/v1/subnuvrels", Access::Member, createSubnuvrel);
  r.Add("GET", s, Access::Member, subnuvrelDetail);
  r.Add("PATCH", s, Access::Member, patchSubnuvrel);
  r.Add("DELETE", s, Access::Member, deleteSubnuvrel);
  r.Add("GET", s + "/threads", Access::Member, subnuvrelThreads);
  auto slugKey = [](Call& c) { return c.Param("slug"); };
  r.Add("POST", s + "/subscribe", Access::Member, subscribe(&Content::subnuvrelSubs, true, slugKey));
  r.Add("DELETE", s + "/subscribe", Access::Member, subscribe(&Content::subnuvrelSubs, false, slugKey));
}

}  // namespace nuvrel::testboard
