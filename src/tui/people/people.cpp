#include "tui/people/people.hpp"

#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"

namespace nuvrel::tui {

term::Cmd cmdFollowing(Model& m) {
  return apiCmd<followingMsg>(m.d, [](client::API& a, const Context& c) { return a.Following(c); }, {.fresh = true});
}

term::Cmd cmdInvites(Model& m) {
  return apiCmd<invitesMsg>(m.d, [](client::API& a, const Context& c) { return a.Invites(c); });
}

}  // namespace nuvrel::tui
