// The replies counter as the header draws it.
#pragma once

#include <string>
#include <vector>

#include "tui/draw/line.hpp"

namespace nuvrel::tui {

class Model;

// The counter's text in the unread role, or in the hover style.
std::vector<seg> replyAttnSegs(Model& m, std::string text, bool hovered);

}  // namespace nuvrel::tui
