// The replies the member already knows of. The live stream keeps its position one event behind, so
// the last event of a run is handed over again at the next start: a reply the replies list already
// holds (saved or fresh) or that was taken live draws no attention twice. A reply taken live is put
// into the saved list, through a fresh first page, for that next start to find.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "term/cmd.hpp"

namespace nuvrel::client {
struct RepliesPage;
}  // namespace nuvrel::client

namespace nuvrel::tui {

class Model;

// Replies a saved or fresh first page holds.
struct repliesHeldMsg {
  std::vector<int64_t> posts{};
};

// The saved first page's replies; the live stream's first event waits for them.
term::Cmd savedRepliesHeld(Model& m);
void onRepliesHeld(Model& m, const repliesHeldMsg& msg);
// The replies of a page the list took in.
void holdReplies(Model& m, const client::RepliesPage& page);
// The event of this reply was taken before, or the list holds the reply: it is one handed over again.
bool replyHeld(const Model& m, int64_t post);
// A new reply taken live: held from now on, and not yet known to be saved.
void takeReply(Model& m, int64_t post);
// The first page fetched again through the cache (the keyed refresh "kept replies"), so that the
// saved list holds the replies taken live.
term::Cmd keepReplies(Model& m);
// At the end of the program: when a reply taken live may not be saved yet, the first page once more.
void keepRepliesAtEnd(Model& m, std::chrono::steady_clock::duration limit);

}  // namespace nuvrel::tui
