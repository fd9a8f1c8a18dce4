// The people subsystem as other features call it: who the member is and follows, direct-message
// conversations and the Mail list, profiles, invites, and the people lists' selection. The
// screens and the states are in their own headers.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/cmd.hpp"
#include "tui/draw/styled_line.hpp"

namespace nuvrel::tui {

class Model;
class readerState;
class screen;

// Said wherever direct messages are shown.
inline constexpr std::string_view dmNotEncrypted =
    "Direct messages are not end-to-end encrypted. The server can read them.";

// The header of a conversation in the reader: the partner with its badges, and the privacy sentence
// when the Mail list beside it, which carries that sentence, is not on view.
lines convHeader(Model& m, const readerState& r, int w);

// ---- follows ----

bool isFollowing(const Model& m, const std::string& key);
// The signed-in handle, trimmed, is this text in any letter case (the text itself is not trimmed).
bool isMe(const Model& m, std::string_view text);
// The follow store has loaded and holds someone; false before it loads.
bool followsSomeone(const Model& m);
// The follow key: follows or unfollows the person the selection points at.
term::Cmd followKey(Model& m);

// ---- conversations and Mail ----

// The saved messages, then the keyed refresh "conv:<id>".
term::Cmd cmdConv(Model& m, int64_t id);
// The open conversation, only while the reader shows it loaded.
term::Cmd refreshConv(Model& m, int64_t id);
// Puts the held Mail screen on top, made empty when the model has none.
term::Cmd goMail(Model& m);
// The Mail list's first page, only while the Mail screen is held and has loaded.
term::Cmd refreshMail(Model& m, bool replace);
// The Mail screen when it is on the stack; nullptr otherwise.
const screen* mailOnStack(const Model& m);

// ---- profiles and invites ----

// The card for the key in the overlay slot, and its load.
term::Cmd openProfileOf(Model& m, const std::string& key);
// "Invites · <n> left" once loaded, else "Invites".
std::string inviteLeftText(const Model& m);
// The invites the member has left; 0 until the list loads.
int64_t invitesLeft(const Model& m);

// ---- lists ----

// The age of an instant as a detail says it: "<age> ago" ("3h ago"), "now" and "-" alone.
std::string agoText(int64_t unixMs, std::chrono::system_clock::time_point now);

// A person as a people list shows them.
struct listedPerson {
  std::string name{};  // as the list shows it
  std::string key{};
};
// The person under the cursor when Mail, Who or Following is the top screen; none otherwise.
std::optional<listedPerson> peopleListPerson(Model& m);

}  // namespace nuvrel::tui
