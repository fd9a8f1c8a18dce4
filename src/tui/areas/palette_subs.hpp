// Subnuvrels in the command palette: the commands of the nuvrel the member is at, a go-to for every
// subnuvrel the interface holds, a path typed whole, and find as you type.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "term/cmd.hpp"
#include "tui/core/palette.hpp"

namespace nuvrel::tui {

class Model;

// The district and nuvrel the member is at: the focused thread, else the top screen; both empty
// when none.
std::pair<std::string, std::string> hereNuvrel(const Model& m);
// "subnuvrels", "new subnuvrel", "manage subnuvrel", then one go-to per subnuvrel held by the
// subscriptions and the trees, each slug once.
std::vector<paletteCmd> subnuvrelCommands(Model& m);
// "go to s/<slug>" or "s/<slug>" typed whole (3 to 32 of a-z, 0-9, "-"): the command that goes there.
std::optional<paletteCmd> typedSubnuvrel(std::string_view text);
// The search term of the palette's input: only "go to …" or "s/…" asks for one.
std::string paletteSubnuvrelTerm(std::string_view input);
// The debounced search the palette's input asks for.
term::Cmd paletteFind(Model& m, std::string_view input);
// Commands for the subnuvrels the find-as-you-type search found for the text.
std::vector<paletteCmd> foundSubnuvrelCmds(const Model& m, std::string_view text);

}  // namespace nuvrel::tui
