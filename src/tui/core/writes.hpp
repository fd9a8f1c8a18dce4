// The write commands: each copies what it sends when it is made, makes one service call and hands
// its arguments back in its one result message, so the handler can undo exactly what it changed.
#pragma once

#include <cstdint>
#include <string>

#include "base/errors.hpp"
#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

// The hide of one's own post; the thread it was hidden from tells the answer's reader apart.
struct deleteMsg {
  int64_t id = 0;
  int64_t thread = 0;
  Error err{};
};
// A subscription change to a zone, a district, a nuvrel or a subnuvrel.
struct subMsg {
  bool zone = false;
  std::string slug{};
  std::string nuvrel{};
  std::string subnuvrel{};
  bool want = false;
  Error err{};
};

term::Cmd cmdRefreshThread(Model& m, int64_t id);
term::Cmd cmdBoost(Model& m, int64_t id, bool want);
term::Cmd cmdDelete(Model& m, int64_t id, int64_t threadID);
term::Cmd cmdSubscribe(Model& m, bool zone, bool want, const std::string& slug);

}  // namespace nuvrel::tui
