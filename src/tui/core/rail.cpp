/*
 * Stores the rail's answers in the model, replacing the previous value whole; an answer with an
 * error leaves the old one on show.
 */
#include "tui/core/rail.hpp"

#include "client/records_messages.hpp"
#include "tui/core/live.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"

namespace nuvrel::tui {

void onUnread(Model& m, const unreadMsg& msg) {
  if (msg.err) return;
  *m.unread = msg.counts;
  // Must follow the copy above, which would otherwise bring the service's count back while the
  // replies are on top.
  if (repliesOnTop(m)) m.unread->RepliesUnread = 0;
}

void onPresence(Model& m, const presenceMsg& msg) {
  if (msg.err) return;
  *m.presence = {.rows = rowWho(msg.list.Users), .count = msg.list.Count, .loaded = true};
}

void onActs(Model& m, const actsMsg& msg) {
  if (msg.err) return;
  *m.acts = {.rows = rowDistrictActs(msg.acts), .loaded = true};
}

}  // namespace nuvrel::tui
