// A key press by its name, as the bindings write it ("enter", "ctrl+c", "x").
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "term/key.hpp"

namespace nuvrel::tui::testing {

inline term::KeyPressMsg key(std::string_view name) { return term::KeyPressMsg{*term::ParseKeystroke(name)}; }

// The same, a name the bindings do not know failing the test.
inline term::Key keystroke(std::string_view name) {
  auto k = term::ParseKeystroke(name);
  EXPECT_TRUE(k) << name;
  return k.value_or(term::Key{});
}
inline term::KeyPressMsg press(std::string_view name) { return term::KeyPressMsg{keystroke(name)}; }

}  // namespace nuvrel::tui::testing
