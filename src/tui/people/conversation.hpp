// A direct-message conversation in the reader pane: its loads, the answers and the merge of pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "client/records.hpp"
#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
struct convRow;

// One answer for a conversation: a saved copy, a fresh page or a live reload.
struct convMsg {
  int64_t id = 0;
  std::vector<client::Message> msgs{};
  std::string older{};
  bool offline = false;
  Error err{};
  bool fresh = false;
  bool live = false;
};
// A page of older messages.
struct convOlderMsg {
  int64_t id = 0;
  client::MessagePage page{};
  Error err{};
};

// A new pane for the row's conversation, focused; its load.
term::Cmd openConv(Model& m, const convRow& row);
// The saved messages, then the keyed refresh "conv:<id>".
term::Cmd cmdConv(Model& m, int64_t id);
// The first page through the cache layer.
term::Cmd convFetch(Model& m, int64_t id, bool live);
// The open conversation, only while the reader shows it loaded.
term::Cmd refreshConv(Model& m, int64_t id);
// The conversation a refresh key names ("conv:12"); none for any other key.
std::optional<int64_t> convKeyID(std::string_view key);

term::Cmd onConv(Model& m, const convMsg& msg);
term::Cmd onConvOlder(Model& m, const convOlderMsg& msg);

}  // namespace nuvrel::tui
