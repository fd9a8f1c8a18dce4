/*
 * Converts thread and post records into display rows, keeping the raw keys beside the cleaned
 * text. A thread row is filled in one initialiser and then completed with the parts that need a
 * test or yield two values, such as the nuvrel, the place trail and the represented handle. Both
 * post overloads share one template, which copies from a const post and moves from one given up.
 * That template settles muted first, then hidden, then visible, and returns early so that the
 * first two never carry author or body.
 */
#include "tui/draw/rows_threads.hpp"

#include <algorithm>
#include <charconv>
#include <type_traits>

#include "client/records_threads.hpp"
#include "tui/draw/crumbs.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows_agents.hpp"
#include "tui/draw/rows_questions.hpp"

namespace nuvrel::tui {

namespace {

// A slug that cleans to nothing counts as no reference, and all three fields keep their defaults.
void setSubnuvrel(threadRow& r, const client::SubnuvrelRef* s) {
  if (!s || cleanTag(s->Slug).empty()) return;
  r.Subnuvrel = subnuvrelCrumb(s->Slug);
  r.SubnuvrelKey = s->Slug;
  r.SubHeld = s->Held;
}

// The whole text must be a number: "12" gives 12, while "12a", an empty text and an overflowing
// one give 0.
int64_t decimal(std::string_view s) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() ? v : 0;
}

}  // namespace

// The test is on the raw slug, so a key can come back with an empty show when neither title nor
// slug survives cleaning.
nuvrelName nuvrelNameOf(const std::optional<client::NuvrelRef>& n) {
  if (!n || n->Slug.empty()) return {};
  std::string show = oneLine(cleanTitle(n->Title));
  if (show.empty()) show = cleanTag(n->Slug);
  return {.show = std::move(show), .key = n->Slug};
}

threadRow rowThread(const client::ThreadSummary& t) {
  threadRow r{.ID = t.ID,
              .District = cleanTag(t.District),
              .Title = cleanTitle(t.Title),
              .Author = cleanHandle(t.Author),
              .Bot = botFlag(t.IsBot, t.AuthorClass),
              .Created = unixMs(t.CreatedAt),
              .Last = unixMs(t.LastActivity),
              .Pinned = t.Pinned,
              .TitleHidden = t.TitleHidden,
              .TitleRule = std::max<int64_t>(0, t.TitleHiddenRule),
              .Replies = t.ReplyCount,
              .Boosts = t.BoostCount,
              .Boosted = t.Boosted || t.BoostedByMe,
              .Unread = std::max<int64_t>(0, t.UnreadCount),
              .LastPost = t.LastPostID,
              .AuthorKey = t.Author,
              .DistrictKey = t.District,
              .TagPairs = cleanTagPairs(t.Tags),
              .Listing = rowListing(t.Listing.get()),
              .Feedback = rowFeedback(t.Feedback.get()),
              .Ad = adLabel(t.AuthorSponsor.get()),
              .ThreadAd = threadAdLabel(t.Sponsored, t.Sponsor.get()),
              .Question = aqPhase(t.QuestionPhase)};
  if (blankText(r.Title)) r.Title = "(untitled)";
  // Built from the cleaned pairs, so Tags and TagPairs match in order and length.
  for (const tagPair& p : r.TagPairs) r.Tags.push_back(p.Show);
  auto [nuvrel, nuvrelKey] = nuvrelNameOf(t.Nuvrel);
  r.Nuvrel = std::move(nuvrel);
  r.NuvrelKey = std::move(nuvrelKey);
  r.Market = t.Nuvrel && t.Nuvrel->Marketplace;
  setSubnuvrel(r, t.Subnuvrel.get());
  r.PlaceTrail = cleanPlaceTrail(t.Place.get());
  // Place is dereferenced only behind a non-empty trail, which relies on cleanPlaceTrail giving an
  // empty one for a null place.
  if (!r.PlaceTrail.empty()) r.PlaceKey = t.Place->Path;
  forHandle f = onBehalfOf(t.OnBehalfOf.get());
  r.For = std::move(f.show);
  r.ForKey = std::move(f.key);
  return r;
}

std::vector<threadRow> rowThreads(const std::vector<client::ThreadSummary>& ts) {
  return mapRows(ts, rowThread);
}

std::string_view muteWord(postMute k) {
  switch (k) {
    case postMute::keyword: return "keyword";
    case postMute::user: return "user";
    case postMute::muted: return "muted";
    case postMute::none: break;
  }
  return {};
}

namespace {

// Copies from a post the caller keeps; moves from, and frees the text of, one it gives up.
template <class P>
postRow madeRow(P& p) {
  // P is deduced as const for a post that is kept, and then take copies instead of moving.
  constexpr bool own = !std::is_const_v<P>;
  auto take = [](auto& s) -> std::string {
    if constexpr (own) {
      return std::move(s);
    } else {
      return s;
    }
  };
  postRow r{.ID = p.ID, .Parent = p.ParentPost, .Created = unixMs(p.CreatedAt)};
  if (p.IsMuted()) {
    // A muted value other than "keyword" or "user" falls to the general kind.
    r.Muted = p.Muted == "keyword" ? postMute::keyword : p.Muted == "user" ? postMute::user : postMute::muted;
    return r;
  }
  if (p.Hidden()) {
    r.Hidden = true;
    std::string rule = ruleKey(*p.HiddenRule);
    // A rule without a usable key shows as "?", so a hidden row still names something.
    if (rule.empty()) rule.push_back('?');
    // The board's own id wins; otherwise a numeric key serves, so "12" gives 12 and "?" gives 0.
    // This must come before setRule, which moves the text away.
    r.setRuleID(p.HiddenRuleID != 0 ? p.HiddenRuleID : decimal(rule));
    r.setRule(std::move(rule));
    r.Expandable = p.Expandable ? (*p.Expandable ? 1 : 0) : -1;
    return r;
  }
  r.Author = cleanHandle(p.Author);
  // Order matters twice: Author is cleaned before the raw handle may be moved out, and is set
  // before setAuthorKey compares with it.
  r.setAuthorKey(take(p.Author));
  r.Bot = botFlag(p.IsBot, p.AuthorClass);
  if (!p.Deleted) {
    r.Body = cleanBody(p.Body);
    if (r.Body != p.Body) r.setSent(take(p.Body));  // kept only when the shown copy differs
  }
  // Swapping with an empty string releases the buffer, also for a deleted post whose body was
  // never taken.
  if constexpr (own) std::string().swap(p.Body);
  r.Edited = p.EditedAt.has_value();
  r.Deleted = p.Deleted;
  r.setFor(onBehalfOf(p.OnBehalfOf.get()).show);
  if (p.Sponsored) r.setAd(adLabel(p.Sponsor.get()));
  r.Connected = p.Connected;
  return r;
}

}  // namespace

postRow rowPost(const client::Post& p) { return madeRow(p); }

// A named rvalue reference is an lvalue of non-const type, so P becomes client::Post and the
// moving branch is built.
postRow rowPost(client::Post&& p) { return madeRow(p); }

}  // namespace nuvrel::tui
