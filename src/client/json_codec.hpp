// The definitions of the json.hpp functions and the macro that instantiates them for records.
// Include it only from the .cpp file of a family of records, then name each record once, inside
// namespace nuvrel::client:
//
//   NUVREL_JSON_CODEC(BoardInfo)
//
// Each record gets Decode, DecodePadded, DecodeMember, DecodeList and Encode for itself and for
// std::vector of it, and its field table is checked at compile time. Nested records need no line
// of their own unless they are decoded or encoded alone.
#pragma once

#include <cstddef>
#include <utility>

#include "client/json.hpp"
#include "client/json_read.hpp"
#include "client/json_write.hpp"

namespace nuvrel::client::json {

namespace detail {

// The number of members of an aggregate (a base class counts as one), found by brace-initialising
// it with ever more placeholders.
struct anyMember {
  template <class U>
  operator U&() const&& noexcept;
};
template <class T, size_t... I>
constexpr bool initialisableWith(std::index_sequence<I...>) {
  return requires { T{(void(I), anyMember{})...}; };
}
template <class T, size_t N = 0>
constexpr size_t memberCount() {
  if constexpr (N > 100 || !initialisableWith<T>(std::make_index_sequence<N + 1>{})) {
    return N;
  } else {
    return memberCount<T, N + 1>();
  }
}

constexpr bool plainKey(std::string_view key) {
  if (key.empty() || key.size() > simdjson::SIMDJSON_PADDING) return false;
  for (char c : key) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
          c == '.'))
      return false;
  }
  return true;
}

template <Record T>
consteval bool checkTable() {
  using Table = RecordTable<T>;
  for (size_t i = 0; i < Table::N; ++i) {
    if (!plainKey(Table::keys[i])) return false;
    for (size_t j = 0; j < i; ++j) {
      if (Table::keys[i] == Table::keys[j]) return false;
    }
  }
  return true;
}

// Every member of the record has its field, and the fields of an embedded base count as one.
template <Record T>
consteval bool coversMembers() {
  size_t own = std::apply(
      [](const auto&... f) {
        return (size_t{0} + ... + size_t{std::is_same_v<typename std::remove_cvref_t<decltype(f)>::Record, T>});
      },
      Fields<T>);
  size_t inherited = RecordTable<T>::N - own;
  return memberCount<T>() == own + (inherited > 0 ? 1 : 0);
}

}  // namespace detail

template <class T>
Result<T> Decode(std::string_view text) {
  T out{};
  if (auto st = detail::decodeRoot(text, detail::rootRequest(detail::RootMode::Value, {}, &out)); !st) {
    return errors::Fail(st.error());
  }
  return out;
}

template <class T>
Result<T> DecodePadded(std::string& text) {
  text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
  T out{};
  auto req = detail::rootRequest(detail::RootMode::Value, {}, &out);
  if (auto st = detail::decodeRoot(text.data(), text.size(), text.capacity(), req); !st) {
    return errors::Fail(st.error());
  }
  return out;
}

template <class T>
Result<T> DecodeMember(std::string_view text, std::string_view key) {
  T out{};
  if (auto st = detail::decodeRoot(text, detail::rootRequest(detail::RootMode::Member, key, &out)); !st) {
    return errors::Fail(st.error());
  }
  return out;
}

template <class T>
Result<std::vector<T>> DecodeList(std::string_view text, std::string_view key) {
  std::vector<T> out;
  if (auto st = detail::decodeRoot(text, detail::rootRequest(detail::RootMode::List, key, &out)); !st) {
    return errors::Fail(st.error());
  }
  return out;
}

template <class T>
void Encode(Writer& w, const T& value) {
  detail::writeValue(w, value);
}

template <class T>
std::string Encode(const T& value) {
  std::string out;
  Writer w(out);
  detail::writeValue(w, value);
  return out;
}

}  // namespace nuvrel::client::json

#define NUVREL_JSON_CODEC_ONE_(T)                                                                         \
  template ::nuvrel::Result<T> nuvrel::client::json::Decode<T>(std::string_view);                         \
  template ::nuvrel::Result<T> nuvrel::client::json::DecodePadded<T>(std::string&);                       \
  template ::nuvrel::Result<T> nuvrel::client::json::DecodeMember<T>(std::string_view, std::string_view); \
  template std::string nuvrel::client::json::Encode<T>(const T&);                                         \
  template void nuvrel::client::json::Encode<T>(nuvrel::client::json::Writer&, const T&);

#define NUVREL_JSON_CODEC(T)                                             \
  static_assert(::nuvrel::client::json::detail::checkTable<T>(),         \
                "field table of " #T ": keys must be plain and unique"); \
  static_assert(::nuvrel::client::json::detail::coversMembers<T>(),      \
                "field table of " #T ": every member needs its field");  \
  NUVREL_JSON_CODEC_ONE_(T)                                              \
  NUVREL_JSON_CODEC_ONE_(std::vector<T>)                                 \
  template ::nuvrel::Result<std::vector<T>> nuvrel::client::json::DecodeList<T>(std::string_view, std::string_view);
