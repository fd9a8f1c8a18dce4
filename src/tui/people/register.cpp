/*
 * Connects the mail, conversation, follow, invite and profile features to the shared registries of
 * the terminal client. One function does it all: it lets three features register themselves, then
 * ties message types to handlers, refresh keys and read marks to lambdas, and keys and palette
 * commands to their owners. The lambdas keep no state of their own and work on the Model they are
 * handed.
 */
#include "tui/people/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/readstate.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/people/commands.hpp"
#include "tui/people/conversation.hpp"
#include "tui/people/follow.hpp"
#include "tui/people/invites.hpp"
#include "tui/people/mail.hpp"
#include "tui/people/people_lists.hpp"
#include "tui/people/profile.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

void registerPeople() {
  // Mail's go-to letter and context.
  registerMail();
  registerPeopleLists();
  registerInvites();
  // Messages.
  handle<convMsg, onConv>();
  handle<convOlderMsg, onConvOlder>();
  handle<followingMsg, onFollowing>();
  handle<followDoneMsg, onFollowDone>();
  // Keyed refreshes and read marks.
  registerRefreshKey("following", [](Model& m, std::string_view) { return refreshFollowing(m); });
  registerRefreshKey("mail", [](Model& m, std::string_view) { return refreshMail(m, false); });
  registerRefreshKey("conv", [](Model& m, std::string_view key) {
    // A key that convKeyID cannot turn into an id gives an empty command, so no conversation is
    // refreshed.
    auto id = convKeyID(key);
    return id ? refreshConv(m, *id) : term::Cmd{};
  });
  registerReadClearer("dm", [](Model& m, int64_t id, int64_t) { clearConvUnread(m, id); });
  // Keys.
  registerKeyGate(keyCopy, ctxInvites);
  registerKeyTaker(keyProfile, [](Model& m, helpCtx) -> std::optional<term::Cmd> { return openProfile(m); });
  registerCommands(paletteSection::people, phase3Commands);
  registerCommands(paletteSection::people, phase4Commands);
}

}  // namespace nuvrel::tui
