// What the operations of Client share beside decode.hpp: decoders of a member and of a list, the
// request helpers, and the query forms of list reads. Internal to the client.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/client.hpp"
#include "client/decode.hpp"
#include "client/json.hpp"
#include "client/paths.hpp"
#include "client/records.hpp"

namespace nuvrel::client {

// Decodes the member `key` of the answer into `out`; a missing or null member leaves it empty.
template <class T>
Decoder memberInto(T& out, std::string_view key) {
  return [&out, key](std::string_view body) -> Status {
    auto v = json::DecodeMember<T>(body, key);
    if (!v) return errors::Fail(v.error());
    out = std::move(*v);
    return {};
  };
}

// A list answered either bare or under `key` (the unwrapList form); missing or null gives an
// empty list.
template <class T>
Decoder listInto(std::vector<T>& out, std::string_view key) {
  return [&out, key](std::string_view body) -> Status {
    auto v = json::DecodeList<T>(body, key);
    if (!v) return errors::Fail(v.error());
    out = std::move(*v);
    return {};
  };
}

// The result of a read: the value, or the pipeline's error.
template <class T>
Result<T> valueOr(const Status& st, T&& value) {
  if (!st) return errors::Fail(st.error());
  return std::forward<T>(value);
}

// A GET through authed decoding the whole answer as T.
template <class T>
Result<T> authedGet(Client& c, const Context& ctx, std::string_view path, const Query* query = nullptr) {
  T out{};
  auto st = c.authed(ctx, "GET", path, query, std::nullopt, Into(out));
  return valueOr(st, std::move(out));
}

// A request through authed with a JSON body, decoding the answer as T.
template <class T, class Body>
Result<T> authedSend(Client& c, const Context& ctx, std::string_view method, std::string_view path, const Body& body) {
  T out{};
  auto st = c.authed(ctx, method, path, nullptr, json::Encode(body), Into(out));
  return valueOr(st, std::move(out));
}

// A request through authed without a body whose answer is not read.
inline Status authedBare(Client& c, const Context& ctx, std::string_view method, std::string_view path) {
  return c.authed(ctx, method, path, nullptr, std::nullopt, nullptr);
}

// The query of a thread-list read: each option only when set.
Query values(const ListOpts& opts);
Query values(const DiscoverOpts& opts);
// "cursor" when non-empty, "limit" when above 0.
Query pageQuery(std::string_view cursor, int64_t limit);

}  // namespace nuvrel::client
