// The moderation state and loads as the core calls them.
#pragma once

#include <string>

#include "base/errors.hpp"
#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

struct modState {
  std::string role;  // "sysop" or empty
  bool banned = false;
};

struct rulesMsg {
  bool fresh = false;
  Error err;
};
struct meMsg {
  Error err;
};
struct noticesMsg {
  bool fresh = false;
  Error err;
};

term::Cmd cmdRules(Model& m);
term::Cmd cmdMe(Model& m);
term::Cmd cmdNotices(Model& m);
// The moderation sentence for a service error; empty when none applies.
std::string modErrLine(Model& m, const Error& err);
// Re-arms the suspension banner's timer when the suspension end changed.
term::Cmd bannerWatch(Model& m);

}  // namespace nuvrel::tui
