// Nuvrel and subnuvrel labels as trails and titles show them.
#pragma once

#include <string>
#include <string_view>

namespace nuvrel::tui {

class Model;
class threadList;

// The nuvrel's title; the slug cleaned as a tag until the district's nuvrels are known.
std::string nuvrelTitleOf(Model& m, std::string_view district, std::string_view nuvrel);
// "" for a list not filtered to a subnuvrel, "general" for "none", else "s/" and the slug.
std::string subLabel(const threadList& l);

}  // namespace nuvrel::tui
