// The crumbs' texts, as the tests compare them.
#pragma once

#include <string>
#include <vector>

#include "tui/draw/crumbs.hpp"

namespace nuvrel::tui::testing {

inline std::vector<std::string> crumbTexts(const std::vector<crumb>& cs) {
  std::vector<std::string> out;
  for (const auto& c : cs) out.push_back(c.text);
  return out;
}

}  // namespace nuvrel::tui::testing
