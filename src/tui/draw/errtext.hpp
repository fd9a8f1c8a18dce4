// Error wording for the status line.
#pragma once

#include <string>
#include <string_view>

#include "base/errors.hpp"

namespace nuvrel::tui {

// The reason part of "Could not <what>: <reason>.".
std::string errText(const Error& err);
// The text on one line: runs of white space become one blank.
std::string oneLine(std::string_view text);

}  // namespace nuvrel::tui
