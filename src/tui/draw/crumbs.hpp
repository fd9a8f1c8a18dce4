// Breadcrumbs: the trail of where the member is, cleaned for display and fitted into the room the
// header leaves (leading crumbs dropped first, then the last ones shortened).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tui/draw/errtext.hpp"  // oneLine

namespace nuvrel::tui {

class screen;

struct crumb {
  std::string text;      // cleaned label
  const screen* to = nullptr;  // the screen on the stack a click returns to
  bool home = false;     // stands for Home
  bool clickable() const { return home || to != nullptr; }
};

// A label as a crumb shows it: sanitised as a title, on one line.
std::string crumbText(std::string_view text);
// "s/" and the slug sanitised as a tag.
std::string subnuvrelCrumb(std::string_view slug);

// The crumbs' trail fitted into room cells: how many leading crumbs were dropped (drawn as
// "… › ") and the texts kept, joined by " › " when drawn; none at all when the last crumb would
// keep no more than its ellipsis.
struct fittedCrumbs {
  int dropped = 0;
  std::vector<std::string> texts;
  friend bool operator==(const fittedCrumbs&, const fittedCrumbs&) = default;
};
fittedCrumbs fitCrumbs(const std::vector<std::string>& texts, int room);
// The least room in which fitCrumbs keeps every crumb, shortened perhaps.
int crumbsRoomLeast(const std::vector<std::string>& texts);
// The cells of the whole trail: every text, " › " between them.
int trailCells(const std::vector<std::string>& texts);

inline constexpr std::string_view kCrumbSep = " › ";
inline constexpr std::string_view kCrumbLead = "… › ";

}  // namespace nuvrel::tui
