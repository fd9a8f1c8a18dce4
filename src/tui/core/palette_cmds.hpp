// The palette's own commands: the base list, and the refusals of its subscribe and nuvrel commands,
// which ask the top screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/subtarget.hpp"

namespace nuvrel::tui {

class Model;

class subscribeTarget {
 public:
  virtual ~subscribeTarget() = default;
  virtual subTarget selectedTarget(const Model& m) const = 0;
};

// The fifteen base commands, always first.
const std::vector<paletteCmd>& baseCommands();
// A command that runs the go-to letter.
paletteCmd gotoCmd(std::string name, std::string note, std::string letter);
// A command that presses the binding of the key.
paletteCmd keyCmd(std::string name, std::string note, keyID k, std::function<std::string(const Model&)> applies = {});

std::string nuvrelRefusal(const Model& m);
// The refusal of subscribing (want) or unsubscribing.
std::function<std::string(const Model&)> subscribeRefusal(bool want);

}  // namespace nuvrel::tui
