#include "tui/core/loaders.hpp"

#include <utility>

#include "client/api.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/update.hpp"

namespace nuvrel::tui {

namespace {

// A fresh answer of one service call as the entry of a load message.
template <class MsgT, class Call>
term::Cmd fresh(Model& m, Call call) {
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d), call = std::move(call)]() -> term::Msg {
    MsgT out{.fresh = true};
    auto r = call(*api, c);
    if (r) {
      out.e.Value = std::move(*r);
    } else {
      out.err = r.error();
    }
    return out;
  };
}

// One service call whose value goes into the message's field.
template <class MsgT, auto Field, class Call>
term::Cmd valueCmd(Model& m, Call call) {
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d), call = std::move(call)]() -> term::Msg {
    MsgT out{};
    auto r = call(*api, c);
    if (r) {
      out.*Field = std::move(*r);
    } else {
      out.err = r.error();
    }
    return out;
  };
}

}  // namespace

term::Cmd cmdBoard(Model& m) {
  return fresh<boardMsg>(m, [](client::API& a, const Context& c) { return a.Board(c); });
}

term::Cmd cmdTaxonomy(Model& m) {
  return join({fresh<zonesMsg>(m, [](client::API& a, const Context& c) { return a.Zones(c); }), cmdDistricts(m)});
}

term::Cmd cmdDistricts(Model& m) {
  return fresh<districtsMsg>(m, [](client::API& a, const Context& c) { return a.Districts(c, ""); });
}

term::Cmd cmdThread(Model& m, int64_t id) {
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d), id]() -> term::Msg {
    threadMsg out{.id = id, .fresh = true};
    auto r = api->Thread(c, id);
    if (r) {
      out.t = std::move(*r);
    } else {
      out.err = r.error();
    }
    return out;
  };
}

term::Cmd cmdRail(Model& m) {
  return join({valueCmd<unreadMsg, &unreadMsg::counts>(m, [](client::API& a, const Context& c) { return a.Unread(c); }),
               valueCmd<actsMsg, &actsMsg::acts>(m, [](client::API& a, const Context& c) { return a.DistrictActivity(c); }),
               valueCmd<presenceMsg, &presenceMsg::list>(m, [](client::API& a, const Context& c) { return a.Presence(c); })});
}

}  // namespace nuvrel::tui
