#include "tui/home/register.hpp"

#include "tui/core/view.hpp"
#include "tui/home/info_rail.hpp"

namespace nuvrel::tui {

void registerHome() {
  // Frame.
  featureFrame().railShown = infoVisible;
  featureFrame().rail = [](Model& m, int w, int h) { return infoPane(m, w, h).lines; };
}

}  // namespace nuvrel::tui
