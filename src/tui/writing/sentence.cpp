/*
 * Makes text read as a sentence: " network down " becomes "Network down.", while an empty text
 * stays empty and a non-ASCII first letter is unchanged.
 */
#include "tui/writing/sentence.hpp"

#include "base/strutil.hpp"

namespace nuvrel::tui {

std::string sentence(std::string_view text) {
  std::string s(strutil::TrimSpace(text));
  if (s.empty()) return s;
  if (s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  char last = s.back();
  if (last != '.' && last != '!' && last != '?') s += '.';
  return s;
}

}  // namespace nuvrel::tui
