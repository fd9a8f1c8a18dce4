// Hiding for oneself: a post of one's own brought back, and a private message or a whole
// conversation hidden from one's own view.
#include <string>

#include "base/strutil.hpp"
#include "client/api.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/writes.hpp"
#include "tui/people/people.hpp"
#include "tui/reading/reading.hpp"
#include "tui/setup/account.hpp"
#include "tui/setup/account_form.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

// Null both when no reader is open and when the open one shows something other than a
// conversation.
const readerPane* shownConversation(const Model& m) {
  return m.reader && m.reader.ability()->isConversation() ? m.reader.ability() : nullptr;
}

std::string needsConversation(const Model& m) {
  if (!privAPI(m)) return "Not signed in.";
  return shownConversation(m) ? "" : "Open a conversation first.";
}

// An empty result lets the command run; any other is the reason it cannot. The reader is tested
// before it is used, and a conversation is turned away because only a post on the board can be
// unhidden. The author is compared with the member's cleaned handle without regard to case.
std::string unhideRefusal(const Model& m) {
  if (!privAPI(m)) return "Not signed in.";
  if (!m.reader || m.reader.ability()->isConversation()) return "Open a thread and select your hidden post.";
  auto [p, has] = selectedPost(*m.reader);
  if (!has || !p.Deleted || !strutil::EqualFold(p.Author, cleanHandle(m.d.Handle))) return "Select a post you hid.";
  return "";
}

}  // namespace

// The actions use m.reader, and the API in their calls, without testing either. They rely on the
// entry's refusal function having returned an empty string for the same model, so that check must
// come before any of them runs.
std::vector<paletteCmd> hideCommands() {
  return {
      {"unhide post", "Bring back a post you hid (for 30 days after hiding it).", 0, unhideRefusal,
       [](Model& m) -> term::Cmd {
         auto api = privAPI(m);
         auto [p, has] = selectedPost(*m.reader);
         // The post's id is copied now, because the selection may have moved by the time the call
         // runs.
         return [api, c = ctx(m.d), id = p.ID]() -> term::Msg {
           auto r = api->UnhidePost(c, id);
           return privMsg{.what = "unhid", .id = id, .err = errOf(r)};
         };
       }},
      {"hide message for me",
       "Hide the selected private message from your own view. The other person still sees it; NUVREL keeps it.", 0,
       needsConversation,
       [](Model& m) -> term::Cmd {
         auto [p, has] = selectedPost(*m.reader);
         // needsConversation asks only for an open conversation, so one with no message selected
         // gets this far.
         if (!has) return {};
         return [api = privAPI(m), c = ctx(m.d), id = p.ID]() -> term::Msg {
           Status st = api->HideMessageForMe(c, id);
           // No id goes with this answer: onHiddenForMe reloads whichever conversation is open by
           // then. from stays 0 in all three commands, as no form asked.
           return privMsg{.what = "hidmsg", .err = st ? Error() : st.error()};
         };
       }},
      {"hide conversation for me",
       "Hide this conversation from your own view until a new message arrives. The other person still sees it; "
       "NUVREL keeps it.",
       0, needsConversation,
       [](Model& m) -> term::Cmd {
         return [api = privAPI(m), c = ctx(m.d), id = m.reader.ability()->paneID()]() -> term::Msg {
           Status st = api->HideConversationForMe(c, id);
           // The id comes back with the answer so that onHiddenForMe can tell whether this
           // conversation is still the open one.
           return privMsg{.what = "hidconv", .id = id, .err = st ? Error() : st.error()};
         };
       }},
  };
}

term::Cmd onUnhid(Model& m, const privMsg& msg) {
  if (msg.err) {
    failWrite(m, "unhiding", "unhide the post", msg.err);
    return {};
  }
  online(m);
  notice(m, "Your post is back on the board.");
  // The member may have closed the reader while the call ran, so it is tested again before its
  // pane id is read.
  if (!m.reader) return {};
  return term::Batch({cmdRefreshThread(m, m.reader.ability()->paneID()), refreshLists(m)});
}

// A hidden conversation closes and MAIL's first page comes again in place of its rows, so that the
// conversation leaves the list as a hidden thread leaves its.
term::Cmd onHiddenForMe(Model& m, const privMsg& msg) {
  if (msg.err) {
    failWrite(m, "hiding", "hide it", msg.err);
    return {};
  }
  online(m);
  const readerPane* conv = shownConversation(m);
  if (msg.what == "hidmsg") {
    notice(m, "The message is hidden for you. The other person still sees it.");
    return conv ? cmdConv(m, conv->paneID()) : term::Cmd{};
  }
  notice(m, "The conversation is hidden for you. The other person still sees it. A new message brings it back.");
  // Another conversation may have been opened meanwhile: if 7 was hidden and 9 is on show, 9 stays
  // open and only the lists are refreshed.
  if (conv && conv->paneID() == msg.id) closeReader(m);
  return term::Batch({refreshMail(m, true), refreshLists(m)});
}

}  // namespace nuvrel::tui
