// Follows and invites as the core loads them at start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

struct followingMsg {
  bool fresh = false;
  Error err{};
};
struct invitesMsg {
  Error err{};
};

// Whom the member follows, saved copy first, then fresh.
term::Cmd cmdFollowing(Model& m);
// The member's invites; none without an API.
term::Cmd cmdInvites(Model& m);

class readerState;
// Said wherever direct messages are shown.
inline constexpr std::string_view dmNotEncrypted =
    "Direct messages are not end-to-end encrypted. The server can read them.";

// Whether the member follows the author with this key (compared in lower case).
bool isFollowing(Model& m, const std::string& authorKey);
// The header of a conversation in the reader: the partner with its badges, and the privacy sentence
// when the Mail list beside it, which carries that sentence, is not on view.
std::vector<std::string> convHeader(Model& m, const readerState& r, int w);

}  // namespace nuvrel::tui
