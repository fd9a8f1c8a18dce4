// The lines above a district's thread list: its slow mode and the threads moved away from it.
#pragma once

#include <string>
#include <vector>

namespace nuvrel::tui {

class Theme;
class threadList;

// None for other kinds of list, or when there is nothing to show.
std::vector<std::string> brigadeListLines(const threadList& l, int width, const Theme& th);

}  // namespace nuvrel::tui
