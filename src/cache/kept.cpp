// The board's answers the store keeps, each under its item name.
#include <functional>
#include <string>

#include "cache/folder.hpp"
#include "cache/store.hpp"
#include "cache/typed.hpp"
#include "client/records.hpp"

namespace nuvrel::cache {

namespace {

// "<prefix>-<hashKey(key)>.json"
std::string keyed(std::string_view prefix, std::string_view key) {
  // Reader and writer meet only through this name, so both must pass the same prefix and the same
  // key bytes; changing the form leaves items kept under the old one unread.
  return std::string(prefix) + "-" + hashKey(key) + ".json";
}

// Two key parts joined by a NUL byte, so that no split of the same characters names the same item.
std::string keyed(std::string_view prefix, std::string_view a, std::string_view b) {
  // The parts "ab" and "c" give ab, NUL, c, while "a" and "bc" give a, NUL, bc; joined bare, both
  // would be "abc". The string carries its own length, so the NUL survives the call to the
  // two-argument form.
  std::string key(a);
  key += '\0';
  key += b;
  return keyed(prefix, key);
}

// `matches`, when given, refuses an item that holds another object than the key's.
template <class T>
std::optional<Entry<T>> getIndexed(Cache& c, Cache::Indexed kind, std::string_view key,
                                   const std::function<bool(const T&)>& matches = {}) {
  Entry<T> e;
  // The check looks at e.Value, which the decoder fills, so it means something only once decoding
  // is done. Without `matches` whatever decodes is accepted.
  auto at = c.readIndexed(kind, key, decodeInto(&e.Value), [&] { return !matches || matches(e.Value); });
  // A miss drops the local entry whole, so a value the decoder left half filled does not reach the
  // caller.
  if (!at) return std::nullopt;
  e.SavedAt = *at;
  // Offline stays as it was: a kept answer is not offline by itself, and refresh sets that flag
  // when it falls back to one.
  e.FromCache = true;
  return e;
}

}  // namespace

using client::ActivityPage, client::Agent, client::BoardInfo, client::ConversationPage, client::District,
    client::Followed, client::Message, client::ModLogPage, client::Mute, client::Notice, client::RadioStation,
    client::RepliesPage, client::RuleSet, client::ThreadPage, client::Zone;

// The reader and the writer each spell out the item name and the record type; the two must change
// together, or the reader looks for an item that is no longer written. The pairs below follow the
// same rule.
std::optional<Entry<BoardInfo>> Cache::Board() { return get<BoardInfo>(*this, "board.json"); }
Status Cache::PutBoard(const BoardInfo& v) { return put(*this, "board.json", v); }

std::optional<Entry<std::vector<Zone>>> Cache::Zones() { return get<std::vector<Zone>>(*this, "zones.json"); }
Status Cache::PutZones(const std::vector<Zone>& v) { return put(*this, "zones.json", v); }

std::optional<Entry<ConversationPage>> Cache::Conversations() {
  return get<ConversationPage>(*this, "conversations.json");
}
Status Cache::PutConversations(const ConversationPage& v) { return put(*this, "conversations.json", v); }

std::optional<Entry<std::vector<Followed>>> Cache::Following() {
  return get<std::vector<Followed>>(*this, "following.json");
}
Status Cache::PutFollowing(const std::vector<Followed>& v) { return put(*this, "following.json", v); }

std::optional<Entry<ActivityPage>> Cache::Activity() { return get<ActivityPage>(*this, "activity.json"); }
Status Cache::PutActivity(const ActivityPage& v) { return put(*this, "activity.json", v); }

std::optional<Entry<std::vector<Mute>>> Cache::Mutes() { return get<std::vector<Mute>>(*this, "mutes.json"); }
Status Cache::PutMutes(const std::vector<Mute>& v) { return put(*this, "mutes.json", v); }

std::optional<Entry<RepliesPage>> Cache::Replies() { return get<RepliesPage>(*this, "replies.json"); }
Status Cache::PutReplies(const RepliesPage& v) { return put(*this, "replies.json", v); }

std::optional<Entry<client::Subscriptions>> Cache::Subscriptions() {
  return get<client::Subscriptions>(*this, "subscriptions.json");
}
Status Cache::PutSubscriptions(const client::Subscriptions& v) { return put(*this, "subscriptions.json", v); }

std::optional<Entry<std::vector<Agent>>> Cache::Agents() { return get<std::vector<Agent>>(*this, "agents.json"); }
Status Cache::PutAgents(const std::vector<Agent>& v) { return put(*this, "agents.json", v); }

std::optional<Entry<RuleSet>> Cache::Rules() { return get<RuleSet>(*this, "rules.json"); }
Status Cache::PutRules(const RuleSet& v) { return put(*this, "rules.json", v); }

std::optional<Entry<ModLogPage>> Cache::ModLog() { return get<ModLogPage>(*this, "mod-log.json"); }
Status Cache::PutModLog(const ModLogPage& v) { return put(*this, "mod-log.json", v); }

std::optional<Entry<std::vector<Notice>>> Cache::Notices() { return get<std::vector<Notice>>(*this, "notices.json"); }
Status Cache::PutNotices(const std::vector<Notice>& v) { return put(*this, "notices.json", v); }

std::optional<Entry<std::vector<RadioStation>>> Cache::Radio() {
  return get<std::vector<RadioStation>>(*this, "radio.json");
}
Status Cache::PutRadio(const std::vector<RadioStation>& v) { return put(*this, "radio.json", v); }

// An empty zone is a key like any other: it names an item of its own, apart from those of the
// single zones.
std::optional<Entry<std::vector<District>>> Cache::Districts(std::string_view zone) {
  return get<std::vector<District>>(*this, keyed("districts", zone));
}
Status Cache::PutDistricts(std::string_view zone, const std::vector<District>& v) {
  return put(*this, keyed("districts", zone), v);
}

// The prefix differs from the "district" of the thread lists because the record type differs: what
// is read under a prefix must decode as the type written under it.
std::optional<Entry<District>> Cache::DistrictDetail(std::string_view district) {
  return get<District>(*this, keyed("districtdetail", district));
}
Status Cache::PutDistrictDetail(std::string_view district, const District& v) {
  return put(*this, keyed("districtdetail", district), v);
}

// One item per sort, with the sort's text taken as it stands: an empty sort and a named one are
// two items, even if the board were to answer both alike.
std::optional<Entry<ThreadPage>> Cache::Feed(std::string_view sort) {
  return get<ThreadPage>(*this, keyed("feed", sort));
}
Status Cache::PutFeed(std::string_view sort, const ThreadPage& v) { return put(*this, keyed("feed", sort), v); }

// The district comes first and the sort second, here and in the writer; swapped on one side, the
// key would name another item.
std::optional<Entry<ThreadPage>> Cache::DistrictThreads(std::string_view district, std::string_view sort) {
  return get<ThreadPage>(*this, keyed("district", district, sort));
}
Status Cache::PutDistrictThreads(std::string_view district, std::string_view sort, const ThreadPage& v) {
  return put(*this, keyed("district", district, sort), v);
}

// Holds the same record type under the same sort keys as the feed, so the prefix alone keeps the
// two lists apart.
std::optional<Entry<ThreadPage>> Cache::Discover(std::string_view sort) {
  return get<ThreadPage>(*this, keyed("discover", sort));
}
Status Cache::PutDiscover(std::string_view sort, const ThreadPage& v) { return put(*this, keyed("discover", sort), v); }

// A zone and a district may have the same name; with equal sorts their keys would then be equal
// too, and only the prefix tells the items apart.
std::optional<Entry<ThreadPage>> Cache::ZoneThreads(std::string_view zone, std::string_view sort) {
  return get<ThreadPage>(*this, keyed("zonethreads", zone, sort));
}
Status Cache::PutZoneThreads(std::string_view zone, std::string_view sort, const ThreadPage& v) {
  return put(*this, keyed("zonethreads", zone, sort), v);
}

std::optional<Entry<client::Thread>> Cache::Thread(int64_t id) {
  // The key is the id in decimal, 42 as "42". An item found under it whose own ID is not 42 is
  // refused and reads as a miss.
  return getIndexed<client::Thread>(*this, Indexed::Threads, std::to_string(id),
                                    [id](const client::Thread& t) { return t.ID == id; });
}
// Takes the key from the record itself, so what is written here passes the ID check in Thread.
Status Cache::PutThread(const client::Thread& thread) {
  // Written as it is encoded: a long thread's text is not held a second time beside its records.
  return putIndexed(Indexed::Threads, std::to_string(thread.ID),
                    [&](client::json::Writer& w) { client::json::Encode(w, thread); });
}

// No check is passed here: the list found under the id is taken as it decodes.
std::optional<Entry<std::vector<Message>>> Cache::ConvMessages(int64_t id) {
  return getIndexed<std::vector<Message>>(*this, Indexed::Convs, std::to_string(id));
}
// Taken by value because the list is cut below; a caller that passes its own vector keeps it
// whole.
Status Cache::PutConvMessages(int64_t id, std::vector<Message> messages) {
  // The list runs oldest to newest: the newest stay.
  const auto bound = static_cast<size_t>(messageBound());
  // With a bound of 3 and messages 1 to 5, end minus 3 points at message 3, so 1 and 2 go and 3,
  // 4, 5 stay. The size test must come first: with 2 messages the same step would land before the
  // beginning.
  if (messages.size() > bound) messages.erase(messages.begin(), messages.end() - static_cast<ptrdiff_t>(bound));
  // The callback refers to the local list, so it must not be called after this method returns.
  return putIndexed(Indexed::Convs, std::to_string(id),
                    [&](client::json::Writer& w) { client::json::Encode(w, messages); });
}

// Reader and writer both pass the handle through lowerHandle, so spellings it turns into the same
// text share one item. The handle inside the profile is not compared.
std::optional<Entry<client::Profile>> Cache::Profile(std::string_view handle) {
  return getIndexed<client::Profile>(*this, Indexed::Profiles, lowerHandle(handle));
}
Status Cache::PutProfile(std::string_view handle, const client::Profile& profile) {
  return putIndexed(Indexed::Profiles, lowerHandle(handle),
                    [&](client::json::Writer& w) { client::json::Encode(w, profile); });
}

}  // namespace nuvrel::cache
