// The conversation header.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "term/cmd.hpp"
#include "tui/people/follow.hpp"
#include "tui/people/invites.hpp"

namespace nuvrel::tui {

class Model;

class readerState;
// Said wherever direct messages are shown.
inline constexpr std::string_view dmNotEncrypted =
    "Direct messages are not end-to-end encrypted. The server can read them.";

// The header of a conversation in the reader: the partner with its badges, and the privacy sentence
// when the Mail list beside it, which carries that sentence, is not on view.
std::vector<std::string> convHeader(Model& m, const readerState& r, int w);

}  // namespace nuvrel::tui
