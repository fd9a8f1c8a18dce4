// The composer's send: what the form holds is copied when the send is made, one service call by
// the form's mode, and one result message naming the form by its id.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "client/records_agents.hpp"
#include "term/cmd.hpp"
#include "tui/core/screen.hpp"
#include "tui/writing/composer.hpp"

namespace nuvrel::client {
struct Thread;
struct Post;
struct Message;
struct Appeal;
}  // namespace nuvrel::client

namespace nuvrel::tui {

class Model;

// What the composer sends, copied from the form when the send is made.
struct composeSend {
  composeMode mode = modeThread;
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
  composeMode mode = modeThread;
  std::shared_ptr<client::Thread> thread{};
  std::shared_ptr<client::Post> post{};
  std::shared_ptr<client::Message> dm{};
  std::string to{};
  std::shared_ptr<client::Appeal> appeal{};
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

}  // namespace nuvrel::tui
