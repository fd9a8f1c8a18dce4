// The write commands: each copies what it sends when it is made, makes one service call and hands
// its arguments back in its one result message, so the handler can undo exactly what it changed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "client/records.hpp"
#include "term/cmd.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::tui {

class Model;
class composer;

// What the composer sends, copied from the form when the send is made.
struct composeSend {
  int mode = 0;  // 0 thread or listing, 1 reply, 2 edit, 3 conversation reply, 4 new message, 5 appeal
  std::string district{}, nuvrel{}, subnuvrel{}, place{};
  std::string title{}, body{};
  std::vector<std::string> tags{};
  int64_t threadID = 0;
  std::optional<int64_t> parentID{};
  int64_t postID = 0, convID = 0, actionID = 0, reThread = 0;
  std::string ackVersion{};
  std::optional<client::ListingInput> listing{};
  bool connected = false;  // only a thread or a reply carries it
  bool agentsMay = false;  // set only when the form has that box
};

struct composeDoneMsg {
  formID c = 0;  // the composer that sent, by its id
  int mode = 0;
  std::shared_ptr<client::Thread> thread{};
  std::shared_ptr<client::Post> post{};
  std::shared_ptr<client::Message> dm{};
  std::string to{};
  std::shared_ptr<client::Appeal> appeal{};
  Error err{};
};
// The hide of one's own post; the thread it was hidden from tells the answer's reader apart.
struct deleteMsg {
  int64_t id = 0;
  int64_t thread = 0;
  Error err{};
};

// The recipient typed in the title: trimmed, one leading "@" removed.
std::string recipientOf(std::string_view title);

// The composer's values as the send takes them.
composeSend sendOf(Model& m, const composer& c);
// Sends the composer as it is now; later edits of the form do not change what goes.
term::Cmd cmdCompose(Model& m, const composer& c);
// The send of copied values, answering for the form with that id.
term::Cmd cmdSend(Model& m, formID form, composeSend s);
term::Cmd cmdRefreshThread(Model& m, int64_t id);
term::Cmd cmdBoost(Model& m, int64_t id, bool want);
term::Cmd cmdDelete(Model& m, int64_t id, int64_t threadID);
term::Cmd cmdSubscribe(Model& m, bool zone, bool want, const std::string& slug);

}  // namespace nuvrel::tui
