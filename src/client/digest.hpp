// A 64-bit digest of a record, walked through its field table, so that a new field is taken in
// without a word here: two records with equal digests are taken as equal (a collision is a chance of
// one in 2^64 per pair).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/boxed.hpp"
#include "client/fields.hpp"

namespace nuvrel::client::json {

namespace digestImpl {

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;
template <class T>
inline constexpr bool isOptional<boxed<T>> = true;
template <class T>
inline constexpr bool isVector = false;
template <class T, class A>
inline constexpr bool isVector<std::vector<T, A>> = true;
template <class T>
inline constexpr bool isMap = false;
template <class V, class C, class A>
inline constexpr bool isMap<std::map<std::string, V, C, A>> = true;

inline void mix(uint64_t& h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h *= 0xff51afd7ed558ccdULL;
}

template <class T>
void add(uint64_t& h, const T& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    mix(h, v.size());
    mix(h, std::hash<std::string_view>{}(v));
  } else if constexpr (std::is_same_v<T, Time>) {
    mix(h, static_cast<uint64_t>(v.time_since_epoch().count()));
  } else if constexpr (std::is_same_v<T, double>) {
    mix(h, std::hash<double>{}(v));
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    mix(h, static_cast<uint64_t>(v));
  } else if constexpr (isOptional<T>) {
    mix(h, v.has_value() ? 1 : 2);
    if (v) add(h, *v);
  } else if constexpr (isVector<T>) {
    mix(h, v.size());
    for (const auto& x : v) add(h, x);
  } else if constexpr (isMap<T>) {
    mix(h, v.size());
    for (const auto& [k, x] : v) {
      add(h, k);
      add(h, x);
    }
  } else {
    static_assert(Record<T>, "a member type the field tables do not know");
    json::apply([&](const auto&... f) { (add(h, v.*(f.member)), ...); }, Fields<T>);
  }
}

}  // namespace digestImpl

template <Record T>
uint64_t Digest(const T& v) {
  uint64_t h = 0xcbf29ce484222325ULL;
  digestImpl::add(h, v);
  return h;
}

}  // namespace nuvrel::client::json
