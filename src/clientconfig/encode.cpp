// Writing config.toml: the whole file from the record, keys in field order.
#include <fmt/format.h>

#include "base/atomicfile.hpp"
#include "clientconfig/config.hpp"
#include "clientconfig/fields.hpp"

namespace nuvrel::clientconfig {

namespace {

// Length of the valid UTF-8 sequence at the start of s, or 0.
size_t utf8Len(std::string_view s) {
  // The cast matters because plain char may be signed; bytes of 0x80 and above would then compare
  // as negative numbers and slip through the range tests below.
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  // The bound is tested before the byte is read, so a sequence cut off at the end of the text
  // counts as invalid. b(0) has no such test: callers must pass a non-empty view, as the loop in
  // quote does.
  auto cont = [&](size_t i) { return i < s.size() && (b(i) & 0xc0) == 0x80; };
  unsigned char c = b(0);
  if (c < 0x80) return 1;
  // 0xc0 and 0xc1 are left out because they could only begin overlong forms; they end at the final
  // return 0, as does a stray continuation byte.
  if (c >= 0xc2 && c <= 0xdf) return cont(1) ? 2 : 0;
  if (c >= 0xe0 && c <= 0xef) {
    if (!cont(1) || !cont(2)) return 0;
    if ((c == 0xe0 && b(1) < 0xa0) || (c == 0xed && b(1) > 0x9f)) return 0;  // overlong, surrogate
    return 3;
  }
  if (c >= 0xf0 && c <= 0xf4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if ((c == 0xf0 && b(1) < 0x90) || (c == 0xf4 && b(1) > 0x8f)) return 0;  // overlong, beyond U+10FFFF
    return 4;
  }
  return 0;
}

// A TOML basic string. Bytes that are not UTF-8 become U+FFFD, which TOML can carry, so that the
// file always reads back.
std::string quote(std::string_view s) {
  std::string out = "\"";
  while (!s.empty()) {
    char c = s[0];
    size_t n = utf8Len(s);
    if (n == 0) {
      out += "\xef\xbf\xbd";
      // Only the one bad byte is skipped, so decoding picks up again at the next one. E2 82 41
      // gives two U+FFFD and then "A".
      n = 1;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      out += fmt::format("\\u{:04X}", static_cast<unsigned char>(c));
    } else {
      out.append(s.substr(0, n));
    }
    s.remove_prefix(n);
  }
  return out + "\"";
}

// N is deduced from the table, and std::visit picks the branch by the type of the member pointer.
// A new type in fields::Member lands in the last branch and must have MarshalText to compile.
template <class R, size_t N>
void encodeTable(std::string& out, const fields::Field<R> (&defs)[N], const R& rec) {
  for (const auto& def : defs) {
    std::visit(
        [&](auto ptr) {
          const auto& v = rec.*ptr;
          using T = std::remove_cvref_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::int64_t>) {
            out += fmt::format("{} = {}\n", def.key, v);
          } else if constexpr (std::is_same_v<T, bool>) {
            out += fmt::format("{} = {}\n", def.key, v ? "true" : "false");
          } else if constexpr (std::is_same_v<T, std::string>) {
            // omitEmpty works for strings alone; without it an empty string is still written, as
            // key = "".
            if (!(def.omitEmpty && v.empty())) out += fmt::format("{} = {}\n", def.key, quote(v));
          } else {
            out += fmt::format("{} = {}\n", def.key, quote(v.MarshalText()));
          }
        },
        def.member);
  }
}

}  // namespace

// The top-level keys must come first: in TOML a key after a [table] header belongs to that table,
// so server written after [ui] would read back as ui.server.
std::string encode(const Config& cfg) {
  std::string out;
  encodeTable(out, fields::top, cfg);
  out += fmt::format("\n[{}]\n", fields::uiTable);
  encodeTable(out, fields::ui, cfg.UI);
  out += fmt::format("\n[{}]\n", fields::netTable);
  encodeTable(out, fields::net, cfg.Net);
  out += fmt::format("\n[{}]\n", fields::cacheTable);
  encodeTable(out, fields::cache, cfg.Cache);
  // Each [[...]] header starts a new array element, so the list keeps its order and an empty list
  // writes nothing.
  for (const auto& hp : cfg.HomePlaces) {
    out += fmt::format("\n[[{}]]\n", fields::homePlaceArray);
    encodeTable(out, fields::homePlace, hp);
  }
  return out;
}

// Validation and encoding come before the folder is created, so a refused config leaves the disk
// untouched.
Status Save(const std::filesystem::path& dir, const Config& cfg) {
  if (auto st = Validate(cfg); !st) return st;
  const std::string text = encode(cfg);
  if (auto st = EnsureDir(dir); !st) return st;
  return fsutil::WriteFileAtomic(dir / "config.toml", text, {.tempPrefix = ".config-"});
}

}  // namespace nuvrel::clientconfig
