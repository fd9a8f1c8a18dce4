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

// Whether an aggregate brace-initialises from N placeholders: it has N members or more (a base
// class counts as one).
struct anyMember {
  template <class U>
  operator U&() const&& noexcept;
};
template <class T, size_t N>
constexpr bool initialisableWith() {
  return []<size_t... I>(std::index_sequence<I...>) {
    return requires { T{(void(I), anyMember{})...}; };
  }
  (std::make_index_sequence<N>{});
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

// The fields of a record's table that are its own, not its base's.
template <Record T>
inline constexpr size_t ownFields = json::apply(
    [](const auto&... f) {
      return (size_t{0} + ... + size_t{std::is_same_v<typename std::remove_cvref_t<decltype(f)>::Record, T>});
    },
    Fields<T>);

// Every member of the record has its field, and the fields of an embedded base count as one: the
// record has exactly that many members. Two trials, where counting the members up from one took as
// many as the record has.
template <Record T>
consteval bool coversMembers() {
  constexpr size_t members = ownFields<T> + (RecordTable<T>::N > ownFields<T> ? 1 : 0);
  return initialisableWith<T, members>() && !initialisableWith<T, members + 1>();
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
