// Small records of this device's own progress, one item each.
#include "cache/store.hpp"
#include "cache/typed.hpp"
#include "client/json_codec.hpp"

namespace nuvrel::cache {

// The default stands when the item has no such field, and it is a valid position; see LastEventID
// for how a missing item is told apart.
struct livePosition {
  int64_t LastEventID = 0;
};
// Serves two items, the notices and the question notices, which differ only in name.
struct noticesSeen {
  int64_t UpTo = 0;
};
// Also used for the agent offer, so a field added here appears in both items.
struct welcomeSeen {
  bool Seen = false;
};
struct homeFeed {
  std::string Option;
};
struct updateNotice {
  std::string Version;
  std::string Day;
};

}  // namespace nuvrel::cache

namespace nuvrel::client {
// The quoted names are the stored form: renaming one cuts off values already kept on the device.
// The tables must stand ahead of the get and put calls below, which need them to encode and
// decode.
template <>
inline constexpr auto json::Fields<cache::livePosition> =
    json::Table{json::Field{&cache::livePosition::LastEventID, "last_event_id"}};
template <>
inline constexpr auto json::Fields<cache::noticesSeen> = json::Table{json::Field{&cache::noticesSeen::UpTo, "up_to"}};
template <>
inline constexpr auto json::Fields<cache::welcomeSeen> = json::Table{json::Field{&cache::welcomeSeen::Seen, "seen"}};
template <>
inline constexpr auto json::Fields<cache::homeFeed> = json::Table{json::Field{&cache::homeFeed::Option, "option"}};
template <>
inline constexpr auto json::Fields<cache::updateNotice> = json::Table{
    json::Field{&cache::updateNotice::Version, "version"},
    json::Field{&cache::updateNotice::Day, "day"},
};
NUVREL_JSON_CODEC(cache::livePosition)
NUVREL_JSON_CODEC(cache::noticesSeen)
NUVREL_JSON_CODEC(cache::welcomeSeen)
NUVREL_JSON_CODEC(cache::homeFeed)
NUVREL_JSON_CODEC(cache::updateNotice)
}  // namespace nuvrel::client

namespace nuvrel::cache {

namespace {

// A missing item, a zero and a negative value all give 0, so callers cannot tell them apart: 15
// reads as 15, -3 as 0.
int64_t seenMark(Cache& c, std::string_view name) {
  auto e = get<noticesSeen>(c, name);
  return e && e->Value.UpTo > 0 ? e->Value.UpTo : 0;
}

// An item that cannot be had counts as not shown.
bool shownMark(Cache& c, std::string_view name) {
  auto e = get<welcomeSeen>(c, name);
  return e && e->Value.Seen;
}

}  // namespace

// The flag separates a kept position of 0, returned as {0, true}, from none at all, {0, false}. A
// negative value counts as none.
std::pair<int64_t, bool> Cache::LastEventID() {
  auto e = get<livePosition>(*this, "live-position.json");
  if (!e || e->Value.LastEventID < 0) return {0, false};
  return {e->Value.LastEventID, true};
}
// Writes the id unchecked: a negative one is stored but reads back as no position, and a lower id
// may replace a higher one.
Status Cache::SetLastEventID(int64_t id) { return put(*this, "live-position.json", livePosition{id}); }

int64_t Cache::NoticesSeen() { return seenMark(*this, "notices-seen.json"); }
Status Cache::SetNoticesSeen(int64_t id) { return put(*this, "notices-seen.json", noticesSeen{id}); }

int64_t Cache::QuestionNoticesSeen() { return seenMark(*this, "question-notices-seen.json"); }
Status Cache::SetQuestionNoticesSeen(int64_t id) { return put(*this, "question-notices-seen.json", noticesSeen{id}); }

bool Cache::WelcomeSeen() { return shownMark(*this, "welcome-seen.json"); }
Status Cache::SetWelcomeSeen() { return put(*this, "welcome-seen.json", welcomeSeen{true}); }

bool Cache::AgentOfferSeen() { return shownMark(*this, "agent-offer-seen.json"); }
Status Cache::SetAgentOfferSeen() { return put(*this, "agent-offer-seen.json", welcomeSeen{true}); }

// An empty string means either that nothing is kept or that an empty option was.
std::string Cache::HomeFeed() {
  auto e = get<homeFeed>(*this, "home-feed.json");
  return e ? std::move(e->Value.Option) : std::string();
}
Status Cache::SetHomeFeed(std::string_view option) {
  return put(*this, "home-feed.json", homeFeed{std::string(option)});
}

// A single item holds one version and day, and both must match: a notice shown for a version
// yesterday does not count as shown today.
bool Cache::UpdateNoticeShown(std::string_view version, std::string_view day) {
  auto e = get<updateNotice>(*this, "update-notice.json");
  return e && e->Value.Version == version && e->Value.Day == day;
}
Status Cache::SetUpdateNoticeShown(std::string_view version, std::string_view day) {
  return put(*this, "update-notice.json", updateNotice{std::string(version), std::string(day)});
}

}  // namespace nuvrel::cache
