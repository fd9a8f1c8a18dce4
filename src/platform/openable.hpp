// Whether a link may be handed to the system's link opener.
#pragma once

#include <string_view>

namespace nuvrel::platform {

// The one place the opener asks; it answers as the link inspector's Openable will once that is
// wired here: an absolute http or https link with a host, nothing else.
bool linkOpenable(std::string_view link);

}  // namespace nuvrel::platform
