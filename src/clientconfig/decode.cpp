// Reading config.toml strictly: every key must belong to a field, and every value must have the
// field's type.
#include <fmt/format.h>

#include <algorithm>

#include <toml++/toml.h>

#include "base/atomicfile.hpp"
#include "clientconfig/config.hpp"
#include "clientconfig/fields.hpp"

namespace nuvrel::clientconfig {

namespace {

// One fixed message however many unknown keys there are; it does not name them.
const char* strictText = "strict mode: fields in the document are missing in the target struct";

std::string where(const toml::node& n) {
  const auto& at = n.source().begin;
  return fmt::format("line {}, column {}", at.line, at.column);
}

Error typeError(const toml::node& n, std::string_view key, std::string_view wanted) {
  return errors::New(fmt::format("{}: {} must be {}", where(n), key, wanted));
}

// The variant holds a pointer to a member of R, and the visit picks the branch for that member's
// type at compile time. The last branch takes every type that is not an integer, bool or string,
// so a new kind of field needs its own branch before it.
template <class R>
Status decodeField(const toml::node& n, const std::string& key, R& rec, const fields::Member<R>& member) {
  return std::visit(
      [&](auto ptr) -> Status {
        using T = std::remove_reference_t<decltype(rec.*ptr)>;
        if constexpr (std::is_same_v<T, std::int64_t>) {
          // Only an integer node: the library's conversion of a float is lossy, and undefined out of range.
          const auto* v = n.as_integer();
          // A value written as 60.0 is a float node, so it is rejected here even though it is
          // whole.
          if (v == nullptr) return errors::Fail(typeError(n, key, "an integer"));
          rec.*ptr = v->get();
        } else if constexpr (std::is_same_v<T, bool>) {
          if (!n.is_boolean()) return errors::Fail(typeError(n, key, "true or false"));
          // The type check above guarantees that the optional holds a value.
          rec.*ptr = *n.value<bool>();
        } else if constexpr (std::is_same_v<T, std::string>) {
          if (!n.is_string()) return errors::Fail(typeError(n, key, "a string"));
          rec.*ptr = *n.value<std::string>();
        } else {
          if (!n.is_string()) return errors::Fail(typeError(n, key, "a duration text such as \"10s\""));
          if (auto st = (rec.*ptr).UnmarshalText(*n.value<std::string>()); !st) {
            return errors::Fail(errors::New(fmt::format("{}: {}: {}", where(n), key, st.error())));
          }
        }
        return {};
      },
      member);
}

// Decodes the known keys of a table onto rec; unknown keys are reported through `unknown`.
template <class R, size_t N>
Status decodeTable(const toml::table& t, std::string_view prefix, const fields::Field<R> (&defs)[N], R& rec,
                   bool& unknown, std::initializer_list<std::string_view> subtables = {}) {
  // Goes through the fields, not the document, so the first type error reported follows field
  // order. A key that is absent leaves its member untouched, which is how the built-in defaults
  // survive a partial file.
  for (const auto& def : defs) {
    if (const toml::node* n = t.get(def.key)) {
      const std::string key = prefix.empty() ? std::string(def.key) : fmt::format("{}.{}", prefix, def.key);
      if (auto st = decodeField(*n, key, rec, def.member); !st) return st;
    }
  }
  // A second pass finds keys that no field claims. It only raises the flag, so that a wrong type
  // found later, even in another table, is reported ahead of an unknown key.
  for (const auto& [k, v] : t) {
    const std::string_view name = k.str();
    // At the top level the sub-table names are not fields, so they have to be passed in or they
    // would count as unknown.
    bool known = std::any_of(std::begin(defs), std::end(defs), [&](const auto& d) { return d.key == name; }) ||
                 std::find(subtables.begin(), subtables.end(), name) != subtables.end();
    if (!known) unknown = true;
  }
  return {};
}

// An absent table keeps its defaults; a plain value under the table's name is an error.
template <class R, size_t N>
Status decodeSubtable(const toml::table& top, std::string_view name, const fields::Field<R> (&defs)[N], R& rec,
                      bool& unknown) {
  const toml::node* n = top.get(name);
  if (n == nullptr) return {};
  const toml::table* t = n->as_table();
  if (t == nullptr) return errors::Fail(typeError(*n, name, "a table"));
  return decodeTable(*t, name, defs, rec, unknown);
}

// The list is built aside and moved out only when every element has decoded. Each element starts
// from an empty HomePlace, so keys it lacks stay empty.
Status decodeHomePlaces(const toml::table& top, std::vector<HomePlace>& out, bool& unknown) {
  const toml::node* n = top.get(fields::homePlaceArray);
  if (n == nullptr) return {};
  const toml::array* arr = n->as_array();
  if (arr == nullptr) return errors::Fail(typeError(*n, fields::homePlaceArray, "an array of tables"));
  std::vector<HomePlace> places;
  for (const toml::node& el : *arr) {
    const toml::table* t = el.as_table();
    if (t == nullptr) return errors::Fail(typeError(el, fields::homePlaceArray, "an array of tables"));
    HomePlace hp;
    if (auto st = decodeTable(*t, fields::homePlaceArray, fields::homePlace, hp, unknown); !st) return st;
    places.push_back(std::move(hp));
  }
  out = std::move(places);
  return {};
}

// Fills cfg in place, step by step, so after a failure it may be half filled; Decode discards it
// in that case.
Status decode(std::string_view text, Config& cfg) {
  toml::table doc;
  // The parser reports syntax errors by throwing; they are turned into a Status with the position
  // here.
  try {
    doc = toml::parse(text, std::string_view("config.toml"));
  } catch (const toml::parse_error& e) {
    const auto& at = e.source().begin;
    return errors::Fail(fmt::format("line {}, column {}: {}", at.line, at.column, e.description()));
  }
  // Shared by all the calls below and checked last, after every table has been decoded.
  bool unknown = false;
  if (auto st = decodeTable(doc, "", fields::top, cfg, unknown,
                            {fields::uiTable, fields::netTable, fields::cacheTable, fields::homePlaceArray});
      !st) {
    return st;
  }
  if (auto st = decodeSubtable(doc, fields::uiTable, fields::ui, cfg.UI, unknown); !st) return st;
  if (auto st = decodeSubtable(doc, fields::netTable, fields::net, cfg.Net, unknown); !st) return st;
  if (auto st = decodeSubtable(doc, fields::cacheTable, fields::cache, cfg.Cache, unknown); !st) return st;
  if (auto st = decodeHomePlaces(doc, cfg.HomePlaces, unknown); !st) return st;
  if (unknown) return errors::Fail(strictText);
  return {};
}

}  // namespace

// A missing file is decoded as empty text, so the defaults still go through Validate. Other read
// failures return the defaults with the read error and skip that check.
Loaded Load(const std::filesystem::path& dir) {
  auto text = fsutil::ReadFile(dir / "config.toml");
  if (!text) {
    if (fsutil::IsNotExist(text.error())) return Decode("");
    return Loaded{Default(), errors::Fail(text.error())};
  }
  return Decode(*text);
}

Loaded Decode(std::string_view text) {
  Loaded out{Default(), {}};
  if (auto st = decode(text, out.config); !st) {
    // Throws away whatever was decoded before the error, so the caller gets plain defaults and not
    // a mixture.
    out.config = Default();
    out.status = errors::Fail(errors::Wrap(st.error(), "config.toml: " + st.error().text()));
    return out;
  }
  // A record that fails validation is kept, unlike one that fails to decode.
  out.status = Validate(out.config);
  return out;
}

}  // namespace nuvrel::clientconfig
