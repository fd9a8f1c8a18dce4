#include "tui/people/people.hpp"

#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"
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

std::vector<std::string> convHeader(Model&, const readerState& r, int w) {
  if (!r.conv) return {};
  return {textLine(w, "Conversation with @" + r.conv->with, term::Style{}), ""};
}

}  // namespace nuvrel::tui
