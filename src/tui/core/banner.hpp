// The banner's click returns nothing (featureParts::bannerClick); a click that starts a request
// leaves its command here, and the frame's click returns it.
#pragma once

#include "term/cmd.hpp"

namespace nuvrel::tui {

void leaveBannerCmd(term::Cmd c);

}  // namespace nuvrel::tui
