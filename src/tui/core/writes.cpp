/*
 * Builds the commands for a thread refresh, a boost, a delete and a subscription change: the
 * refresh goes through the cache layer, the other three hand apiCmd a call and a message already
 * holding the arguments.
 */
#include "tui/core/writes.hpp"

#include <utility>

#include "cache/layer.hpp"
#include "client/api.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/thread_msgs.hpp"

namespace nuvrel::tui {

// Without a cache layer the command is empty, so no threadMsg follows.
term::Cmd cmdRefreshThread(Model& m, int64_t id) {
  if (!m.d.Layer) return {};
  // The context is taken now, not when the command runs, and the lambda keeps no reference to the
  // model.
  return [layer = m.d.Layer, c = ctx(m.d), id]() -> term::Msg {
    auto r = layer->RefreshThread(c, id);
    // Filled before the outcome is known, so a failed refresh still names its thread.
    threadMsg out{.id = id, .fresh = true};
    if (r) {
      out.t = std::move(r->Value);
      out.offline = r->Offline;
    } else {
      out.err = r.error();
    }
    return withSums(std::move(out));
  };
}

term::Cmd cmdBoost(Model& m, int64_t id, bool want) {
  return apiCmd<boostMsg>(
      m.d, [id, want](client::API& a, const Context& c) { return want ? a.Boost(c, id) : a.Unboost(c, id); },
      {.id = id, .want = want});
}

term::Cmd cmdDelete(Model& m, int64_t id, int64_t threadID) {
  // Only id goes into the call; threadID just travels in the message.
  return apiCmd<deleteMsg>(m.d, [id](client::API& a, const Context& c) { return a.DeletePost(c, id); },
                           {.id = id, .thread = threadID});
}

term::Cmd cmdSubscribe(Model& m, bool zone, bool want, const std::string& slug) {
  return apiCmd<subMsg>(
      m.d,
      [zone, want, slug](client::API& a, const Context& c) {
        // zone picks the pair of calls and want the direction: false and true give
        // SubscribeDistrict.
        if (zone) return want ? a.SubscribeZone(c, slug) : a.UnsubscribeZone(c, slug);
        return want ? a.SubscribeDistrict(c, slug) : a.UnsubscribeDistrict(c, slug);
      },
      {.zone = zone, .slug = slug, .want = want});
}

}  // namespace nuvrel::tui
