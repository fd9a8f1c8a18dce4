// fuzz-deps: nuvrel_cache
// fuzz-max-len: 8192
// The cache's own files are read back on every start, whatever was left in them: the indexes of
// kept threads, conversations and profiles, and the markers of this device's progress. The store
// here keeps its items in memory; the data of each file is the input's. The first byte picks:
// - an index (threads, conversations, profiles): the data up to a NUL is the index, each piece after
//   a NUL a key. The keys' items are stored first, then the index is replaced. A read that hits
//   gives that key's own item and hits again; a miss stays a miss; a key stored afterwards reads
//   back and the index keeps at most its cap.
// - a marker (the second byte picks which): two reads agree, a position or mark is never negative,
//   and a value read is written back and read as itself.
#include <charconv>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cache/folder.hpp"
#include "cache/store.hpp"
#include "client/json_writer.hpp"
#include "check.hpp"

using namespace nuvrel::cache;

namespace {

constexpr int64_t cap = 3;
constexpr size_t maxKeys = 8;

struct Kind {
  Cache::Indexed kind;
  std::string_view index;
};
constexpr Kind kinds[] = {
    {Cache::Indexed::Threads, "threads-index.json"},
    {Cache::Indexed::Convs, "convs-index.json"},
    {Cache::Indexed::Profiles, "profiles-index.json"},
};

// The item stored for a key: its key as a JSON text, so that a read shows whose item it found.
std::string itemOf(std::string_view key) { return "[\"" + std::to_string(std::hash<std::string_view>{}(key)) + "\"]"; }
// The item as the cache's writer takes it.
EncodeFn encodedItem(std::string_view key) {
  return [item = itemOf(key)](nuvrel::client::json::Writer& w) { w.Raw(item); };
}

std::optional<std::string> readKey(Cache& c, Cache::Indexed kind, const std::string& key) {
  std::string got;
  auto at = c.readIndexed(kind, key, [&](std::string& json) {
    got = json;
    return true;
  });
  if (!at) return std::nullopt;
  return got;
}

// The keys of a piece list: ids for threads and conversations, lower-cased handles for profiles.
std::vector<std::string> keysOf(std::string_view rest, bool numeric) {
  std::vector<std::string> keys;
  while (!rest.empty() && keys.size() < maxKeys) {
    const size_t nul = rest.find('\0');
    const std::string_view piece = rest.substr(0, nul);
    rest = nul == std::string_view::npos ? std::string_view{} : rest.substr(nul + 1);
    if (!numeric) {
      keys.push_back(lowerHandle(piece));
      continue;
    }
    int64_t id = 0;
    if (std::from_chars(piece.data(), piece.data() + piece.size(), id).ec == std::errc()) {
      keys.push_back(std::to_string(id));
    }
  }
  return keys;
}

void index(const Kind& k, std::string_view in) {
  auto c = Cache::NewMemory(cap);
  const size_t nul = in.find('\0');
  const std::string_view data = in.substr(0, nul);
  const auto keys = keysOf(nul == std::string_view::npos ? std::string_view{} : in.substr(nul + 1),
                           k.kind != Cache::Indexed::Profiles);
  for (const auto& key : keys) check(bool(c->putIndexed(k.kind, key, encodedItem(key))), "a key not stored");
  check(bool(c->PutJSON(k.index, std::string(data))), "the index not stored");

  for (const auto& key : keys) {
    auto got = readKey(*c, k.kind, key);
    if (got) check(*got == itemOf(key), "another key's item");
    check(readKey(*c, k.kind, key).has_value() == got.has_value(), "a second read disagrees");
  }
  const std::string last = k.kind == Cache::Indexed::Profiles ? "zz-new" : "987654321";
  check(bool(c->putIndexed(k.kind, last, encodedItem(last))), "a new key not stored");
  auto got = readKey(*c, k.kind, last);
  check(got && *got == itemOf(last), "a new key not read back");
  size_t kept = 0;
  const auto names = c->names().value();  // GCC 12 ends a range-for's temporaries before the loop
  for (const auto& name : names) kept += name.ends_with(".json") && name != k.index;
  check(kept <= (k.kind == Cache::Indexed::Profiles ? 50 : cap), "more items kept than the cap");
}

void marker(uint8_t which, std::string_view data) {
  static constexpr std::string_view names[] = {
      "live-position.json",    "notices-seen.json", "question-notices-seen.json", "welcome-seen.json",
      "agent-offer-seen.json", "home-feed.json",    "update-notice.json",
  };
  const std::string_view name = names[which % std::size(names)];
  auto c = Cache::NewMemory(cap);
  check(bool(c->PutJSON(name, std::string(data))), "the marker not stored");
  switch (which % std::size(names)) {
    case 0: {
      auto first = c->LastEventID();
      check(first.first >= 0, "a negative live position");
      check(c->LastEventID() == first, "a second read disagrees");
      if (first.second) {
        check(bool(c->SetLastEventID(first.first)), "the position not stored");
        check(c->LastEventID() == first, "the position not read back");
      }
      break;
    }
    case 1:
    case 2: {
      const bool question = which % std::size(names) == 2;
      auto read = [&] { return question ? c->QuestionNoticesSeen() : c->NoticesSeen(); };
      const int64_t first = read();
      check(first >= 0, "a negative mark");
      check(read() == first, "a second read disagrees");
      check(bool(question ? c->SetQuestionNoticesSeen(first) : c->SetNoticesSeen(first)), "the mark not stored");
      check(read() == first, "the mark not read back");
      break;
    }
    case 3:
    case 4: {
      const bool offer = which % std::size(names) == 4;
      auto read = [&] { return offer ? c->AgentOfferSeen() : c->WelcomeSeen(); };
      const bool first = read();
      check(read() == first, "a second read disagrees");
      if (first) {
        check(bool(offer ? c->SetAgentOfferSeen() : c->SetWelcomeSeen()), "the mark not stored");
        check(read(), "the mark not read back");
      }
      break;
    }
    case 5: {
      const std::string first = c->HomeFeed();
      check(c->HomeFeed() == first, "a second read disagrees");
      check(bool(c->SetHomeFeed(first)), "the feed not stored");
      check(c->HomeFeed() == first, "the feed not read back");
      break;
    }
    default: {
      const bool first = c->UpdateNoticeShown("1.2.3", "2026-12-17");
      check(c->UpdateNoticeShown("1.2.3", "2026-12-17") == first, "a second read disagrees");
      check(bool(c->SetUpdateNoticeShown("1.2.3", "2026-12-17")), "the notice not stored");
      check(c->UpdateNoticeShown("1.2.3", "2026-12-17"), "the notice not read back");
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 4 < 3) {
    index(kinds[data[0] % 4], rest);
  } else {
    marker(data[1], rest.substr(1));
  }
  return 0;
}
