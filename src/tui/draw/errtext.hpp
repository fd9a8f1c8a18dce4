// Error wording: every failure the member sees becomes words here. Only the board's own sentence
// (cleaned), a fixed sentence for a known condition or a generic phrase is shown, never the text of
// a local error.
#pragma once

#include <string>
#include <string_view>

#include "base/errors.hpp"

namespace nuvrel::tui {

// The reason part of "Could not <what>: <reason>.": no final period, as a rule in lower case.
std::string errText(const Error& err);
// "Could not <what>: <reason>." with the reason of errText; a reason cut with "…" ends the sentence there.
std::string couldNot(std::string_view what, const Error& err);
// An outside text as such a reason: cleaned, on one line, one final period dropped, so that the stop
// the caller closes with (withStop) is the only one ("Could not load the feed: Feed on fire."). A text
// longer than a title may be ends at its last whole word within that cap, and "…", which is its stop.
std::string reasonText(std::string_view text);
// The words of a text joined by single blanks (any Unicode white space splits).
std::string oneLine(std::string_view text);

}  // namespace nuvrel::tui
