// Typed answers for the operations: a result target for callS and authedS, and the reader of list
// answers that come bare or under a key.
#pragma once

#include <fmt/format.h>

#include <string_view>
#include <vector>

#include "client/client.hpp"
#include "client/json.hpp"

namespace nuvrel::client {

// Decodes a successful answer into `out` (left as it was for a blank answer).
template <class T>
Decoder Into(T& out) {
  return [&out](std::string& body) -> Status {
    // A long answer is read where it lies rather than copied; without the room, growing the body
    // would leave a copy of it unwiped.
    auto decoded = body.capacity() - body.size() >= netdial::kBodyRoom ? json::DecodePadded<T>(body) : json::Decode<T>(body);
    if (!decoded) return errors::Fail(decoded.error());
    out = std::move(*decoded);
    return {};
  };
}

// A list answer, bare or under `key`; a missing or null list is empty, an empty body a failure.
template <class T>
Result<std::vector<T>> unwrapList(std::string_view body, std::string_view key) {
  auto list = json::DecodeList<T>(body, key);
  if (!list)
    return errors::Fail(errors::Wrap(list.error(), fmt::format("unexpected server response: {}", list.error())));
  return list;
}

}  // namespace nuvrel::client
