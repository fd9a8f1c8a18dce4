// The one refresh step every operation of the layer runs: fetch once; on success keep the answer
// (a failed write is dropped) and return it fresh; when the board is out of reach return the kept
// answer marked offline; otherwise the client's error as it came.
#pragma once

#include <chrono>
#include <utility>

#include "base/context.hpp"
#include "cache/entry.hpp"
#include "cache/store.hpp"
#include "client/errors.hpp"

namespace nuvrel::cache {

// The time a fresh answer is stamped with: the store's clock, else the system's.
inline SavedTime freshTime(Cache* c) {
  return c ? c->Now() : std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

// fetch() -> Result<T>; cached(Cache&) -> std::optional<Entry<T>>; store(Cache&, const T&) -> Status.
template <class Fetch, class Cached, class Store>
auto refresh(const Context& ctx, Cache* c, Fetch&& fetch, Cached&& cached, Store&& store)
    -> Result<Entry<typename decltype(fetch())::value_type>> {
  using T = typename decltype(fetch())::value_type;
  Result<T> got = fetch();
  if (got) {
    if (c) (void)store(*c, *got);
    return Entry<T>{std::move(*got), freshTime(c), false, false};
  }
  // A caller that gave up is not offline, whatever the transport made of it.
  if (c && !ctx.Done() && client::IsOffline(got.error())) {
    if (auto kept = cached(*c)) {
      kept->Offline = true;
      return std::move(*kept);
    }
  }
  return errors::Fail(got.error());
}

}  // namespace nuvrel::cache
