// Drawn lines as plain text, for comparing what the overlays draw.
#pragma once

#include <string>
#include <vector>

#include "tui/draw/line.hpp"

namespace nuvrel::tui {

// The line's text without styles or trailing blanks.
inline std::string trimmed(const std::string& l) {
  std::string t = stripEscapes(l);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

inline std::string plainText(const std::vector<std::string>& ls) {
  std::string out;
  for (const auto& l : ls) out += stripEscapes(l) + "\n";
  return out;
}

// The same of a drawing's finished lines.
inline std::string trimmed(const styledLine& l) { return trimmed(stripEscapes(l)); }

inline std::string plainText(const lines& ls) {
  std::string out;
  for (const auto& l : ls) out += stripEscapes(l) + "\n";
  return out;
}

}  // namespace nuvrel::tui
