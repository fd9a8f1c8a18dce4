// What the board's staff work on: the review queue, appeals, the agents' after-reviews, the queue of
// new subnuvrels, the agents-posting switch and the actions staff took. Kept in the client's own
// record types, like the content; routes_staff.cpp fills it with a few items on first use.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "client/records_staff.hpp"

namespace nuvrel::testboard {

struct Staff {
  bool seeded = false;
  std::vector<client::ReviewDetail> reviews{};
  std::vector<client::SysopAppeal> appeals{};
  std::vector<client::AfterReview> afterReviews{};
  std::vector<client::SubnuvrelQueueItem> subnuvrels{};
  bool agentsPosting = true;
  std::map<std::int64_t, std::int64_t> suspendedUntil{};  // account id -> Unix ms
  std::vector<client::ModLogEntry> actions{};             // what staff did, oldest first
};

}  // namespace nuvrel::testboard
