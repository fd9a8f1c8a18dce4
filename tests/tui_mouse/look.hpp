// Pointer motion and the frame as drawn, to see which rows a hover restyles.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "term/messages.hpp"
#include "tui/core/view.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui::testing {

// The first body row and the footer's row of the 30-row test frame.
constexpr int kBody = 1;
constexpr int kFooter = 29;

inline term::Msg clickAt(int x, int y, uint16_t mod = 0) {
  return term::MouseClickMsg{{x, y, term::MouseButton::Left, mod}};
}

inline term::Msg moveTo(int x, int y) { return term::MouseMotionMsg{{x, y, term::MouseButton::None, 0}}; }

// The frame as drawn, escape sequences kept, one string a row.
inline std::vector<std::string> frameRows(rig& r) {
  std::vector<std::string> out;
  std::string f = frameText(r.m());
  for (size_t at = 0;;) {
    size_t nl = f.find('\n', at);
    out.push_back(f.substr(at, nl - at));
    if (nl == std::string::npos) return out;
    at = nl + 1;
  }
}

// The screen rows whose drawing differs between two frames.
inline std::vector<int> changedRows(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<int> out;
  for (size_t y = 0; y < std::max(a.size(), b.size()); ++y) {
    if (y >= a.size() || y >= b.size() || a[y] != b[y]) out.push_back(static_cast<int>(y));
  }
  return out;
}

}  // namespace nuvrel::tui::testing
