// The program's one display-width rule: text is measured per grapheme cluster (utf8proc, UAX #29);
// a cluster is the sum of its code points' widths clamped to 2, and 2 when it holds U+FE0F or
// starts with a regional-indicator pair. Escape sequences count zero. Every fitting, wrapping and
// drawing function measures through here.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace nuvrel::term {

// The width of one grapheme cluster; 0 for a control character.
int ClusterWidth(std::string_view cluster);

// Calls fn with every grapheme cluster of a plain text (no escape handling) and its width, in
// order; stops early when fn returns false.
void ForEachCluster(std::string_view text, const std::function<bool(std::string_view cluster, int width)>& fn);

// The display width of a text: escape sequences count zero; for several lines, the widest.
int Width(std::string_view text);

// The length of the escape sequence at the start of s (CSI, OSC and other strings, or a
// two-byte escape), or 0 when s does not start with ESC. An unfinished sequence runs to the end.
size_t EscapeLength(std::string_view s);

// A styled line cut to at most w cells; every escape sequence is kept (so styles and hyperlinks
// still close) and no tail mark is added. A line that fits comes back unchanged.
std::string Truncate(std::string_view line, int w);

}  // namespace nuvrel::term
