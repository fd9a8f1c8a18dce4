// Replaying a key by name through the whole key path, as a click on a hint or a prompt does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "term/cmd.hpp"
#include "term/key.hpp"

namespace nuvrel::tui {

class Model;

// The key press a key name stands for; an unknown name types its text.
term::Key keyFor(std::string_view name);
// The key name a footer hint stands for: "esc/← back" gives "esc", "↑↓ move" none.
std::optional<std::string> hintKey(std::string_view hint);
// The key of the name, through the key path.
term::Cmd press(Model& m, std::string_view name);

}  // namespace nuvrel::tui
