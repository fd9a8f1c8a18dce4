// The typed read and write every kept answer and marker goes through: the value is a record of the
// client's JSON mapping, kept as its JSON inside the item's envelope.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "cache/entry.hpp"
#include "cache/store.hpp"
#include "client/json.hpp"

namespace nuvrel::cache {

// A decoder of an item's data into *out, for the store's reads.
template <class T>
DecodeFn decodeInto(T* out) {
  return [out](std::string& json) {
    auto v = client::json::DecodePadded<T>(json);
    if (!v) return false;
    *out = std::move(*v);
    return true;
  };
}

// Reads the item as a T: a hit comes back with its saved time and FromCache; a miss (missing,
// damaged, or data that is not a T) is nothing.
template <class T>
std::optional<Entry<T>> get(Cache& c, std::string_view name) {
  Entry<T> e;
  auto at = c.GetJSON(name, decodeInto(&e.Value));
  if (!at) return std::nullopt;
  e.SavedAt = *at;
  e.FromCache = true;
  return e;
}

template <class T>
Status put(Cache& c, std::string_view name, const T& value) {
  return c.PutJSON(name, client::json::Encode(value));
}

}  // namespace nuvrel::cache
