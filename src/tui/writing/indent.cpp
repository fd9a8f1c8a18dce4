#include "tui/writing/writing.hpp"

#include "tui/draw/line.hpp"

namespace nuvrel::tui {

std::vector<std::string> indentLines(const std::vector<std::string>& lines, int w) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::string& l : lines) out.push_back(clampLine("  " + l, w));
  return out;
}

}  // namespace nuvrel::tui
