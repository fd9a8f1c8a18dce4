// A command that makes one service call and answers with one message: `proto` with `err` set to the
// failure, if any. It captures the API and the context, never the model.
#pragma once

#include <memory>
#include <utility>

#include "client/api.hpp"
#include "term/cmd.hpp"
#include "tui/core/deps.hpp"

namespace nuvrel::tui {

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
    if (r) {
      out.*Field = std::move(*r);
    } else {
      out.err = r.error();
    }
    return out;
  };
}

}  // namespace nuvrel::tui
