#include "tui/core/rail.hpp"

#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"

namespace nuvrel::tui {

void onUnread(Model& m, const unreadMsg& msg) {
  if (msg.err) return;
  *m.unread = msg.counts;
}

// Who is on and district activity are kept by their screens' subsystems once they land.
void onPresence(Model&, const presenceMsg&) {}
void onActs(Model&, const actsMsg&) {}

}  // namespace nuvrel::tui
