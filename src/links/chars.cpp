/*
 * Decides by code point where a link must end: controls by range, quotes and the replacement
 * character by list, the rest by Unicode white-space and format flags.
 */
#include "links/detail.hpp"
#include "sanitize/unicode.hpp"
#include "sanitize/utf8.hpp"

namespace nuvrel::links::detail {

namespace unicode = sanitize::unicode;

bool IsStop(char32_t cp) {
  if (cp <= 0x20 || cp == 0x7F) return true;
  if (cp < 0x80) return cp == '"' || cp == '<' || cp == '>' || cp == '\\' || cp == '`';
  // ASCII has already returned, so this catches only 0x80 to 0x9F, the C1 controls.
  if (cp <= 0x9F) return true;
  switch (cp) {
    case 0x00AB:
    case 0x00BB:
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
    case 0xFFFD:
      return true;
    default:
      return (unicode::Lookup(cp) & (unicode::kWhite | unicode::kFormat)) != 0;
  }
}

bool HoldsStop(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const sanitize::utf8::Decoded d = sanitize::utf8::DecodeAt(s, i);
    if (IsStop(d.cp)) return true;
    i += d.len;
  }
  return false;
}


}  // namespace nuvrel::links::detail
