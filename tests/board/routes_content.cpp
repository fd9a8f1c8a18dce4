/*
 * Holds the common steps of the content routes, working directly on the board's State. Look-ups
 * hand back references or pointers into that state, so a handler can change what it found, and a
 * miss becomes a thrown Refusal. ThreadList passes each stored thread through the caller's filter
 * and the query keys, has SummaryFor build the member's view, sorts the result and cuts one page
 * with PageOf. Boost, reply and unread counts are worked out from the stored records on each call,
 * so writes need not keep counters in step.
 */
#include "board/routes_content.hpp"

#include <algorithm>
#include <charconv>

#include "board/acks.hpp"

namespace nuvrel::testboard {

client::Time At(std::int64_t ms) { return client::Time{std::chrono::milliseconds{ms}}; }
std::int64_t Ms(client::Time t) { return t.time_since_epoch().count(); }

// The body must already be encoded JSON; it goes into the answer without a check.
Answer RawJSON(int status, std::string body) {
  Answer a;
  a.status = status;
  a.headers.emplace_back("Content-Type", "application/json");
  a.body = std::move(body);
  return a;
}

client::Zone& FindZone(State& s, const std::string& slug) {
  auto& zones = s.content.zones;
  const auto it = std::ranges::find(zones, slug, &client::Zone::Slug);
  if (it == zones.end()) throw Refusal(404, "not_found", "no such zone");
  return *it;
}

client::District& FindDistrict(State& s, const std::string& slug) {
  auto& districts = s.content.districts;
  const auto it = std::ranges::find(districts, slug, &client::District::Slug);
  if (it == districts.end()) throw Refusal(404, "not_found", "no such district");
  return *it;
}

client::Thread& FindThread(State& s, std::int64_t id) {
  const auto it = s.content.threads.find(id);
  if (it == s.content.threads.end()) throw Refusal(404, "not_found", "no such thread");
  return it->second;
}

// Posts live inside their threads with no index by ID, so this scans thread by thread. Adding or
// removing posts in that thread can invalidate the returned post pointer.
std::pair<client::Thread*, client::Post*> FindPost(State& s, std::int64_t id) {
  for (auto& [tid, t] : s.content.threads) {
    for (auto& p : t.Posts) {
      if (p.ID == id) return {&t, &p};
    }
  }
  throw Refusal(404, "not_found", "no such post");
}

Account& FindMember(State& s, const std::string& handle) {
  Account* a = s.FindHandle(handle);
  if (a == nullptr) throw Refusal(404, "not_found", "no such member");
  return *a;
}

std::int64_t IntField(Call& c, std::string_view key) {
  const auto it = c.Body().find(std::string(key));
  // A fraction such as 7.0 or a string such as "7" is refused here, so the get below converts only
  // real integers.
  if (it == c.Body().end() || !it->is_number_integer()) {
    throw Refusal(400, "bad_request", std::string(key) + " must be an integer");
  }
  return it->get<std::int64_t>();
}

bool SubscribedTo(const State& s, std::int64_t account, const client::Thread& t) {
  const auto& c = s.content;
  if (const auto d = c.districtSubs.find(account); d != c.districtSubs.end() && d->second.contains(t.District)) {
    return true;
  }
  // A thread carries just its district's slug, so the zone has to be found through the district.
  // If the district is not listed, only a direct district subscription can match.
  const auto district = std::ranges::find(c.districts, t.District, &client::District::Slug);
  const auto z = c.zoneSubs.find(account);
  return district != c.districts.end() && z != c.zoneSubs.end() && z->second.contains(district->Zone);
}

client::ThreadSummary SummaryFor(const State& s, const client::Thread& t, std::int64_t account) {
  client::ThreadSummary sum = t;
  const auto& c = s.content;
  sum.BoostCount = std::ranges::count_if(c.boosts, [&](const auto& b) { return b.second == t.ID; });
  sum.BoostedByMe = c.boosts.contains({account, t.ID});
  // The first post opens the thread and is no reply: 5 posts give 4 replies. The empty case is
  // split off so that it gives 0 and not -1.
  sum.ReplyCount = t.Posts.empty() ? 0 : static_cast<std::int64_t>(t.Posts.size()) - 1;
  sum.LastPostID = t.Posts.empty() ? 0 : t.Posts.back().ID;
  const auto read = c.readStates.find({account, "thread", t.ID});
  // Without a stored position the member has read up to 0. With posts 11, 12 and 15 and a position
  // of 12, one post is unread.
  const std::int64_t lastRead = read == c.readStates.end() ? 0 : read->second.LastReadID;
  sum.UnreadCount = std::ranges::count_if(t.Posts, [&](const client::Post& p) { return p.ID > lastRead; });
  return sum;
}

client::ActivityThreadRef ThreadRef(const client::Thread& t) {
  client::ActivityThreadRef ref;
  ref.ID = t.ID;
  ref.Title = t.Title;
  ref.District = t.District;
  ref.Nuvrel = t.Nuvrel;
  return ref;
}

std::string Excerpt(const std::string& text) {
  constexpr std::size_t max = 140;
  if (text.size() <= max) return text;
  // text[cut] is the first byte left out. While it is a UTF-8 continuation byte the cut would
  // split a character, so it moves back: a two-byte character at bytes 139 and 140 gives an
  // excerpt of 139 bytes.
  std::size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

void RequireAck(Call& c, const char* kind) {
  const AckInForce a = AckOf(c.state, kind);
  if (c.OptStr("ack_version") == a.version) return;
  throw Refusal(400, "marketplace_ack_required", "agree to the marketplace terms first",
                {{"ack_kind", kind}, {"ack_version", a.version}, {"ack_text", a.text}, {"ack_agree", a.agree}});
}

bool IsMarketplace(const client::ThreadSummary& t) { return t.Listing || (t.Nuvrel && t.Nuvrel->Marketplace); }

Page PageOf(const Call& c, std::size_t total) {
  auto number = [&](const char* key, std::int64_t fallback) {
    const auto v = c.Query(key);
    if (!v) return fallback;
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
    // The whole value must parse, so "12a", an empty value, a negative number and one too large
    // for 64 bits are all refused.
    if (ec != std::errc() || end != v->data() + v->size() || n < 0) {
      throw Refusal(400, "bad_request", std::string(key) + " must be a whole number");
    }
    return n;
  };
  const std::int64_t maxLimit = c.state.board.value("max_page_limit", std::int64_t{100});
  const std::int64_t limit = std::min(number("limit", 25), maxLimit);
  Page p;
  // A cursor past the end is clamped to the total and gives an empty page, not an error.
  p.begin = std::min<std::size_t>(static_cast<std::size_t>(number("cursor", 0)), total);
  // A limit of 0 counts as unset. With 60 items and the default limit, cursor 25 gives items 25 to
  // 49 and next "50"; cursor 50 gives the last 10 and no next.
  p.end = std::min<std::size_t>(p.begin + static_cast<std::size_t>(limit == 0 ? 25 : limit), total);
  if (p.end < total) p.next = std::to_string(p.end);
  return p;
}

client::ThreadPage ThreadList(Call& c, const std::function<bool(const client::Thread&)>& keep) {
  const std::string tag = c.Query("tag").value_or(""), nuvrel = c.Query("nuvrel").value_or("");
  const std::string subnuvrel = c.Query("subnuvrel").value_or(""), sort = c.Query("sort").value_or("");
  std::vector<client::ThreadSummary> all;
  for (const auto& [id, t] : c.state.content.threads) {
    if (!keep(t)) continue;
    if (!tag.empty() && std::ranges::find(t.Tags, tag) == t.Tags.end()) continue;
    // "none" keeps the threads outside every nuvrel, or every subnuvrel.
    const auto outside = [](const auto& ref, const std::string& want) {
      // True means the thread is dropped.
      return want == "none" ? ref.has_value() : !ref || ref->Slug != want;
    };
    if (!nuvrel.empty() && outside(t.Nuvrel, nuvrel)) continue;
    if (!subnuvrel.empty() && outside(t.Subnuvrel, subnuvrel)) continue;
    all.push_back(SummaryFor(c.state, t, c.me->id));
  }
  std::ranges::stable_sort(all, [&](const client::ThreadSummary& a, const client::ThreadSummary& b) {
    // Each rule decides only when its values differ; otherwise the latest activity wins, then the
    // higher ID. Pins count only in the default order, which an unknown sort value also gets.
    if (sort == "top" && a.BoostCount != b.BoostCount) return a.BoostCount > b.BoostCount;
    if (sort != "recent" && sort != "top" && a.Pinned != b.Pinned) return a.Pinned;
    return std::tie(a.LastActivity, a.ID) > std::tie(b.LastActivity, b.ID);
  });
  // Paging comes after filtering and sorting, so the cursor is an offset into the list as it
  // stands now; new activity between two calls can shift threads across pages.
  const Page p = PageOf(c, all.size());
  client::ThreadPage page;
  page.Threads.assign(all.begin() + static_cast<std::ptrdiff_t>(p.begin),
                      all.begin() + static_cast<std::ptrdiff_t>(p.end));
  page.NextCursor = p.next;
  return page;
}

}  // namespace nuvrel::testboard
