// The answer to a subscription change: a refused change is undone where it was shown, an accepted one
// shown again over a list that answered meanwhile.
#include <string>

#include "tui/areas/areas.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/status.hpp"
#include "tui/core/writes.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home_panes.hpp"

namespace nuvrel::tui {

void setSubscribed(Model& m, bool zone, std::string_view slug, bool subscribed) {
  noteSubscribed(m, zone, std::string(slug), "", subscribed);
  markSubscribed(m, zone, slug, subscribed);
  ++m.coverGen;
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

namespace {

// Shows the change's target as subscribed or not, wherever it is listed.
void showSub(Model& m, const subMsg& msg, bool on) {
  if (!msg.subnuvrel.empty()) {
    setSubnuvrelSubscribed(m, msg.subnuvrel, on);
  } else if (!msg.nuvrel.empty()) {
    setNuvrelSubscribed(m, msg.slug, msg.nuvrel, on);
  } else {
    setSubscribed(m, msg.zone, msg.slug, on);
  }
}

}  // namespace

term::Cmd onSub(Model& m, const subMsg& msg) {
  if (msg.err) {
    showSub(m, msg, !msg.want);
    failWrite(m, "changing subscriptions", msg.want ? "subscribe" : "unsubscribe", msg.err);
  } else {
    online(m);
    // A list asked for before the change may have answered since with the old flag.
    showSub(m, msg, msg.want);
  }
  return refreshKey(m, "subs");
}

}  // namespace nuvrel::tui
