// The generic decoder behind json::Decode: reads any type the mapping knows (fields.hpp) from
// simdjson's on-demand values, driven by the records' field tables. Internal to the client: only
// the .cpp files that instantiate codecs include it (through json_codec.hpp).
#pragma once

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/boxed.hpp"
#include "base/errors.hpp"
#include "client/fields.hpp"

namespace nuvrel::client::json::detail {

namespace od = simdjson::ondemand;

// What went wrong while reading: the reason, set where it happened, and the path, gathered on the
// way out (innermost segment first). Every reader returns false after recording a failure.
struct DecodeState {
  std::string reason;
  std::vector<std::string> path;
  const char* end = nullptr;  // the end of the document's text
  int lists = 0;              // lists being read around the current value

  // A failed typed read of `v` (wrong type, bad number, bad string, broken document); `numeric`
  // when the reader wants a number.
  bool wrong(simdjson::error_code e, od::value& v, std::string_view want, bool numeric = false);
  // A failure of the document's structure.
  bool broken(simdjson::error_code e);
  bool atKey(std::string_view key);
  bool atMapKey(std::string_view key);
  bool atIndex(size_t i);
  // The joined path, outermost first: `posts[3].author`.
  std::string pathText() const;
};

// After a typed read failed with `e`: a null stands for the zero value (reset), anything else is a
// failure.
template <class Reset>
bool nullOr(simdjson::error_code e, od::value& v, DecodeState& st, std::string_view want, Reset reset,
            bool numeric = false) {
  if (e == simdjson::INCORRECT_TYPE) {
    bool isNull = false;
    if (v.is_null().get(isNull) == simdjson::SUCCESS && isNull) {
      reset();
      return true;
    }
  }
  return st.wrong(e, v, want, numeric);
}

// FNV-1a: the hash of the keys of the per-record lookup table.
constexpr uint32_t hashKey(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// An open-addressing table from key to field index, built at compile time.
template <size_t N>
struct KeyIndex {
  static constexpr size_t kSlots = std::bit_ceil(2 * N + 2);
  std::array<std::string_view, N> keys{};
  std::array<uint16_t, kSlots> slots{};  // field index + 1; 0 is free

  constexpr explicit KeyIndex(const std::array<std::string_view, N>& k) : keys(k) {
    for (size_t i = 0; i < N; ++i) {
      size_t s = hashKey(keys[i]) & (kSlots - 1);
      while (slots[s] != 0) s = (s + 1) & (kSlots - 1);
      slots[s] = static_cast<uint16_t>(i + 1);
    }
  }

  // The index of `key`, or N.
  constexpr size_t find(std::string_view key) const {
    for (size_t s = hashKey(key) & (kSlots - 1); slots[s] != 0; s = (s + 1) & (kSlots - 1)) {
      if (keys[slots[s] - 1] == key) return slots[s] - 1;
    }
    return N;
  }
};

// ---- scalars

// The value's token as written: it runs to the next structural character, so the white space
// before that is dropped. The scalar readers below read plain tokens straight from it and leave
// them unconsumed (the enclosing object or array steps over them); anything else goes to simdjson's
// readers, with their errors.
inline std::string_view tokenOf(od::value& v) {
  std::string_view raw = v.raw_json_token();
  size_t n = raw.size();
  while (n > 0 && (raw[n - 1] == ' ' || raw[n - 1] == '\n' || raw[n - 1] == '\r' || raw[n - 1] == '\t')) --n;
  return raw.substr(0, n);
}

// The text between the quotes of a string token that holds no escape: it is the string itself (the
// parser's first stage checked the whole answer as UTF-8), so it is copied once, straight from the
// answer.
inline bool plainString(od::value& v, std::string_view& out) {
  std::string_view raw = tokenOf(v);
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return false;
  raw = raw.substr(1, raw.size() - 2);
  if (std::memchr(raw.data(), '\\', raw.size()) != nullptr) return false;
  out = raw;
  return true;
}

inline bool readValue(od::value& v, std::string& out, DecodeState& st) {
  std::string_view s;
  if (plainString(v, s)) {
    out.assign(s.data(), s.size());
    return true;
  }
  if (auto e = v.get_string().get(s)) return nullOr(e, v, st, "a string", [&] { out.clear(); });
  out.assign(s.data(), s.size());
  return true;
}

inline bool readValue(od::value& v, bool& out, DecodeState& st) {
  if (std::string_view raw = tokenOf(v); raw == "true" || raw == "false") {
    out = raw.size() == 4;
    return true;
  }
  if (auto e = v.get_bool().get(out)) return nullOr(e, v, st, "a boolean", [&] { out = false; });
  return true;
}

// Eight decimal digits at `p`, read at once (little-endian).
inline bool eightDigits(const char* p, uint64_t& out) {
  uint64_t chunk = 0;
  std::memcpy(&chunk, p, 8);
  constexpr uint64_t high = 0xF0F0F0F0F0F0F0F0u;
  if (((chunk & high) | (((chunk + 0x0606060606060606u) & high) >> 4)) != 0x3333333333333333u) return false;
  chunk -= 0x3030303030303030u;
  chunk = chunk * 10 + (chunk >> 8);
  chunk = ((chunk & 0x000000FF000000FFu) * (100 + (1000000ull << 32)) +
           ((chunk >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32))) >>
          32;
  out = chunk;
  return true;
}

// The integer of a plain token: a minus sign or none, then 1 to 18 digits without a leading zero.
// Longer ones, fractions and exponents are simdjson's.
inline bool plainInteger(od::value& v, int64_t& out) {
  std::string_view raw = tokenOf(v);
  const char* p = raw.data();
  const char* end = p + raw.size();
  const bool negative = p < end && *p == '-';
  p += negative;
  const char* digits = p;
  uint64_t n = 0;
  for (uint64_t eight = 0; end - p >= 8 && eightDigits(p, eight); p += 8) n = n * 100000000 + eight;
  for (; p < end && static_cast<unsigned char>(*p - '0') <= 9; ++p) n = n * 10 + static_cast<unsigned>(*p - '0');
  const size_t count = static_cast<size_t>(p - digits);
  if (p != end || count == 0 || count > 18 || (*digits == '0' && count > 1)) return false;
  out = negative ? -static_cast<int64_t>(n) : static_cast<int64_t>(n);
  return true;
}

template <std::integral I>
requires(!std::same_as<I, bool>) bool readValue(od::value& v, I& out, DecodeState& st) {
  using Wide = std::conditional_t<std::is_signed_v<I>, int64_t, uint64_t>;
  Wide n{};
  simdjson::error_code e;
  if constexpr (std::is_signed_v<I>) {
    if (plainInteger(v, n) && std::in_range<I>(n)) {
      out = static_cast<I>(n);
      return true;
    }
    e = v.get_int64().get(n);
  } else {
    e = v.get_uint64().get(n);
  }
  if (e) {
    return nullOr(
        e, v, st, std::is_signed_v<I> ? "a 64-bit integer" : "an unsigned integer", [&] { out = 0; }, true);
  }
  if (!std::in_range<I>(n)) return st.wrong(simdjson::NUMBER_OUT_OF_RANGE, v, "a smaller integer", true);
  out = static_cast<I>(n);
  return true;
}

inline bool readValue(od::value& v, double& out, DecodeState& st) {
  if (auto e = v.get_double().get(out))
    return nullOr(
        e, v, st, "a number", [&] { out = 0; }, true);
  return true;
}

inline bool readValue(od::value& v, Time& out, DecodeState& st) {
  int64_t ms = 0;
  if (plainInteger(v, ms)) {
    out = Time{std::chrono::milliseconds{ms}};
    return true;
  }
  if (auto e = v.get_int64().get(ms)) {
    return nullOr(
        e, v, st, "a time in Unix milliseconds", [&] { out = Time{}; }, true);
  }
  out = Time{std::chrono::milliseconds{ms}};
  return true;
}

// ---- containers and records (declared first: they nest in any order)

template <class V>
bool readValue(od::value& v, std::optional<V>& out, DecodeState& st);
template <class V>
bool readValue(od::value& v, boxed<V>& out, DecodeState& st);
template <class V>
bool readValue(od::value& v, std::vector<V>& out, DecodeState& st);
template <class V>
bool readValue(od::value& v, std::map<std::string, V>& out, DecodeState& st);
template <Record T>
bool readValue(od::value& v, T& out, DecodeState& st);

// An optional or a boxed value: null leaves it empty.
template <class O>
bool readPresent(od::value& v, O& out, DecodeState& st) {
  bool isNull = false;
  // Only a token that starts with n can be null.
  if (v.raw_json_token().starts_with('n')) {
    if (auto e = v.is_null().get(isNull)) return st.wrong(e, v, "a value or null");
  }
  if (isNull) {
    out.reset();
    return true;
  }
  return readValue(v, out.emplace(), st);
}
template <class V>
bool readValue(od::value& v, std::optional<V>& out, DecodeState& st) {
  return readPresent(v, out, st);
}
template <class V>
bool readValue(od::value& v, boxed<V>& out, DecodeState& st) {
  return readPresent(v, out, st);
}

// Lists of large elements are sized before they fill, so that their elements are moved no more
// than once.
template <class V>
constexpr bool kSizeFirst = sizeof(V) > 2 * sizeof(std::string);

// An outermost list (an answer's page of records) is sized from its first elements: at their mean
// size, with an eighth to spare for smaller ones later, the rest of the document holds about this
// many. Counting the elements first would walk the whole list twice. A hostile answer (tiny
// elements first, one huge one after) cannot make it reserve more than four times the rest of the
// text in records; a list longer than that grows as usual.
constexpr size_t kSizingSample = 32;
inline size_t listSizeGuess(size_t read, const char* first, const char* at, const char* end, size_t elementSize) {
  const auto restBytes = static_cast<size_t>(end - at);
  size_t mean = std::max<size_t>(1, static_cast<size_t>(at - first) / read);
  size_t rest = std::min(restBytes / mean + restBytes / mean / 8, 4 * restBytes / elementSize);
  return read + rest + 1;
}

template <class V>
bool readValue(od::value& v, std::vector<V>& out, DecodeState& st) {
  od::array arr;
  if (auto e = v.get_array().get(arr)) return nullOr(e, v, st, "an array", [&] { out.clear(); });
  out.clear();
  const bool outermost = st.lists == 0 && st.end != nullptr;
  if constexpr (kSizeFirst<V>) {
    // Lists inside lists are short: counting them costs less than a guess that is too large.
    if (!outermost) {
      size_t n = 0;
      if (auto e = arr.count_elements().get(n)) return st.broken(e);
      out.reserve(n);
    }
  }
  ++st.lists;
  const char* first = nullptr;
  size_t i = 0;
  for (auto item : arr) {
    if (auto e = item.error()) return st.broken(e);
    od::value& elem = item.value_unsafe();
    if constexpr (kSizeFirst<V>) {
      if (outermost && (i == 0 || i == kSizingSample)) {
        const char* at = elem.raw_json_token().data();
        if (i == 0) first = at;
        if (i == kSizingSample) out.reserve(listSizeGuess(i, first, at, st.end, sizeof(V)));
      }
    }
    if (!readValue(elem, out.emplace_back(), st)) return st.atIndex(i);
    ++i;
  }
  --st.lists;
  // A guess far above the count (much of the document followed the list) gives its room back.
  if constexpr (kSizeFirst<V>) {
    if (outermost && out.capacity() - out.size() > out.size() / 2 + kSizingSample) out.shrink_to_fit();
  }
  return true;
}

template <class V>
bool readValue(od::value& v, std::map<std::string, V>& out, DecodeState& st) {
  od::object obj;
  if (auto e = v.get_object().get(obj)) return nullOr(e, v, st, "an object", [&] { out.clear(); });
  out.clear();
  for (auto member : obj) {
    if (auto e = member.error()) return st.broken(e);
    od::field& f = member.value_unsafe();
    std::string_view key;
    if (auto e = f.unescaped_key().get(key)) return st.broken(e);
    auto& slot = out.insert_or_assign(std::string(key), V{}).first->second;
    if (!readValue(f.value(), slot, st)) return st.atMapKey(key);
  }
  return true;
}

// A table key's first sixteen bytes as two little-endian words, with the masks of the bytes it
// uses, so that a key of the answer is matched with two loads instead of a call to memcmp.
struct KeyHead {
  std::array<uint64_t, 2> word{};
  std::array<uint64_t, 2> mask{};

  constexpr explicit KeyHead(std::string_view key) {
    for (size_t i = 0; i < key.size() && i < 16; ++i) {
      word[i / 8] |= uint64_t{static_cast<unsigned char>(key[i])} << (8 * (i % 8));
      mask[i / 8] |= uint64_t{0xFF} << (8 * (i % 8));
    }
  }
};

// Whether the raw key at `raw` is `key`. The text after a key holds at least its value and the
// document's padding, so reading sixteen bytes from it stays inside the buffer.
inline bool isKey(const char* raw, std::string_view key, const KeyHead& head) {
  static_assert(std::endian::native == std::endian::little);
  uint64_t first = 0;
  uint64_t second = 0;
  std::memcpy(&first, raw, 8);
  std::memcpy(&second, raw + 8, 8);
  if (((first & head.mask[0]) ^ head.word[0]) | ((second & head.mask[1]) ^ head.word[1])) return false;
  if (key.size() > 16 && std::memcmp(raw + 16, key.data() + 16, key.size() - 16) != 0) return false;
  return raw[key.size()] == '"';
}

// The key of `f` as written, when it holds no escape (the keys of the tables never need one): read
// in place, without unescaping it into the parser's buffer.
inline bool plainKey(od::field& f, std::string_view& out) {
  const char* start = f.key().raw();
  // The document passed the parser's first stage, so the key's closing quote is there.
  const char* end = start;
  while (*end != '"' && *end != '\\') ++end;
  if (*end == '\\') return false;
  out = {start, static_cast<size_t>(end - start)};
  return true;
}

// The per-record dispatch: the keys in table order, their lookup index and one reader per field.
template <Record T>
struct RecordTable {
  static constexpr const auto& fields = Fields<T>;
  static constexpr size_t N = std::remove_cvref_t<decltype(fields)>::size;
  static constexpr std::array<std::string_view, N> keys = []<size_t... I>(std::index_sequence<I...>) {
    return std::array<std::string_view, N>{json::get<I>(fields).key...};
  }
  (std::make_index_sequence<N>{});
  static constexpr KeyIndex<N> index{keys};
  static constexpr std::array<KeyHead, N> heads = []<size_t... I>(std::index_sequence<I...>) {
    return std::array<KeyHead, N>{KeyHead(json::get<I>(fields).key)...};
  }
  (std::make_index_sequence<N>{});

  template <size_t I>
  static bool readField(od::value& v, T& out, DecodeState& st) {
    return readValue(v, out.*(json::get<I>(fields).member), st);
  }
  using Reader = bool (*)(od::value&, T&, DecodeState&);
  static constexpr std::array<Reader, N> readers = []<size_t... I>(std::index_sequence<I...>) {
    return std::array<Reader, N>{&readField<I>...};
  }
  (std::make_index_sequence<N>{});
};

template <Record T>
bool readValue(od::value& v, T& out, DecodeState& st) {
  using Table = RecordTable<T>;
  od::object obj;
  if (auto e = v.get_object().get(obj)) return nullOr(e, v, st, "an object", [&] { out = T{}; });
  // Answers list their keys in table order, leaving out empty ones, so the few keys after the last
  // one matched are tried first; the hash lookup serves the rest.
  constexpr size_t kTried = 8;
  size_t next = 0;
  for (auto member : obj) {
    // Used in place: copying the field out of the result stalls on the copy of its iterator.
    if (auto e = member.error()) return st.broken(e);
    od::field& f = member.value_unsafe();
    const char* raw = f.key().raw();
    const size_t tried = std::min(Table::N, next + kTried);
    size_t i = next;
    while (i < tried && !isKey(raw, Table::keys[i], Table::heads[i])) ++i;
    if (i == tried) {
      std::string_view key;
      if (!plainKey(f, key)) {
        if (auto e = f.unescaped_key().get(key)) return st.broken(e);
      }
      i = Table::index.find(key);
      if (i == Table::N) continue;
    }
    next = i + 1;
    if (!Table::readers[i](f.value(), out, st)) return st.atKey(Table::keys[i]);
  }
  return true;
}

// ---- documents

enum class RootMode : uint8_t {
  Value,   // the whole document
  Member,  // the member `key` of the top-level object
  List,    // a bare array, or the member `key` of the top-level object
};

struct RootRequest {
  RootMode mode = RootMode::Value;
  std::string_view key;
  std::string_view want;  // what the target reads from: "an object" or "an array"
  bool (*read)(od::value&, void*, DecodeState&) = nullptr;
  void* out = nullptr;
};

template <class T>
struct isList : std::false_type {};
template <class V>
struct isList<std::vector<V>> : std::true_type {};

template <class T>
constexpr std::string_view wantOf() {
  return isList<T>::value ? "an array" : "an object";
}

template <class T>
RootRequest rootRequest(RootMode mode, std::string_view key, T* out) {
  return RootRequest{mode, key, wantOf<T>(),
                     [](od::value& v, void* p, DecodeState& st) { return readValue(v, *static_cast<T*>(p), st); }, out};
}

// Runs a request over text followed by at least SIMDJSON_PADDING readable bytes (`capacity`).
Status decodeRoot(const char* data, size_t size, size_t capacity, const RootRequest& req);
// Copies the text into a padded buffer first.
Status decodeRoot(std::string_view text, const RootRequest& req);

}  // namespace nuvrel::client::json::detail
