#include "tui/draw/sentence.hpp"

#include <utf8proc.h>

#include "base/strutil.hpp"

namespace nuvrel::tui {

namespace {

// The text with its first character in upper case when it is a lower-case letter of any script.
std::string capitalFirst(std::string s) {
  utf8proc_int32_t cp = 0;
  const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                                  static_cast<utf8proc_ssize_t>(s.size()), &cp);
  if (n <= 0 || utf8proc_category(cp) != UTF8PROC_CATEGORY_LL) return s;
  utf8proc_uint8_t up[4];
  const auto m = utf8proc_encode_char(utf8proc_toupper(cp), up);
  if (m <= 0) return s;
  return std::string(reinterpret_cast<const char*>(up), static_cast<size_t>(m)) + s.substr(static_cast<size_t>(n));
}

}  // namespace

std::string sentence(std::string_view text) { return withStop(capitalFirst(std::string(strutil::TrimSpace(text)))); }

std::string withStop(std::string text) {
  if (text.empty() || text.ends_with('.') || text.ends_with('!') || text.ends_with('?') || text.ends_with("\u2026")) {
    return text;
  }
  return text + '.';
}

}  // namespace nuvrel::tui
