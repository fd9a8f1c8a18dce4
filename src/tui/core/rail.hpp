// The rail's answers: unread counts, who is on and district activity.
#pragma once

namespace nuvrel::tui {

class Model;
struct unreadMsg;
struct presenceMsg;
struct actsMsg;

void onUnread(Model& m, const unreadMsg& msg);
void onPresence(Model& m, const presenceMsg& msg);
void onActs(Model& m, const actsMsg& msg);

}  // namespace nuvrel::tui
