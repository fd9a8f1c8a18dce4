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

void onPresence(Model& m, const presenceMsg& msg) {
  if (msg.err) return;
  *m.presence = {.rows = rowWho(msg.list.Users), .count = msg.list.Count, .loaded = true};
}

// District activity is kept by its screen's subsystem once it lands.
void onActs(Model&, const actsMsg&) {}

}  // namespace nuvrel::tui
