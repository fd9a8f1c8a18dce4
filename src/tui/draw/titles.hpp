// Thread titles as every thread list and detail pane draws them, with the marker of a title hidden
// under a rule and the sponsor label in front.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/draw/line.hpp"

namespace nuvrel::tui {

class Theme;
struct threadRow;

using titleFn = std::function<std::vector<seg>(int width)>;

// Why a title is hidden, unless the title already says so; empty for a visible title.
std::string hiddenMarker(bool hidden, int64_t rule, std::string_view title);
// The marker, or its short form, that fits beside the title in width cells; empty when neither does.
// A negative width takes the marker unchecked.
std::string markerFit(std::string_view title, bool hidden, int64_t rule, int width);
std::vector<seg> titleSegsOf(std::string_view title, bool hidden, int64_t rule, bool unread, int width,
                             const Theme& th);
titleFn titleSegs(const threadRow& r, const Theme& th);
// The sponsor label, a blank, and the title in the room left (never less than one cell).
std::vector<seg> adTitled(std::string_view label, int width, const titleFn& title, const Theme& th);
// A title wrapped for a detail pane, with the marker on a line of its own when hidden.
lines titleLines(std::string_view title, bool hidden, int64_t rule, int width, const term::Style& normal,
                 const term::Style& hiddenStyle);

}  // namespace nuvrel::tui
