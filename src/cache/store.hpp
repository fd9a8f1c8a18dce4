// The store of one server and account: every kept answer and marker is one item, a file of that
// name in the store's folder (or, for a temporary device, an entry in memory) holding an envelope
// around the value's JSON. One lock orders every read, write, index update and wipe.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "cache/entry.hpp"
#include "cache/records_fwd.hpp"

namespace nuvrel::cache {

// The store folder exists but is not a folder of ours closed to others. Fixed; compare with errors::is.
extern const Error ErrUnsafeFolder;  // "the cache folder must belong to you and not be open to other users"

inline constexpr int64_t defaultMaxThreads = 50;

// The settings the store takes from the configuration (cache.dir, cache.max_threads).
struct Options {
  std::string Dir;         // the root holding one folder per server and account; empty: the default root
  int64_t MaxThreads = 0;  // threads, and separately conversations, kept; 0 or less: 50
};

// Decodes an item's data (never JSON null) into the caller's value; false when it does not fit.
// The text holds exactly the data, with spare capacity for the parser to read ahead, and may be
// used up in place.
using DecodeFn = std::function<bool(std::string& json)>;
// Writes an item's data, one JSON value (json::Encode(w, value)).
using EncodeFn = std::function<void(client::json::Writer& w)>;

class Cache {
 public:
  // The store of this server and account: <root>/<16 hex digits>, the root being `dir` or, when it
  // is empty, the default root. A root or store folder that is not a folder, is open to others, or
  // (for the store folder) is a link fails with ErrUnsafeFolder and changes nothing; missing
  // folders are made owner-only.
  static Result<std::shared_ptr<Cache>> Open(std::string_view dir, std::string_view server, std::string_view handle,
                                             int64_t maxThreads);
  static Result<std::shared_ptr<Cache>> Open(const Options& opts, std::string_view server, std::string_view handle) {
    return Open(opts.Dir, server, handle, opts.MaxThreads);
  }
  // A store over exactly this folder, created (with its parents) and made owner-only.
  static Result<std::shared_ptr<Cache>> New(const std::filesystem::path& dir, int64_t maxThreads);
  // A store that keeps everything in memory and never touches the disk.
  static std::shared_ptr<Cache> NewMemory(int64_t maxThreads);

  // Wipes every item: the folder's whole contents, then the folder; links inside are removed, never
  // followed. Goes on past a failure and returns the first; then the folder stays. A folder that is
  // already gone is success.
  Status Destroy();

  const std::filesystem::path& Dir() const { return dir_; }
  int64_t MaxThreads() const { return maxThreads_; }
  bool InMemory() const { return memory_; }
  // Messages kept per conversation.
  int64_t messageBound() const { return maxMessages_ > 0 ? maxMessages_ : 100; }

  // The clock for "saved_at"; tests set a fixed one.
  void SetClock(std::function<SavedTime()> now);
  SavedTime Now();

  // One item's data as JSON text, under the lock (put of the store).
  Status PutJSON(std::string_view name, std::string json);
  // Reads one item under the lock: on a hit calls decode with the data (not when it is null) and
  // returns the saved time; a damaged item, or one decode refuses, is deleted and is a miss.
  std::optional<SavedTime> GetJSON(std::string_view name, const DecodeFn& decode);

  // Kept answers, one item each; a keyed item is named by a hash of its key. Reads give nothing on
  // a miss; stores return the failure.
  std::optional<Entry<client::BoardInfo>> Board();
  Status PutBoard(const client::BoardInfo& board);
  std::optional<Entry<std::vector<client::Zone>>> Zones();
  Status PutZones(const std::vector<client::Zone>& zones);
  std::optional<Entry<client::ConversationPage>> Conversations();
  Status PutConversations(const client::ConversationPage& page);
  std::optional<Entry<std::vector<client::Followed>>> Following();
  Status PutFollowing(const std::vector<client::Followed>& following);
  std::optional<Entry<client::ActivityPage>> Activity();
  Status PutActivity(const client::ActivityPage& page);
  std::optional<Entry<std::vector<client::Mute>>> Mutes();
  Status PutMutes(const std::vector<client::Mute>& mutes);
  std::optional<Entry<client::RepliesPage>> Replies();
  Status PutReplies(const client::RepliesPage& page);
  std::optional<Entry<client::Subscriptions>> Subscriptions();
  Status PutSubscriptions(const client::Subscriptions& subs);
  std::optional<Entry<std::vector<client::Agent>>> Agents();
  Status PutAgents(const std::vector<client::Agent>& agents);
  std::optional<Entry<client::RuleSet>> Rules();
  Status PutRules(const client::RuleSet& rules);
  std::optional<Entry<client::ModLogPage>> ModLog();
  Status PutModLog(const client::ModLogPage& page);
  std::optional<Entry<std::vector<client::Notice>>> Notices();
  Status PutNotices(const std::vector<client::Notice>& notices);
  std::optional<Entry<std::vector<client::RadioStation>>> Radio();
  Status PutRadio(const std::vector<client::RadioStation>& stations);

  // An empty zone keeps the list of every district, apart from each zone's.
  std::optional<Entry<std::vector<client::District>>> Districts(std::string_view zone);
  Status PutDistricts(std::string_view zone, const std::vector<client::District>& districts);
  std::optional<Entry<client::District>> DistrictDetail(std::string_view district);
  Status PutDistrictDetail(std::string_view district, const client::District& detail);
  std::optional<Entry<client::ThreadPage>> Feed(std::string_view sort);
  Status PutFeed(std::string_view sort, const client::ThreadPage& page);
  std::optional<Entry<client::ThreadPage>> DistrictThreads(std::string_view district, std::string_view sort);
  Status PutDistrictThreads(std::string_view district, std::string_view sort, const client::ThreadPage& page);
  std::optional<Entry<client::ThreadPage>> Discover(std::string_view sort);
  Status PutDiscover(std::string_view sort, const client::ThreadPage& page);
  std::optional<Entry<client::ThreadPage>> ZoneThreads(std::string_view zone, std::string_view sort);
  Status PutZoneThreads(std::string_view zone, std::string_view sort, const client::ThreadPage& page);

  // Threads and conversations kept per id, the most recently used up to MaxThreads each. A kept
  // item holding another thread is a miss. A conversation keeps its newest messages, up to
  // messageBound, replacing what was kept before.
  std::optional<Entry<client::Thread>> Thread(int64_t id);
  Status PutThread(const client::Thread& thread);
  std::optional<Entry<std::vector<client::Message>>> ConvMessages(int64_t id);
  Status PutConvMessages(int64_t id, std::vector<client::Message> messages);
  // Profiles kept per handle, the most recently used fifty. The handle given is the key, whatever
  // the profile says, and handles that differ only in case share one item.
  std::optional<Entry<client::Profile>> Profile(std::string_view handle);
  Status PutProfile(std::string_view handle, const client::Profile& profile);

  // The three kinds kept per object under a most-recently-used index with a cap.
  enum class Indexed { Threads, Convs, Profiles };
  // Reads the item of key (a decimal id, or a lower-cased handle) when the index names it, and makes
  // it the most recent; `matches`, when given, can refuse a decoded item, which is then a miss but
  // stays on disk. A miss drops the key from the index.
  std::optional<SavedTime> readIndexed(Indexed kind, std::string_view key, const DecodeFn& decode,
                                       const std::function<bool()>& matches = {});
  // Stores key's item first in the index, evicts beyond the cap and deletes items of that kind the
  // index does not name.
  Status putIndexed(Indexed kind, std::string_view key, const EncodeFn& data);

  // Markers: this device's progress for this server and account. Reads never fail: a missing or
  // damaged marker is "not set". Stores return the failure, which callers may ignore.
  // LastEventID and SetLastEventID are the live stream's position store.
  std::pair<int64_t, bool> LastEventID();
  Status SetLastEventID(int64_t id);
  int64_t NoticesSeen();
  Status SetNoticesSeen(int64_t id);
  int64_t QuestionNoticesSeen();
  Status SetQuestionNoticesSeen(int64_t id);
  bool WelcomeSeen();
  Status SetWelcomeSeen();
  bool AgentOfferSeen();
  Status SetAgentOfferSeen();
  std::string HomeFeed();
  Status SetHomeFeed(std::string_view option);
  // Whether the notice of this version was shown on this day (YYYY-MM-DD, UTC).
  bool UpdateNoticeShown(std::string_view version, std::string_view day);
  Status SetUpdateNoticeShown(std::string_view version, std::string_view day);

  // The store's own item operations, for the files of this folder; the caller holds the lock.
  Status write(std::string_view name, std::string json);
  // The same, the data encoded as it is written: a long item is never whole in memory.
  Status write(std::string_view name, const EncodeFn& data);
  std::optional<SavedTime> read(std::string_view name, const DecodeFn& decode);
  void rm(std::string_view name);
  Result<std::vector<std::string>> names();
  std::unique_lock<std::mutex> lock() { return std::unique_lock(mu_); }

  Cache(std::filesystem::path dir, int64_t maxThreads, bool memory);

 private:
  std::optional<std::string> load(std::string_view name);

  std::filesystem::path dir_;
  int64_t maxThreads_;
  int64_t maxMessages_ = 0;
  bool memory_;
  std::function<SavedTime()> now_;
  std::mutex mu_;
  std::map<std::string, std::string, std::less<>> mem_;
  std::mutex memMu_;
};

}  // namespace nuvrel::cache
