// The declarative JSON mapping of the client's records. Every record is a plain struct; right after
// it, its header declares the record's field table once:
//
//   template <>
//   inline constexpr auto json::Fields<NuvrelRef> = json::Table{
//       json::Field{&NuvrelRef::Slug, "slug"},
//       json::Field{&NuvrelRef::Title, "title"},
//       json::Field{&NuvrelRef::Marketplace, "marketplace", json::OmitEmpty},
//   };
//
// A record whose JSON object carries another record's keys at its own level derives from that
// record and starts its table with json::Extend(json::Fields<Base>, ...).
//
// The rule of a field says how an empty value is written; reading ignores it:
//   Always     the key is always written: an absent optional as null, an empty list as [].
//   OmitEmpty  the key is left out when the value is empty ("left out when empty").
//   NullEmpty  null is written in place of an empty value ("written as null when empty").
// Empty means: "", 0, false, 0.0, the time 0, an empty list or map, an absent optional (an
// optional that holds a value is never empty, even when the value is), a record whose fields are
// all empty.
//
// Reading: a missing key or a null gives the field's zero value (an absent optional), unknown keys
// are skipped, and a value of the wrong JSON type fails with the path of its key. Integers are
// read and written as integers, never through a double.
//
// Member types the mapping knows: std::string, bool, double, integers, Time, std::optional, boxed
// (an optional held on the heap, for records rarely set in long lists), std::vector, std::map with
// string keys, and records. The decoder and writer that use these tables are instantiated in the
// .cpp files of the records (json_codec.hpp), so this header stays light.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace nuvrel::client {

// A point in time as the board sends it: Unix milliseconds.
using Time = std::chrono::sys_time<std::chrono::milliseconds>;

}  // namespace nuvrel::client

namespace nuvrel::client::json {

enum class Rule : uint8_t { Always, OmitEmpty, NullEmpty };
inline constexpr Rule Always = Rule::Always;
inline constexpr Rule OmitEmpty = Rule::OmitEmpty;
inline constexpr Rule NullEmpty = Rule::NullEmpty;

// One member of a record: where it lives, its JSON key and its rule.
template <class R, class M>
struct Field {
  using Record = R;
  using Member = M;
  M R::*member;
  std::string_view key;
  Rule rule = Rule::Always;
};

// The fields of one record, in order. A flat tuple of its own: a std::tuple's constructors cost
// several times more to resolve, and every unit that includes the records pays for each table.
template <size_t I, class F>
struct tableSlot {
  F field;
};
template <class Seq, class... F>
struct tableSlots;
template <size_t... I, class... F>
struct tableSlots<std::index_sequence<I...>, F...> : tableSlot<I, F>... {
  constexpr explicit tableSlots(F... f) : tableSlot<I, F>{f}... {}
};
template <class... F>
struct Table : tableSlots<std::index_sequence_for<F...>, F...> {
  static constexpr size_t size = sizeof...(F);
  constexpr Table(F... f) : tableSlots<std::index_sequence_for<F...>, F...>(f...) {}
};
template <class... F>
Table(F...) -> Table<F...>;

// The field at I of a table.
template <size_t I, class F>
constexpr const F& get(const tableSlot<I, F>& slot) {
  return slot.field;
}

// fn(field...) over every field of a table.
template <class Fn, class... F>
constexpr decltype(auto) apply(Fn&& fn, const Table<F...>& table) {
  return [&]<size_t... I>(std::index_sequence<I...>)->decltype(auto) {
    return std::forward<Fn>(fn)(json::get<I>(table)...);
  }
  (std::index_sequence_for<F...>{});
}

// The field table of a record; specialised next to each record.
struct notARecord {};
template <class T>
inline constexpr auto Fields = notARecord{};

template <class T>
concept Record = !std::is_same_v<std::remove_cvref_t<decltype(Fields<T>)>, notARecord>;

// The table of a record that carries its base's keys at its own level, followed by its own fields.
template <class... Base, class... Own>
constexpr auto Extend(const Table<Base...>& base, Own... own) {
  return [&]<size_t... I>(std::index_sequence<I...>) { return Table<Base..., Own...>(json::get<I>(base)..., own...); }
  (std::index_sequence_for<Base...>{});
}

}  // namespace nuvrel::client::json
