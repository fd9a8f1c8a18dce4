/*
 * Picks the row gap from the density setting, else from the height: 29 lines give 0, 30 give 1.
 */
#include "tui/core/density.hpp"

#include "tui/core/model.hpp"

namespace nuvrel::tui {

int threadGap(const Model& m) {
  const std::string& d = m.d.Config.UI.Density;
  if (d == "compact") return 0;
  if (d == "comfortable") return 1;
  return m.h >= 30 ? 1 : 0;
}

}  // namespace nuvrel::tui
