// The rail's answers: unread counts, who is on and district activity.
#pragma once

#include <cstdint>
#include <vector>

#include "tui/draw/rows_people.hpp"

namespace nuvrel::tui {

// Who is on, as the service last reported it; an answer with an error changes nothing.
struct presenceState {
  std::vector<whoRow> rows{};
  int64_t count = 0;  // the service's own count, which may differ from the rows
  bool loaded = false;
};

// District activity (posts in the last day), in the service's order.
struct actState {
  std::vector<districtAct> rows{};
  bool loaded = false;
};

class Model;
struct unreadMsg;
struct presenceMsg;
struct actsMsg;

void onUnread(Model& m, const unreadMsg& msg);
void onPresence(Model& m, const presenceMsg& msg);
void onActs(Model& m, const actsMsg& msg);

}  // namespace nuvrel::tui
