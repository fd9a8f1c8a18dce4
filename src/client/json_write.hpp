// The generic writer behind json::Encode, driven by the records' field tables (fields.hpp).
// Internal to the client: included through json_codec.hpp where codecs are instantiated.
#pragma once

#include <concepts>
#include <string>

#include "base/boxed.hpp"
#include "client/fields.hpp"
#include "client/json_writer.hpp"

namespace nuvrel::client::json::detail {

// ---- emptiness, as the rules of fields.hpp define it

inline bool isEmpty(const std::string& s) { return s.empty(); }
inline bool isEmpty(bool b) { return !b; }
// Negative zero compares equal to 0 and so is empty. NaN is not, so a NaN field gets past
// OmitEmpty and Writer::Double turns it into null.
template <class N>
requires std::integral<N> || std::floating_point<N>
bool isEmpty(N n) { return n == 0; }
inline bool isEmpty(Time t) { return t.time_since_epoch().count() == 0; }
template <class V>
bool isEmpty(const std::optional<V>& o) {
  // Only presence counts: an optional holding 0 or "" is not empty, so OmitEmpty still writes it.
  return !o.has_value();
}
template <class V>
bool isEmpty(const boxed<V>& o) {
  return !o.has_value();
}
template <class V>
bool isEmpty(const std::vector<V>& l) {
  return l.empty();
}
template <class V>
bool isEmpty(const std::map<std::string, V>& m) {
  return m.empty();
}
template <Record T>
bool isEmpty(const T& r) {
  // Field rules play no part here: a record whose fields are all empty is empty even if some are
  // marked Always. Nested records are tested the same way, and the fold stops at the first field
  // with content.
  return json::apply([&](const auto&... f) { return (isEmpty(r.*(f.member)) && ...); }, Fields<T>);
}

// ---- values

inline void writeValue(Writer& w, const std::string& s) { w.String(s); }
inline void writeValue(Writer& w, bool b) { w.Bool(b); }
template <std::integral I>
requires(!std::same_as<I, bool>) void writeValue(Writer& w, I n) {
  if constexpr (std::is_signed_v<I>) {
    w.Int(n);
  } else {
    w.Uint(n);
  }
}
inline void writeValue(Writer& w, double d) { w.Double(d); }
inline void writeValue(Writer& w, Time t) { w.Int(t.time_since_epoch().count()); }

// Declared ahead because these overloads call one another for nested types, and Writer belongs to
// the enclosing namespace, so argument-dependent lookup on it would not search this one.
template <class V>
void writeValue(Writer& w, const std::optional<V>& o);
template <class V>
void writeValue(Writer& w, const boxed<V>& o);
template <class V>
void writeValue(Writer& w, const std::vector<V>& l);
template <class V>
void writeValue(Writer& w, const std::map<std::string, V>& m);
template <Record T>
void writeValue(Writer& w, const T& r);

// An optional or a boxed value: null when empty.
template <class O>
void writePresent(Writer& w, const O& o) {
  if (o) {
    writeValue(w, *o);
  } else {
    w.Null();
  }
}
template <class V>
void writeValue(Writer& w, const std::optional<V>& o) {
  writePresent(w, o);
}
template <class V>
void writeValue(Writer& w, const boxed<V>& o) {
  writePresent(w, o);
}

template <class V>
void writeValue(Writer& w, const std::vector<V>& l) {
  w.BeginArray();
  for (const auto& item : l) writeValue(w, item);
  w.EndArray();
}

template <class V>
void writeValue(Writer& w, const std::map<std::string, V>& m) {
  w.BeginObject();
  // Members come out in the map's key order, and empty items are written too, since omission
  // applies to record fields alone.
  for (const auto& [key, item] : m) {
    w.Key(key);
    writeValue(w, item);
  }
  w.EndObject();
}

template <class F, class T>
void writeField(Writer& w, const F& f, const T& r) {
  const auto& value = r.*(f.member);
  // With an empty string, Always writes "", OmitEmpty writes neither key nor value, and the
  // remaining case writes the key with null.
  if (f.rule != Rule::Always && isEmpty(value)) {
    if (f.rule == Rule::OmitEmpty) return;
    w.Key(f.key);
    w.Null();
    return;
  }
  w.Key(f.key);
  writeValue(w, value);
}

template <Record T>
void writeValue(Writer& w, const T& r) {
  w.BeginObject();
  // The comma fold runs left to right, so members follow table order, the order the record reader
  // tries first.
  json::apply([&](const auto&... f) { (writeField(w, f, r), ...); }, Fields<T>);
  w.EndObject();
}

}  // namespace nuvrel::client::json::detail
