// Mutes, replies to the member, follows and their activity, and the member's subscriptions.
#include <algorithm>
#include <charconv>

#include "board/routes.hpp"
#include "board/routes_content.hpp"

namespace nuvrel::testboard {

namespace {

// Every post by someone else that answers one of the member's posts, or the member's thread
// directly; newest first.
std::vector<client::ReplyItem> repliesTo(const State& s, const Account& me) {
  std::vector<client::ReplyItem> out;
  // A member who never marked replies has no entry here, and the mark is then 0, so any reply with
  // an id above 0 counts as unread.
  const auto seen = s.content.repliesSeen.find(me.id);
  const std::int64_t through = seen == s.content.repliesSeen.end() ? 0 : seen->second;
  for (const auto& [id, t] : s.content.threads) {
    // Index 0 is the post that opened the thread; it answers nobody, so the walk starts at 1.
    for (std::size_t i = 1; i < t.Posts.size(); ++i) {
      const client::Post& p = t.Posts[i];
      if (p.Author == me.handle || p.Deleted) continue;
      bool toMe = false;
      // A reply with a parent belongs to the parent's author alone: if teo answers cato's post in
      // mira's thread, mira gets no item for it. The parent is looked up in the same thread, and a
      // parent that is not there gives no item.
      if (p.ParentPost) {
        const auto parent = std::ranges::find(t.Posts, *p.ParentPost, &client::Post::ID);
        toMe = parent != t.Posts.end() && parent->Author == me.handle;
      } else {
        toMe = t.Author == me.handle;
      }
      if (!toMe) continue;
      client::ReplyItem r;
      r.PostID = p.ID;
      r.Thread = ThreadRef(t);
      r.Author = p.Author;
      r.IsBot = p.IsBot;
      r.CreatedAt = p.CreatedAt;
      r.Excerpt = Excerpt(p.Body);
      r.ToPost = p.ParentPost;
      // The mark is inclusive: with a mark of 12, post 12 is read and post 13 is unread.
      r.Unread = p.ID > through;
      out.push_back(std::move(r));
    }
  }
  // The loop gathers thread by thread, so the ids are mixed until this sort. The page cut in
  // replies() needs descending ids, since its cursor is the id of the last item shown.
  std::ranges::sort(out, std::greater<>{}, &client::ReplyItem::PostID);
  return out;
}

Answer mutes(Call& c) {
  return RawJSON(200, R"({"mutes":)" + client::json::Encode(c.state.content.mutes[c.me->id]) + "}");
}

// Adding a mute that exists answers it with 200; a new one with 201.
Answer addMute(Call& c) {
  const std::string kind = c.Str("kind"), value = c.Str("value");
  // The set is static, so it is built on the first call and shared by later ones.
  static const std::set<std::string> kinds = {"user", "district", "nuvrel", "subnuvrel", "tag", "keyword"};
  if (!kinds.contains(kind) || value.empty()) throw Refusal(400, "bad_request", "unknown mute kind or empty value");
  auto& mine = c.state.content.mutes[c.me->id];
  // Kind and value are compared exactly, so the same word in another case becomes a second mute.
  // An id is drawn from NextId only when no match was found.
  for (const auto& m : mine) {
    if (m.Kind == kind && m.Value == value) return RecordAnswer(200, m);
  }
  mine.push_back({.ID = c.state.NextId(), .Kind = kind, .Value = value, .CreatedAt = At(c.state.NowMs())});
  return RecordAnswer(201, mine.back());
}

Answer removeMute(Call& c) {
  auto& mine = c.state.content.mutes[c.me->id];
  // The search covers this member's own list, so the id of someone else's mute is answered with
  // 404 just like an unknown one. The id is read once, when the predicate is made.
  const auto n = std::erase_if(mine, [id = c.ParamID("id")](const client::Mute& m) { return m.ID == id; });
  if (n == 0) throw Refusal(404, "not_found", "no such mute");
  return NoContent();
}

// "before" is a post id: the page holds older replies only.
Answer replies(Call& c) {
  std::vector<client::ReplyItem> all = repliesTo(c.state, *c.me);
  client::RepliesPage page;
  // Counted before "before" cuts the list, so the number covers all of the member's replies and is
  // the same on each page.
  page.UnreadCount = std::ranges::count_if(all, &client::ReplyItem::Unread);
  if (const auto before = c.Query("before")) {
    std::int64_t b = 0;
    // The whole text has to be a number: "12x" stops at the x and is refused, as are an empty
    // value and one too large for 64 bits.
    auto [end, ec] = std::from_chars(before->data(), before->data() + before->size(), b);
    if (ec != std::errc() || end != before->data() + before->size())
      throw Refusal(400, "bad_request", "before is a post id");
    // The cursor's own post was the last item of the page before, so it is dropped together with
    // the newer ones.
    std::erase_if(all, [b](const client::ReplyItem& r) { return r.PostID >= b; });
  }
  const Page p = PageOf(c, all.size());
  page.Items.assign(all.begin() + static_cast<std::ptrdiff_t>(p.begin),
                    all.begin() + static_cast<std::ptrdiff_t>(p.end));
  // PageOf's cursor serves here just as the sign that more items follow; what the client gets is a
  // post id. A page of 30, 28 and 25 gives "25", and before=25 goes on with ids below 25. Reading
  // back() relies on such a page holding at least one item.
  if (!p.next.empty()) page.NextCursor = std::to_string(page.Items.back().PostID);
  return RecordAnswer(200, page);
}

// "through" is a post id: replies above it stay new; without a body every reply is seen.
Answer repliesSeen(Call& c) {
  // The first call creates the entry with 0. It is held by reference, so the assignment below is
  // what the next count reads.
  std::int64_t& seen = c.state.content.repliesSeen[c.me->id];
  std::int64_t through = 0;
  if (!c.req.body.empty()) {
    through = IntField(c, "through");
  } else {
    // A member without replies leaves this at 0, which cannot move the mark.
    for (const auto& r : repliesTo(c.state, *c.me)) through = std::max(through, r.PostID);
  }
  // The mark moves forward only: with 40 stored, a late request for 25 keeps 40, so replies
  // already seen don't turn unread again. The count in the answer has to come after this step,
  // because it is worked out from the stored mark.
  seen = std::max(seen, through);
  return JsonAnswer(200, {{"unread_count", UnreadReplies(c.state, *c.me)}});
}

// Builds the handler for both directions; the flag is captured by value because the handler
// outlives this call.
RouteFn follow(bool on) {
  return [on](Call& c) {
    const Account& them = FindMember(c.state, c.Param("handle"));
    if (them.id == c.me->id) throw Refusal(400, "bad_request", "you cannot follow yourself");
    auto& mine = c.state.content.follows[c.me->id];
    // Following someone twice keeps the first time, since emplace leaves an existing entry alone,
    // and unfollowing someone not followed changes nothing; both still succeed. The casts give the
    // two branches the same type, void.
    on ? (void)mine.emplace(them.id, c.state.NowMs()) : (void)mine.erase(them.id);
    return NoContent();
  };
}

Answer following(Call& c) {
  std::vector<client::Followed> out;
  for (const auto& [id, since] : c.state.content.follows[c.me->id]) {
    // Follows are stored by account id, so the handle shown is the current one. An id without an
    // account is left out of the list.
    if (const Account* a = c.state.FindId(id); a != nullptr) {
      out.push_back({.Handle = a->handle, .IsAgent = a->cls == "agent", .Since = At(since), .SponsorOrg = {}});
    }
  }
  return RawJSON(200, R"({"following":)" + client::json::Encode(out) + "}");
}

// The threads started and replies written by the people the member follows, newest first.
Answer followActivity(Call& c) {
  // Follows hold account ids while posts hold handles, so the ids are turned into handles once,
  // before the walk over all posts. Following nobody leaves the set empty, and the page too.
  std::set<std::string> followed;
  for (const auto& [id, since] : c.state.content.follows[c.me->id]) {
    if (const Account* a = c.state.FindId(id); a != nullptr) followed.insert(a->handle);
  }
  std::vector<client::ActivityItem> all;
  for (const auto& [id, t] : c.state.content.threads) {
    for (std::size_t i = 0; i < t.Posts.size(); ++i) {
      const client::Post& p = t.Posts[i];
      if (!followed.contains(p.Author) || p.Deleted) continue;
      // The opening post stands for the thread itself; later posts are replies.
      all.push_back({.Kind = i == 0 ? "thread" : "reply",
                     .Actor = {.Handle = p.Author, .IsAgent = p.IsBot, .SponsorOrg = {}},
                     .Thread = ThreadRef(t),
                     .PostID = p.ID,
                     .Excerpt = Excerpt(p.Body),
                     .CreatedAt = p.CreatedAt});
    }
  }
  std::ranges::sort(all, std::greater<>{}, &client::ActivityItem::PostID);
  const Page p = PageOf(c, all.size());
  client::ActivityPage page;
  page.Items.assign(all.begin() + static_cast<std::ptrdiff_t>(p.begin),
                    all.begin() + static_cast<std::ptrdiff_t>(p.end));
  // Here the cursor is PageOf's own, not a post id as in replies().
  page.NextCursor = p.next;
  return RecordAnswer(200, page);
}

Answer subscriptions(Call& c) {
  client::Subscriptions out;
  for (const auto& [slug, since] : c.state.content.zoneSubs[c.me->id]) {
    out.Zones.push_back({.Slug = slug, .Title = FindZone(c.state, slug).Title, .Since = At(since)});
  }
  for (const auto& [slug, since] : c.state.content.districtSubs[c.me->id]) {
    const client::District& d = FindDistrict(c.state, slug);
    out.Districts.push_back({.Slug = slug, .Zone = d.Zone, .Title = d.Title, .Since = At(since)});
  }
  for (const auto& [key, since] : c.state.content.nuvrelSubs[c.me->id]) {
    // The key is "district/nuvrel", split at the first slash: "programming/cpp" gives
    // "programming" and "cpp". Without a slash both parts become the whole key, because npos + 1
    // wraps to 0.
    const std::string district = key.substr(0, key.find('/')), slug = key.substr(key.find('/') + 1);
    // The slug stands in as the title until the record below supplies the real one.
    client::SubscribedNuvrel n{.District = district, .Slug = slug, .Title = slug, .Since = At(since)};
    // A subscription outlives its district's record: keep the slugs then.
    const auto& all = c.state.content.districts;
    if (const auto d = std::ranges::find(all, district, &client::District::Slug); d != all.end()) {
      n.DistrictTitle = d->Title;
      const auto x = std::ranges::find(d->Nuvrels, slug, &client::Nuvrel::Slug);
      if (x != d->Nuvrels.end()) n.Title = x->Title;
    }
    out.Nuvrels.push_back(std::move(n));
  }
  for (const auto& [slug, since] : c.state.content.subnuvrelSubs[c.me->id]) {
    const auto& all = c.state.content.subnuvrels;
    const auto s = std::ranges::find(all, slug, &client::Subnuvrel::Slug);
    // A subscription whose subnuvrel is gone still appears, with its slug and start time alone.
    if (s == all.end()) {
      out.Subnuvrels.push_back({.Slug = slug, .Since = At(since)});
      continue;
    }
    out.Subnuvrels.push_back({.Slug = slug,
                              .Title = s->Title,
                              .District = s->District,
                              .Nuvrel = s->Nuvrel,
                              .NuvrelTitle = s->NuvrelTitle,
                              .Held = s->Held,
                              .Since = At(since)});
  }
  return RecordAnswer(200, out);
}

}  // namespace

// Builds the whole reply list anew on each call, so the number follows the current posts and the
// current mark with no counter to keep in step.
std::int64_t UnreadReplies(const State& s, const Account& me) {
  return std::ranges::count_if(repliesTo(s, me), &client::ReplyItem::Unread);
}

void AddSocialRoutes(Router& r) {
  r.Add("GET", "/v1/mutes", Access::Member, mutes);
  r.Add("POST", "/v1/mutes", Access::Member, addMute);
  r.Add("DELETE", "/v1/mutes/{id}", Access::Member, removeMute);
  r.Add("GET", "/v1/me/replies", Access::Member, replies);
  r.Add("POST", "/v1/me/replies/seen", Access::Member, repliesSeen);
  // Both routes share one handler body; the flag fixed here decides between following and
  // unfollowing.
  r.Add("POST", "/v1/users/{handle}/follow", Access::Member, follow(true));
  r.Add("DELETE", "/v1/users/{handle}/follow", Access::Member, follow(false));
  r.Add("GET", "/v1/me/following", Access::Member, following);
  r.Add("GET", "/v1/me/following/activity", Access::Member, followActivity);
  r.Add("GET", "/v1/me/subscriptions", Access::Member, subscriptions);
}

}  // namespace nuvrel::testboard
