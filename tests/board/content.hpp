// The board's content: areas, threads and posts, direct messages, read positions, mutes, follows
// and subscriptions. Records are kept in the client's own types, so the board writes them through
// the same JSON mapping the client reads them with.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "client/records.hpp"

namespace nuvrel::testboard {

struct Conversation {
  std::int64_t id = 0;
  std::pair<std::int64_t, std::int64_t> members{};  // account ids
  std::vector<client::Message> messages{};          // oldest first
  // account -> the newest message when that member hid the conversation: it leaves their list until a newer one.
  std::map<std::int64_t, std::int64_t> hiddenThrough{};
};

struct Content {
  std::vector<client::Zone> zones{};
  std::vector<client::District> districts{};  // each with its nuvrels
  std::vector<client::Subnuvrel> subnuvrels{};  // the trees under nuvrels; canned ones where none is seeded
  std::map<std::int64_t, client::Thread> threads{};
  // Subscriptions of each account: slug -> since (Unix ms).
  std::map<std::int64_t, std::map<std::string, std::int64_t>> zoneSubs{}, districtSubs{};
  // Nuvrels by "<district>/<nuvrel>", subnuvrels by slug.
  std::map<std::int64_t, std::map<std::string, std::int64_t>> nuvrelSubs{}, subnuvrelSubs{};
  std::set<std::pair<std::int64_t, std::int64_t>> boosts{};  // (account, thread)
  std::map<std::int64_t, Conversation> conversations{};
  // (account, kind, target) -> the newest post or message read.
  std::map<std::tuple<std::int64_t, std::string, std::int64_t>, client::ReadState> readStates{};
  std::map<std::int64_t, std::vector<client::Mute>> mutes{};
  std::map<std::int64_t, std::map<std::int64_t, std::int64_t>> follows{};  // follower -> followed -> since
  std::map<std::int64_t, std::int64_t> repliesSeen{};                      // account -> seen through this post id
  std::map<std::int64_t, client::Question> questions{};                    // by thread id (routes_questions.cpp)
  bool phasesHeld = false;  // the phase job lags: questions keep their phase past its deadline
  std::map<std::int64_t, std::string> listingAcks{};  // thread -> the acknowledgement version its listing came with
  // Per district: its slow mode and the threads moved away from it, on its thread pages.
  std::map<std::string, client::SlowMode> slowModes{};
  std::map<std::string, std::vector<client::MovePointer>> moved{};
};

}  // namespace nuvrel::testboard
