#include "tui/people/people.hpp"

#include <algorithm>
#include <iterator>

#include "tui/agents/listings.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

term::Cmd cmdFollowing(Model& m) {
  return apiCmd<followingMsg>(m.d, [](client::API& a, const Context& c) { return a.Following(c); }, {.fresh = true});
}

term::Cmd cmdInvites(Model& m) {
  return apiCmd<invitesMsg>(m.d, [](client::API& a, const Context& c) { return a.Invites(c); });
}

bool isFollowing(Model&, const std::string&) { return false; }

std::vector<std::string> convHeader(Model& m, const readerState& r, int w) {
  if (!r.conv) return {};
  const Theme& th = modelTheme(m);
  std::vector<seg> who{styled(r.conv->with, th.Primary)};
  std::ranges::move(badgeSegs(r.conv->bot, r.conv->ad, th), std::back_inserter(who));
  std::vector<std::string> out{row(w, false, who, {}, th.Selected)};
  if (m.geo.listW == 0) std::ranges::move(wrapStyled(dmNotEncrypted, w, th.Dim), std::back_inserter(out));
  return out;
}

}  // namespace nuvrel::tui
