#include "tui/people/people.hpp"

#include <algorithm>
#include <iterator>

#include "base/vecutil.hpp"
#include "tui/agents/listings.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

std::vector<std::string> convHeader(Model& m, const readerState& r, int w) {
  if (!r.conv) return {};
  const Theme& th = modelTheme(m);
  std::vector<seg> who{styled(r.conv->with, th.Primary)};
  vecutil::Append(who, badgeSegs(r.conv->bot, r.conv->ad, th));
  std::vector<std::string> out{row(w, false, who, {}, th.Selected)};
  if (m.geo.listW == 0) vecutil::Append(out, wrapStyled(dmNotEncrypted, w, th.Dim));
  return out;
}

}  // namespace nuvrel::tui
