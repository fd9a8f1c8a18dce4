// The cleaning passes behind Render and Write (not for other components).
#pragma once

#include <string>
#include <string_view>

#include "sanitize/sanitize.hpp"

namespace nuvrel::sanitize::detail {

// How a kind treats line breaks, joiners and surrounding white space.
struct Mode {
  enum class Breaks { keep, fold, drop } breaks = Breaks::keep;
  bool joinerRule = true;
  bool trimStart = false;
};
Mode ModeOf(Field kind);

// Removes terminal escape sequences and control strings (7-bit and UTF-8 C1 forms) into out. Returns
// false when nothing was removed; out is then meaningless and the caller keeps `in`.
bool StripEscapes(std::string_view in, std::string& out);

// Drops joiners, selectors, tag characters and marks that have nothing to attach to; keeps
// subdivision flags whole. Returns whether anything was dropped.
bool Resolve(std::string_view in, const Mode& mode, int maxCombining, std::string& out);

// Valid UTF-8 text of any kind but handle, cleaned in passes until a pass changes nothing.
std::string Clean(std::string_view text, Field kind, int maxCombining);

}  // namespace nuvrel::sanitize::detail
