// Opening a district by its kind.
#pragma once

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
struct districtRow;

// Pushes the district's screen and returns its first load.
term::Cmd openDistrict(Model& m, const districtRow& d);

}  // namespace nuvrel::tui
