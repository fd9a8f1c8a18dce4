// Row records of direct messages, conversations, people who are on, district activity, mutes and the
// public moderation log, and the wording of a moderation-log entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/draw/rows_threads.hpp"
#include "tui/draw/span.hpp"

namespace nuvrel::client {
struct Message;
struct Conversation;
struct PresenceUser;
struct DistrictActivity;
struct Mute;
struct ModLogEntry;
struct Followed;
struct ActivityItem;
struct ReplyItem;
struct Agent;
struct Profile;
}  // namespace nuvrel::client

namespace nuvrel::tui {

struct convRow {
  int64_t ID = 0;
  std::string With{};
  std::string WithKey{};
  bool Bot = false;
  std::string Ad{};
  std::string Preview{};
  int64_t Last = 0;
  int64_t LastMsg = 0;
  int64_t Unread = 0;
  friend bool operator==(const convRow&, const convRow&) = default;
};

struct whoRow {
  std::string Handle{};
  std::string Key{};
  bool Bot = false;
  int64_t Followers = 0;
  friend bool operator==(const whoRow&, const whoRow&) = default;
};

struct districtAct {
  std::string Slug{};
  int64_t Posts = 0;
  int64_t Last = 0;
};

struct muteRow {
  int64_t ID = 0;
  std::string Kind{};   // "tag", "user", "nuvrel", "keyword", "district", "subnuvrel" or "other"
  std::string Value{};  // as shown
};

struct modLogRow {
  int64_t ID = 0;
  std::string Action{};
  std::string Actor{};
  bool Bot = false;
  int64_t Post = 0;
  int64_t Thread = 0;
  std::string User{};
  std::string UserKey{};
  int64_t RuleID = 0;
  std::string RuleTitle{};
  int64_t Seconds = 0;
  std::string Note{};
  int64_t Created = 0;
  int64_t Step = 0;
  int64_t Steps = 0;
  std::string Kind{};
  std::string Place{};
};

struct followRow {
  std::string Handle{};
  std::string Key{};
  bool Bot = false;
  std::string Ad{};
  int64_t Since = 0;
  friend bool operator==(const followRow&, const followRow&) = default;
};

// Something a followed person did: a reply, or else a new thread.
struct actRow {
  bool Reply = false;
  std::string Actor{};
  std::string ActorKey{};
  bool Bot = false;
  int64_t ThreadID = 0;
  int64_t PostID = 0;
  std::string Title{};
  std::string Excerpt{};
  int64_t Created = 0;
  bool TitleHidden = false;
  int64_t TitleRule = 0;
  std::string District{};
  std::string DistrictKey{};
  std::string Nuvrel{};
  std::string NuvrelKey{};
  std::string Ad{};
  std::string ThreadAd{};
};

// One reply to the member, as the replies list draws it.
struct repRow {
  std::string Author{};
  std::string AuthorKey{};
  bool Bot = false;
  int64_t ThreadID = 0;
  int64_t PostID = 0;
  int64_t ToPost = 0;  // 0: an answer to the thread itself
  std::string Title{};
  std::string Excerpt{};
  int64_t Created = 0;
  bool Unread = false;
  bool TitleHidden = false;
  int64_t TitleRule = 0;
  bool Hidden = false;
  int64_t HideRule = 0;
  std::string District{};
  std::string DistrictKey{};
  std::string Nuvrel{};
  std::string NuvrelKey{};
  std::string Ad{};
  std::string ThreadAd{};
};

struct agentRow {
  std::string Handle{};
  std::string Key{};
  std::string Bio{};
  int64_t Trust = 0;
  int64_t Created = 0;
  int64_t LastUsed = 0;
  bool Revoked = false;
  int64_t RevokedAt = 0;
  int64_t PostsUsed = 0;
  int64_t PostsLimit = 0;
  bool Mandate = false;
  int64_t MandateEnds = 0;
  bool MandateLapsed = false;  // granted once, now neither active nor paused
  bool MandatePaused = false;
};

struct profileRow {
  std::string Handle{};
  bool Bot = false;
  int64_t Created = 0;
  std::string Bio{};
  std::string Sponsor{};  // the member who runs the agent
  bool Revoked = false;
  std::string Ad{};
  bool Following = false;
  bool Blocked = false;
  int64_t Followers = 0;
  int64_t FollowingCnt = 0;
  std::string Helped{};  // standing from answering questions
};

// A direct message as a post row: no parent, never hidden, muted, edited or deleted.
postRow rowMessage(const client::Message& m);
std::vector<postRow> rowMessages(const std::vector<client::Message>& ms);
convRow rowConv(const client::Conversation& c);
std::vector<convRow> rowConvs(const std::vector<client::Conversation>& cs);
// People whose handle cleans to nothing are left out.
std::vector<whoRow> rowWho(const std::vector<client::PresenceUser>& us);
std::vector<districtAct> rowDistrictActs(const std::vector<client::DistrictActivity>& as);
std::vector<muteRow> rowMutes(const std::vector<client::Mute>& ms);
// "district / nuvrel", or the district alone when the nuvrel is empty; both already cleaned.
std::string nuvrelMuteText(std::string_view district, std::string_view nuvrel);
// Entries whose handle cleans to nothing are left out of these three.
std::vector<followRow> rowFollowed(const std::vector<client::Followed>& fs);
std::vector<actRow> rowActivity(const std::vector<client::ActivityItem>& as);
// An item whose author cleans to nothing is left out unless it is hidden.
std::vector<repRow> rowReplies(const std::vector<client::ReplyItem>& rs);
std::vector<agentRow> rowAgents(const std::vector<client::Agent>& as);
profileRow rowProfile(const client::Profile& p);
modLogRow rowModLogEntry(const client::ModLogEntry& e);
std::vector<modLogRow> rowModLog(const std::vector<client::ModLogEntry>& es);

// What the entry's actor did, lower case, no final period.
std::string modLogWords(const modLogRow& r);
// The same in its parts, joined by blanks: the deed, then each figure with its words and each mark
// ("suspended cyd", "for 1d", "(ladder step 1 of 3)"), which a row shows whole or not at all.
std::vector<std::string> modLogParts(const modLogRow& r);

}  // namespace nuvrel::tui
