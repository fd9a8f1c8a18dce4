// What a subscription toggle acts on.
#pragma once

#include <string>

namespace nuvrel::tui {

// What a screen has selected for subscribing: its title and whether the member holds it, or the
// sentence that says nothing fit is selected. Screens that subscribe offer it. The rest names it for
// the toggle: a zone (`zone`), a district, a nuvrel of district `slug`, or a subnuvrel under it.
struct subTarget {
  std::string title{};
  bool subscribed = false;
  std::string refusal{};
  bool zone = false;
  std::string slug{};       // the zone's slug for a zone, else the district's
  std::string nuvrel{};     // a nuvrel, or the subnuvrel's nuvrel
  std::string subnuvrel{};
  std::string shown{};      // the name the status notice uses
};
}  // namespace nuvrel::tui
