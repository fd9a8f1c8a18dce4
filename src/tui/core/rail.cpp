#include "tui/core/rail.hpp"

#include "client/records.hpp"
#include "tui/core/live.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"

namespace nuvrel::tui {

void onUnread(Model& m, const unreadMsg& msg) {
  if (msg.err) return;
  *m.unread = msg.counts;
  if (replyAttnHooks().onRepliesTop && replyAttnHooks().onRepliesTop(m)) m.unread->RepliesUnread = 0;
}

// Who is on and district activity are kept by their screens' subsystems once they land.
void onPresence(Model&, const presenceMsg&) {}
void onActs(Model&, const actsMsg&) {}

}  // namespace nuvrel::tui
