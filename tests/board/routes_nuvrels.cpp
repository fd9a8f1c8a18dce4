// A district's nuvrels as its steward or staff keep them: added, edited, reordered and deleted in
// the district's record, so the next district read shows the change. Other members are refused.
#include <algorithm>

#include "board/routes.hpp"
#include "board/routes_content.hpp"

namespace nuvrel::testboard {

namespace {

// Edits the nuvrel list inside a district record in place. Each handler first calls managed, which
// finds the district and lets through only a sysop or its steward, and then works on the reference
// it returns. The order of the vector is the order of the nuvrels, so adding, reordering and
// deleting end with renumber, which brings Position back in line. Threads point to a nuvrel by
// slug, and a slug is unique only within its district.
client::District& managed(Call& c) {
  client::District& d = FindDistrict(c.state, c.Param("district"));
  if (c.me->role != "sysop" && d.Steward != c.me->handle) {
    throw Refusal(403, "forbidden", "only staff and the district's steward manage its nuvrels");
  }
  return d;
}

// The reference points into the district's vector, so it must not be used after a nuvrel is added
// or erased.
client::Nuvrel& findNuvrel(client::District& d, const std::string& slug) {
  auto it = std::ranges::find(d.Nuvrels, slug, &client::Nuvrel::Slug);
  if (it == d.Nuvrels.end()) throw Refusal(404, "not_found", "no such nuvrel");
  return *it;
}

// The nuvrels as answered: each with the threads it holds now.
std::vector<client::Nuvrel> counted(const State& s, const client::District& d) {
  // Counts go into a copy, leaving the stored ThreadCount as it was. District and slug must both
  // match, since two districts may use the same slug.
  std::vector<client::Nuvrel> out = d.Nuvrels;
  for (client::Nuvrel& n : out) {
    n.ThreadCount = 0;
    for (const auto& [id, t] : s.content.threads) {
      if (t.District == d.Slug && t.Nuvrel && t.Nuvrel->Slug == n.Slug) ++n.ThreadCount;
    }
  }
  return out;
}

// Positions run from 0 without gaps, whatever they were before.
void renumber(client::District& d) {
  for (size_t i = 0; i < d.Nuvrels.size(); ++i) d.Nuvrels[i].Position = static_cast<int64_t>(i);
}

// Takes 1 to 32 characters: "bug-reports" passes, while "Bug" and an empty slug do not.
bool slugShape(const std::string& s) {
  auto ok = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-'; };
  return !s.empty() && s.size() <= 32 && std::ranges::all_of(s, ok);
}

Answer create(Call& c) {
  client::District& d = managed(c);
  client::Nuvrel n;
  n.Slug = c.Str("slug");
  n.Title = c.Str("title");
  n.Blurb = c.Str("blurb");
  if (!slugShape(n.Slug)) throw Refusal(400, "invalid_slug", "use lower-case letters, digits and hyphens");
  if (std::ranges::find(d.Nuvrels, n.Slug, &client::Nuvrel::Slug) != d.Nuvrels.end()) {
    throw Refusal(409, "slug_taken", "that slug is taken in this district");
  }
  d.Nuvrels.push_back(n);
  renumber(d);
  // The stored nuvrel is answered, not n, because renumber sets the position only on the stored
  // one.
  return RecordAnswer(201, d.Nuvrels.back());
}

// Edits the title and blurb, or the subnuvrel settings (staff only).
Answer patch(Call& c) {
  client::District& d = managed(c);
  client::Nuvrel& n = findNuvrel(d, c.Param("nuvrel"));
  const json& b = c.Body();
  if (b.contains("title")) n.Title = c.Str("title");
  if (b.contains("blurb")) n.Blurb = c.Str("blurb");
  if (b.contains("subnuvrels_open") || b.contains("max_subnuvrels")) {
    if (c.me->role != "sysop") throw Refusal(403, "sysop_only", "only staff open nuvrels to subnuvrels");
    // The present value is the fallback, so sending only max_subnuvrels leaves this switch as it
    // is.
    n.SubnuvrelsOpen = c.Bool("subnuvrels_open", n.SubnuvrelsOpen);
    if (b.contains("max_subnuvrels")) n.MaxSubnuvrels = IntField(c, "max_subnuvrels");
  }
  return RecordAnswer(200, n);
}

// The whole new order: every slug of the district once.
Answer reorder(Call& c) {
  client::District& d = managed(c);
  const json& want = c.Body().value("nuvrels", json::array());
  // The equal count, the lookup and the duplicate check together prove a full reordering. For a, b
  // and c, the list a, b, b has the right size but fails as a duplicate, and a, b, x fails in
  // findNuvrel with 404.
  if (!want.is_array() || want.size() != d.Nuvrels.size()) {
    throw Refusal(400, "bad_order", "name every nuvrel of the district once");
  }
  // The new order is built aside from copies, so a refusal halfway leaves the district as it was.
  std::vector<client::Nuvrel> out;
  for (const json& s : want) {
    if (!s.is_string()) throw Refusal(400, "bad_order", "name every nuvrel of the district once");
    const client::Nuvrel& n = findNuvrel(d, s.get<std::string>());
    if (std::ranges::find(out, n.Slug, &client::Nuvrel::Slug) != out.end()) {
      throw Refusal(400, "bad_order", "name every nuvrel of the district once");
    }
    out.push_back(n);
  }
  d.Nuvrels = std::move(out);
  renumber(d);
  return RawJSON(200, R"({"nuvrels":)" + client::json::Encode(counted(c.state, d)) + "}");
}

// A nuvrel with threads goes only when staff move them to the district's general area.
Answer remove(Call& c) {
  client::District& d = managed(c);
  // The slug is copied because the nuvrel it comes from is erased below, while the comparison
  // still needs it.
  const std::string slug = findNuvrel(d, c.Param("nuvrel")).Slug;
  const bool move = c.Query("move_threads").value_or("") == "true";
  std::vector<client::Thread*> held;
  for (auto& [id, t] : c.state.content.threads) {
    if (t.District == d.Slug && t.Nuvrel && t.Nuvrel->Slug == slug) held.push_back(&t);
  }
  // An empty nuvrel goes without further conditions; one with threads needs both move_threads=true
  // and a sysop.
  if (!held.empty() && !(move && c.me->role == "sysop")) {
    throw Refusal(409, "nuvrel_not_empty", "only staff can delete a nuvrel that still has threads");
  }
  // The threads stay in the district and only lose their nuvrel, so none is left pointing to a
  // deleted slug.
  for (client::Thread* t : held) t->Nuvrel.reset();
  std::erase_if(d.Nuvrels, [&](const client::Nuvrel& n) { return n.Slug == slug; });
  renumber(d);
  return NoContent();
}

}  // namespace

void AddNuvrelRoutes(Router& r) {
  const std::string all = "/v1/districts/{district}/nuvrels";
  r.Add("POST", all, Access::Member, create);
  r.Add("PUT", all, Access::Member, reorder);
  r.Add("PATCH", all + "/{nuvrel}", Access::Member, patch);
  r.Add("DELETE", all + "/{nuvrel}", Access::Member, remove);
}

}  // namespace nuvrel::testboard
