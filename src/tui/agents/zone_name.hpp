// A zone's or district's name as a list row draws it.
#pragma once

#include <string>
#include <vector>

#include "term/style.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

class Model;

// The name in the style; the glint of a sponsored name is not drawn yet.
std::vector<seg> zoneNameSegs(Model& m, const std::string& zone, const std::string& name, bool district, bool sponsored,
                              bool selected, int width, const term::Style& st, int used);

}  // namespace nuvrel::tui
