// The palette's area commands (going to a district or a nuvrel by name) and the refusals of the
// nuvrel and subscribe commands.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "tui/core/palette.hpp"

namespace nuvrel::tui {

class Model;

// What a screen has selected for subscribing: its title and whether the member holds it, or the
// sentence that says nothing fit is selected. Screens that subscribe offer it.
struct subTarget {
  std::string title{};
  bool subscribed = false;
  std::string refusal{};
};
class subscribeTarget {
 public:
  virtual ~subscribeTarget() = default;
  virtual subTarget selectedTarget(Model& m) = 0;
};

std::vector<paletteCmd> districtCommands(Model& m);
std::vector<paletteCmd> nuvrelCommands(Model& m);
term::Cmd goDistrict(Model& m, const std::string& slug);
term::Cmd goNuvrel(Model& m, const std::string& district, const std::string& nuvrel);
std::string nuvrelRefusal(Model& m);
// The refusal of subscribing (want) or unsubscribing.
std::function<std::string(Model&)> subscribeRefusal(bool want);

}  // namespace nuvrel::tui
