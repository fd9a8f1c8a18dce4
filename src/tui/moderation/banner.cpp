#include "tui/moderation/banner.hpp"

#include "tui/core/upd.hpp"

namespace nuvrel::tui {

std::string bannerLine(Model& m) { return updateBannerLine(m); }

}  // namespace nuvrel::tui
