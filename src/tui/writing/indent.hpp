// Lines set in by two blanks, as forms draw their notes and answers.
#pragma once

#include <string>
#include <vector>

namespace nuvrel::tui {

// Each line indented by two blanks and cut to w cells.
std::vector<std::string> indentLines(const std::vector<std::string>& lines, int w);

}  // namespace nuvrel::tui
