// The answers the core handles itself: loads of the board and the directory, the rail's refreshes
// and the results of boosts. The thread and list loads answer in thread_msgs.hpp, the write
// commands in writes.hpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "cache/entry.hpp"
#include "client/records_areas.hpp"
#include "client/records_board.hpp"
#include "client/records_messages.hpp"

namespace nuvrel::tui {

// A load answers up to twice: the saved copy, then the fresh answer.
struct boardMsg {
  cache::Entry<client::BoardInfo> e{};
  Error err{};
  bool fresh = false;
};
// asked: the subscription changes made here when the directory was asked (Model::subChanges).
struct zonesMsg {
  cache::Entry<std::vector<client::Zone>> e{};
  Error err{};
  bool fresh = false;
  int64_t asked = 0;
};
struct districtsMsg {
  cache::Entry<std::vector<client::District>> e{};
  Error err{};
  bool fresh = false;
  int64_t asked = 0;
};
struct boostMsg {
  int64_t id = 0;
  bool want = false;
  Error err{};
};
struct unreadMsg {
  client::UnreadCounts counts{};
  Error err{};
};
struct presenceMsg {
  client::PresenceList list{};
  Error err{};
};
struct actsMsg {
  std::vector<client::DistrictActivity> acts{};
  Error err{};
};

}  // namespace nuvrel::tui
