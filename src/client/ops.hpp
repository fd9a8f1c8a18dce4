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

// A signed GET of a list answered bare or under `key`, read by unwrapList: a missing or null list
// is empty, while a blank answer is a failure as any other answer that is not the list.
template <class T>
Result<std::vector<T>> authedList(Client& c, const Context& ctx, std::string_view path, std::string_view key) {
  std::string body;
  auto st = c.authed(ctx, "GET", path, nullptr, std::nullopt, [&body](std::string_view b) -> Status {
    body = b;
    return {};
  });
  if (!st) return errors::Fail(st.error());
  return unwrapList<T>(body, key);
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
