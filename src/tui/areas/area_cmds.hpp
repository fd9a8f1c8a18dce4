// The palette's area commands: going to a district or a nuvrel by name, managing a district's
// nuvrels, and the sysop's thread moves.
#pragma once

#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "tui/core/palette.hpp"

namespace nuvrel::tui {

class Model;
struct districtRow;

std::vector<paletteCmd> districtCommands(Model& m);
std::vector<paletteCmd> nuvrelCommands(Model& m);
// [home, Browse, the district's zone when it is listed]: as if the member had walked there; the
// overlay closes.
void walkToZone(Model& m, const districtRow* d);
term::Cmd goDistrict(Model& m, const std::string& slug);
term::Cmd goNuvrel(Model& m, const std::string& district, const std::string& nuvrel);

}  // namespace nuvrel::tui
