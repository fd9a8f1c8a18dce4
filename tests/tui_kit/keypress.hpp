// A key press by its name, as the bindings write it ("enter", "ctrl+c", "x").
#pragma once

#include <string_view>

#include "term/key.hpp"

namespace nuvrel::tui::testing {

inline term::KeyPressMsg key(std::string_view name) { return term::KeyPressMsg{*term::ParseKeystroke(name)}; }

}  // namespace nuvrel::tui::testing
