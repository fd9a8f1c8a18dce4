// A command that makes one service call and answers with one message: `proto` with `err` set to the
// failure, if any. It captures the API and the context, never the model.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "client/api.hpp"
#include "term/cmd.hpp"
#include "tui/core/deps.hpp"

namespace nuvrel::tui {

// A call's answer taken apart: its value into `to`, else its failure into `err`.
template <class T, class U>
void takeAnswer(Result<T>&& r, U& to, Error& err) {
  if (r) {
    to = std::move(*r);
  } else {
    err = std::move(r.error());
  }
}

template <class MsgT, class Call>
term::Cmd apiCmd(const Deps& d, Call call, MsgT proto = {}) {
  if (!d.API) return {};
  return [api = d.API, c = ctx(d), call = std::move(call), proto = std::move(proto)]() -> term::Msg {
    auto r = call(*api, c);
    MsgT out = proto;
    if (!r) out.err = r.error();
    return out;
  };
}

// Like apiCmd, with the call's value in the message's field.
template <class MsgT, auto Field, class Call>
term::Cmd apiValueCmd(const Deps& d, Call call, MsgT proto = {}) {
  if (!d.API) return {};
  return [api = d.API, c = ctx(d), call = std::move(call), proto = std::move(proto)]() -> term::Msg {
    auto r = call(*api, c);
    MsgT out = proto;
    takeAnswer(std::move(r), out.*Field, out.err);
    return out;
  };
}

// A cache-layer refresh whose entry, offline mark and failure go into the message; none without a layer.
template <class Fetch, class Wrap>
term::Cmd layerCmd(const Deps& d, Fetch fetch, Wrap wrap) {
  if (!d.Layer) return {};
  return [layer = d.Layer, c = ctx(d), fetch = std::move(fetch), wrap = std::move(wrap)]() -> term::Msg {
    auto r = fetch(*layer, c);
    if (!r) return wrap(decltype(r->Value){}, false, r.error());
    return wrap(std::move(r->Value), r->Offline, Error{});
  };
}

// Through the cache layer when there is one; else straight to the service, never offline.
template <class Fetch, class Direct, class Wrap>
term::Cmd layerOrAPICmd(const Deps& d, Fetch fetch, Direct direct, Wrap wrap) {
  if (d.Layer) return layerCmd(d, std::move(fetch), std::move(wrap));
  if (!d.API) return {};
  return [api = d.API, c = ctx(d), direct = std::move(direct), wrap = std::move(wrap)]() -> term::Msg {
    auto r = direct(*api, c);
    if (!r) return wrap(std::remove_cvref_t<decltype(*r)>{}, false, r.error());
    return wrap(std::move(*r), false, Error{});
  };
}

}  // namespace nuvrel::tui
