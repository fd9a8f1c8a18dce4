#include "tui/moderation/banner.hpp"

#include "tui/versions/self_update.hpp"

namespace nuvrel::tui {

std::string bannerLine(Model& m) { return updateBannerLine(m); }

}  // namespace nuvrel::tui
