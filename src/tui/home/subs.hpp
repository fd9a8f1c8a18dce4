// Loading the member's subscriptions (the store itself is on the face) and changing the loaded store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "cache/entry.hpp"
#include "client/records_social.hpp"
#include "term/cmd.hpp"
#include "tui/home/home.hpp"

namespace nuvrel::tui {

class Model;

std::vector<subLevel> dropLevel(const std::vector<subLevel>& in, std::string_view slug);
std::vector<subNuvrel> dropNuvrel(const std::vector<subNuvrel>& in, std::string_view district, std::string_view slug);

// Whether the store has answered at least once.
bool subsLoaded(const Model& m);

struct subsMsg {
  cache::Entry<client::Subscriptions> e{};
  Error err{};
  bool fresh = false;
};
// The member's subscriptions, saved copy and fresh answer side by side.
term::Cmd cmdSubs(Model& m);
// Failures change nothing; a saved copy never replaces a loaded store.
term::Cmd onSubs(Model& m, const subsMsg& msg);
// A background reload, one in flight at a time.
term::Cmd refreshSubs(Model& m);
// The reload itself, for the keyed refresh.
term::Cmd freshSubs(Model& m);

}  // namespace nuvrel::tui
