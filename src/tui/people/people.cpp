/*
 * Draws the reader's header for a direct-message conversation: the partner's name with its badges,
 * then the privacy sentence when the list pane has no width, or no lines when the reader holds no
 * conversation.
 */
#include "tui/people/people.hpp"

#include <algorithm>
#include <iterator>

#include "base/vecutil.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

lines convHeader(Model& m, const readerState& r, int w) {
  const convView* c = readerConv(r);
  if (c == nullptr) return {};
  const Theme& th = modelTheme(m);
  std::vector<seg> who{styled(c->with, th.Primary)};
  vecutil::Append(who, badgeSegs(c->bot, c->ad, th));
  lines out{row(w, false, who, {}, th.Selected)};
  if (m.geo.listW == 0) vecutil::Append(out, wrapStyled(dmNotEncrypted, w, th.Dim));
  return out;
}

}  // namespace nuvrel::tui
