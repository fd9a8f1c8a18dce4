/*
 * Turns client records about people, messages, mutes, agents and moderation into display rows, and
 * words a mod-log row as text. Each builder cleans what is shown and, where a row has a key field,
 * stores the unclean original there beside it. Some lists then drop rows whose cleaned handle is
 * empty, while others keep every record. For the log, rowModLogEntry must run first, since
 * modLogParts and modLogWords work from the cleaned row and compare its Action and Kind with fixed
 * words.
 */
#include "tui/draw/rows_people.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "base/boxed.hpp"
#include "client/records_agents.hpp"
#include "client/records_board.hpp"
#include "client/records_messages.hpp"
#include "client/records_moderation.hpp"
#include "client/records_social.hpp"
#include "tui/draw/crumbs.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows_agents.hpp"
#include "tui/draw/rows_modlog.hpp"

namespace nuvrel::tui {

namespace {

std::string titleLine(std::string_view text) { return oneLine(cleanTitle(text)); }

// "a/b" with each side cleaned as a tag.
std::pair<std::string, std::string> splitSlash(std::string_view v) {
  // Splits at the first slash only: "a/b/c" gives cleanTag of "a" and of "b/c". Without a slash
  // the second part is empty.
  const size_t slash = v.find('/');
  if (slash == std::string_view::npos) return {cleanTag(v), ""};
  return {cleanTag(v.substr(0, slash)), cleanTag(v.substr(slash + 1))};
}

// Chooses the cleaner by the mute's kind. A kind it does not know is replaced by "other", which
// keeps muteRow::Kind within its listed words, and its value is shown as a plain line.
muteRow mute(const client::Mute& m) {
  muteRow r{.ID = m.ID, .Kind = m.Kind};
  const std::string_view v = m.Value;
  if (m.Kind == "tag") {
    auto [d, t] = splitSlash(v);
    // Looks for the slash again because splitSlash returns an empty second part for both "a" and
    // "a/"; here the first is shown as "a" and the second as "a/".
    r.Value = v.find('/') == std::string_view::npos ? d : d + "/" + t;
  } else if (m.Kind == "user") {
    r.Value = cleanHandle(v);
  } else if (m.Kind == "nuvrel") {
    auto [d, n] = splitSlash(v);
    r.Value = nuvrelMuteText(d, n);
  } else if (m.Kind == "keyword") {
    r.Value = titleLine(v);
  } else if (m.Kind == "district") {
    r.Value = cleanTag(v);
  } else if (m.Kind == "subnuvrel") {
    // Drops a leading "s/" first, so "s/x" and "x" give the same crumb.
    r.Value = subnuvrelCrumb(v.starts_with("s/") ? v.substr(2) : v);
  } else {
    r.Kind = "other";
    r.Value = titleLine(v);
  }
  // Runs after every branch, so a value that cleans to blank still has something to show in the
  // list.
  if (blankText(r.Value)) r.Value = "(blank)";
  return r;
}

// Gives one to three parts. Seconds above zero with Step 1 and Steps 3 adds the span and "(ladder
// step 1 of 3)"; with Step 0 the ladder part is left out.
std::vector<std::string> suspendParts(const modLogRow& r, std::string_view target) {
  std::vector<std::string> out{fmt::format("suspended {}", target)};
  // Without a positive duration the ladder step is dropped too, even if it is set.
  if (r.Seconds <= 0) return out;
  out.push_back("for " + spanText(r.Seconds));
  if (r.Step > 0) out.push_back(fmt::format("(ladder step {} of {})", r.Step, r.Steps));
  return out;
}

// Builds one row from the item and the thread it refers to. A negative title rule ID becomes 0,
// and the keys keep the handle and district as sent. rowActivity removes the row later if Actor
// comes out empty.
actRow activity(const client::ActivityItem& a) {
  const client::ActivityThreadRef& t = a.Thread;
  // Cleaned before the test for empty below, so a title with nothing printable also becomes
  // "(untitled)".
  std::string title = titleLine(t.Title);
  nuvrelName n = nuvrelNameOf(t.Nuvrel);
  return {.Reply = a.Kind == "reply",
          .Actor = cleanHandle(a.Actor.Handle),
          .ActorKey = a.Actor.Handle,
          .Bot = a.Actor.IsAgent,
          .ThreadID = t.ID,
          .PostID = a.PostID,
          .Title = title.empty() ? "(untitled)" : std::move(title),
          .Excerpt = oneLine(cleanBody(a.Excerpt)),
          .Created = unixMs(a.CreatedAt),
          .TitleHidden = t.TitleHidden,
          .TitleRule = std::max<int64_t>(0, t.TitleHiddenRule),
          .District = cleanTag(t.District),
          .DistrictKey = t.District,
          .Nuvrel = std::move(n.show),
          .NuvrelKey = std::move(n.key),
          .Ad = adLabel(valueOf(a.Actor.SponsorOrg)),
          .ThreadAd = threadAdLabel(t.Sponsored, valueOf(t.Sponsor))};
}

// Handles the thread fields as activity does, but also carries the reply's own state. A missing
// ToPost becomes 0, which repRow reads as an answer to the thread itself, and negative rule IDs
// become 0.
repRow reply(const client::ReplyItem& r) {
  const client::ActivityThreadRef& t = r.Thread;
  std::string title = titleLine(t.Title);
  nuvrelName n = nuvrelNameOf(t.Nuvrel);
  return {.Author = cleanHandle(r.Author),
          .AuthorKey = r.Author,
          .Bot = r.IsBot,
          .ThreadID = t.ID,
          .PostID = r.PostID,
          .ToPost = r.ToPost.value_or(0),
          .Title = title.empty() ? "(untitled)" : std::move(title),
          .Excerpt = oneLine(cleanBody(r.Excerpt)),
          .Created = unixMs(r.CreatedAt),
          .Unread = r.Unread,
          .TitleHidden = t.TitleHidden,
          .TitleRule = std::max<int64_t>(0, t.TitleHiddenRule),
          .Hidden = r.Hidden,
          .HideRule = std::max<int64_t>(0, r.HiddenRuleID),
          .District = cleanTag(t.District),
          .DistrictKey = t.District,
          .Nuvrel = std::move(n.show),
          .NuvrelKey = std::move(n.key),
          .Ad = adLabel(valueOf(r.SponsorOrg)),
          .ThreadAd = threadAdLabel(t.Sponsored, valueOf(t.Sponsor))};
}

agentRow agent(const client::Agent& a) {
  // Uses find because the quota may have no "posts" counter; used and limit are then both 0, the
  // same as a counter that holds zeros.
  const auto posts = a.Quota.Counters.find("posts");
  const bool counted = posts != a.Quota.Counters.end();
  const client::MandateState& m = a.MarketplaceMandate;
  // Optional times that are absent become 0. A mandate counts as lapsed only when its ID is not 0:
  // ID 5, neither active nor paused, is lapsed, while ID 0 in the same state means none was
  // granted.
  return {.Handle = cleanHandle(a.Handle),
          .Key = a.Handle,
          .Bio = oneLine(cleanBlurb(a.Bio)),
          .Trust = a.TrustLevel,
          .Created = unixMs(a.CreatedAt),
          .LastUsed = a.LastUsedAt ? unixMs(*a.LastUsedAt) : 0,
          .Revoked = a.Revoked,
          .RevokedAt = a.RevokedAt ? unixMs(*a.RevokedAt) : 0,
          .PostsUsed = counted ? posts->second.Used : 0,
          .PostsLimit = counted ? posts->second.Limit : 0,
          .Mandate = m.Active,
          .MandateEnds = unixMs(m.ExpiresAt),
          .MandateLapsed = !m.Active && !m.Paused && m.ID != 0,
          .MandatePaused = m.Paused};
}

// The rows built, leaving out those whose handle cleaned to nothing.
template <class In, class Build>
auto withHandles(const std::vector<In>& in, Build build) {
  // Filters after building because only the cleaned handle shows whether anything is left to
  // display. The row type needs a Handle field, so rowActivity and rowReplies, whose rows name it
  // Actor and Author, filter for themselves.
  auto out = mapRows(in, build);
  std::erase_if(out, [](const auto& r) { return r.Handle.empty(); });
  return out;
}

}  // namespace

// Fields not set here keep postRow's defaults, which is how a message comes out with no parent and
// no hidden or edited marks.
postRow rowMessage(const client::Message& m) {
  postRow r{.ID = m.ID,
            .Created = unixMs(m.CreatedAt),
            .Author = cleanHandle(m.Author),
            .Bot = botFlag(m.IsBot, m.AuthorClass),
            .Body = cleanBody(m.Body)};
  r.setAuthorKey(m.Author);
  r.setAd(adLabel(valueOf(m.SponsorOrg)));
  return r;
}

std::vector<postRow> rowMessages(const std::vector<client::Message>& ms) {
  return mapRows(ms, rowMessage);
}

// The preview is cleaned as a body and then put on one line. A negative unread count becomes 0.
convRow rowConv(const client::Conversation& c) {
  return {.ID = c.ID,
          .With = cleanHandle(c.With.Handle),
          .WithKey = c.With.Handle,
          .Bot = botFlag(c.With.IsBot, c.With.Class),
          .Ad = adLabel(valueOf(c.With.SponsorOrg)),
          .Preview = oneLine(cleanBody(c.LastMessage.BodyPreview)),
          .Last = unixMs(c.LastMessage.CreatedAt),
          .LastMsg = c.LastMessage.ID,
          .Unread = std::max<int64_t>(0, c.Unread)};
}

// Unlike rowWho, keeps a conversation whose handle cleans to nothing, so With can be empty.
std::vector<convRow> rowConvs(const std::vector<client::Conversation>& cs) {
  return mapRows(cs, rowConv);
}

std::vector<whoRow> rowWho(const std::vector<client::PresenceUser>& us) {
  return withHandles(us, [](const client::PresenceUser& u) {
    return whoRow{.Handle = cleanHandle(u.Handle),
                  .Key = u.Handle,
                  .Bot = botFlag(u.IsBot, u.Class),
                  .Followers = std::max<int64_t>(0, u.FollowerCount)};
  });
}

// Keeps the input order and every entry, even one whose slug cleans to nothing.
std::vector<districtAct> rowDistrictActs(const std::vector<client::DistrictActivity>& as) {
  std::vector<districtAct> out;
  out.reserve(as.size());
  for (const auto& a : as) out.push_back({.Slug = cleanTag(a.District), .Posts = a.Posts24h, .Last = unixMs(a.LastActivity)});
  return out;
}

std::vector<muteRow> rowMutes(const std::vector<client::Mute>& ms) {
  return mapRows(ms, mute);
}

std::string nuvrelMuteText(std::string_view district, std::string_view nuvrel) {
  if (nuvrel.empty()) return std::string(district);
  return fmt::format("{} / {}", district, nuvrel);
}

std::vector<followRow> rowFollowed(const std::vector<client::Followed>& fs) {
  return withHandles(fs, [](const client::Followed& f) {
    return followRow{.Handle = cleanHandle(f.Handle),
                     .Key = f.Handle,
                     .Bot = f.IsAgent,
                     .Ad = adLabel(valueOf(f.SponsorOrg)),
                     .Since = unixMs(f.Since)};
  });
}

std::vector<actRow> rowActivity(const std::vector<client::ActivityItem>& as) {
  auto out = mapRows(as, activity);
  std::erase_if(out, [](const actRow& r) { return r.Actor.empty(); });
  return out;
}

std::vector<repRow> rowReplies(const std::vector<client::ReplyItem>& rs) {
  auto out = mapRows(rs, reply);
  // A hidden reply stays even without an author, so it keeps its place in the list; a visible one
  // without an author is dropped.
  std::erase_if(out, [](const repRow& r) { return r.Author.empty() && !r.Hidden; });
  return out;
}

std::vector<agentRow> rowAgents(const std::vector<client::Agent>& as) { return withHandles(as, agent); }

// Nothing is filtered here, so Handle may be empty when the sent handle cleans to nothing.
// Negative follower and following counts become 0.
profileRow rowProfile(const client::Profile& p) {
  return {.Handle = cleanHandle(p.Handle),
          .Bot = botFlag(p.IsBot, p.Class),
          .Created = unixMs(p.CreatedAt),
          .Bio = oneLine(cleanBlurb(p.Bio)),
          .Sponsor = cleanHandle(p.Sponsor),
          .Revoked = p.Revoked,
          .Ad = adLabel(valueOf(p.SponsorOrg)),
          .Following = p.Following,
          .Blocked = p.Blocked,
          .Followers = std::max<int64_t>(0, p.FollowerCount),
          .FollowingCnt = std::max<int64_t>(0, p.FollowingCount),
          .Helped = standingLine(p.Standing, p.AgentsStanding)};
}

// Action and Kind are cleaned as tags here, so the wording functions compare cleaned text.
// Seconds, Step and Steps are copied without limits; the wording functions test for positive
// values before showing a span or ladder step.
modLogRow rowModLogEntry(const client::ModLogEntry& e) {
  return {.ID = e.ID,
          .Action = cleanTag(e.Action),
          .Actor = cleanHandle(e.Actor),
          .Bot = botFlag(e.ActorIsBot, e.ActorClass),
          .Post = e.TargetPost,
          .Thread = e.ThreadID,
          .User = cleanHandle(e.TargetUser),
          .UserKey = e.TargetUser,
          .RuleID = e.RuleID,
          .RuleTitle = titleLine(e.RuleTitle),
          .Seconds = e.DurationSeconds,
          .Note = oneLine(cleanBody(e.Note)),
          .Created = unixMs(e.CreatedAt),
          .Step = e.LadderStep,
          .Steps = e.LadderSteps,
          .Kind = cleanTag(e.Kind),
          .Place = titleLine(e.Place)};
}

std::vector<modLogRow> rowModLog(const std::vector<client::ModLogEntry>& es) {
  return mapRows(es, rowModLogEntry);
}

namespace {

// The words of an action other than a suspension's.
std::string actionWords(const modLogRow& r, const std::string& target) {
  // Built before the tests because several phrases share it; phrases about accounts or threads
  // ignore it.
  const std::string post = fmt::format("post #{}", r.Post);
  const std::string_view a = r.Action;
  if (a.empty()) return "did something";
  if (a == "ban") return "banned " + target;
  if (a == "pin") return "pinned a thread";
  if (a == "hide") return "hid " + post;
  if (a == "unban") return "lifted the ban on " + target;
  if (a == "unpin") return "unpinned a thread";
  if (a == "remove") return "removed " + post;
  if (a == "unhide") return "unhid " + post;
  if (a == "restore") return "restored " + post;
  if (a == "set_role") return "changed the role of " + target;
  if (a == "set_trust") return "changed the trust level of " + target;
  if (a == "unsuspend") return "lifted the suspension of " + target;
  if (a == "grant_staff") return "gave the staff scope to " + target;
  if (a == "kill_switch") return "changed whether agents may post";
  if (a == "move_thread") return "moved a thread";
  if (a == "revoke_staff") return "took the staff scope from " + target;
  // A post number below 1 means the appeal was about an account. With target "cyd", Post 0 gives
  // "upheld the action on cyd after appeal", while Post 12 names "post #12" instead.
  if (a == "appeal_upheld") return fmt::format("upheld the action on {} after appeal", r.Post < 1 ? target : post);
  if (a == "appeal_restored") {
    return r.Post < 1 ? fmt::format("reversed the action on {} on appeal", target) : fmt::format("restored {} on appeal", post);
  }
  // An action without its own phrase is still named by its cleaned tag, so a new kind of entry
  // does not show as blank.
  return fmt::format("took action {}", a);
}

}  // namespace

std::vector<std::string> modLogParts(const modLogRow& r) {
  // User is already cleaned, so this covers both an entry without a user and one whose handle
  // cleaned to nothing.
  const std::string target = r.User.empty() ? "an account" : r.User;
  // Must come before the suspend test: a row with Action "suspend" and Kind "nuvrel_suspend" is
  // then worded as a suspension in one place, not from the whole board.
  if (std::string words = brigadeLogWords(target, r); !words.empty()) return {std::move(words)};
  if (r.Action == "suspend") return suspendParts(r, target);
  return {actionWords(r, target)};
}

std::string modLogWords(const modLogRow& r) { return joinNonEmpty(modLogParts(r), " "); }

}  // namespace nuvrel::tui
