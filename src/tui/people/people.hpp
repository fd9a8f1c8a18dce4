// Follows and invites as the core loads them at start.
#pragma once

#include "base/errors.hpp"
#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

struct followingMsg {
  bool fresh = false;
  Error err;
};
struct invitesMsg {
  Error err;
};

// Whom the member follows, saved copy first, then fresh.
term::Cmd cmdFollowing(Model& m);
// The member's invites; none without an API.
term::Cmd cmdInvites(Model& m);

}  // namespace nuvrel::tui
