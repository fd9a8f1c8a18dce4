// The answer to a subscription change: a refused change is undone where it was shown.
#include <string>

#include "tui/areas/areas.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home_panes.hpp"

namespace nuvrel::tui {

void setSubscribed(Model& m, bool zone, std::string_view slug, bool subscribed) {
  noteSubscribed(m, zone, std::string(slug), "", subscribed);
  markSubscribed(m, zone, slug, subscribed);
  auto mark = [&](auto& rows) {
    for (auto& r : rows) {
      if (r.Slug == slug) r.Subscribed = subscribed;
    }
  };
  if (zone) {
    mark(m.zones);
  } else {
    mark(m.districts);
  }
}

term::Cmd onSub(Model& m, const subMsg& msg) {
  if (msg.err) {
    if (!msg.subnuvrel.empty()) {
      setSubnuvrelSubscribed(m, msg.subnuvrel, !msg.want);
    } else if (!msg.nuvrel.empty()) {
      setNuvrelSubscribed(m, msg.slug, msg.nuvrel, !msg.want);
    } else {
      setSubscribed(m, msg.zone, msg.slug, !msg.want);
    }
    failWrite(m, "changing subscriptions", msg.want ? "subscribe" : "unsubscribe", msg.err);
  } else {
    online(m);
  }
  return refreshKey(m, "subs");
}

}  // namespace nuvrel::tui
