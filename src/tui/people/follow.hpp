// Whom the member follows: the one record every screen asks, changed at once by a follow or an
// unfollow and put back when the service refuses; and the follow key.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "cache/entry.hpp"
#include "client/records_social.hpp"
#include "term/cmd.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/people/people.hpp"

namespace nuvrel::tui {

class Model;

struct followState {
  std::vector<followRow> rows{};  // the service's order; follows made in this run at the end
  std::set<std::string> set{};    // lowerKey of every followed key
  bool loaded = false;
  bool failed = false;  // the fresh load failed while nothing was loaded

  void install(std::vector<followRow> rs);
  void setFollow(const std::string& key, const std::string& shown, bool bot, bool follow, int64_t since);
};

struct followingMsg {
  cache::Entry<std::vector<client::Followed>> e{};
  Error err{};
  bool fresh = false;
};
struct followDoneMsg {
  std::string key{};
  std::string shown{};
  bool want = false;
  Error err{};
};

// Trimmed and in lower case: every comparison of followed keys goes through it.
std::string lowerKey(std::string_view key);
// The model's store, made empty on first use.
followState& follows(Model& m);
// The follow state for a drawing, which makes nothing: an empty one when missing.
const followState& follows(const Model& m);

// The saved list, then the fresh one: one of the start-up loads.
term::Cmd cmdFollowing(Model& m);
// The keyed refresh "following".
term::Cmd refreshFollowing(Model& m);
term::Cmd onFollowing(Model& m, const followingMsg& msg);
// Follows or unfollows the key, changing the store before the service answers.
term::Cmd toggleFollow(Model& m, const std::string& key);
term::Cmd onFollowDone(Model& m, const followDoneMsg& msg);

// The person the follow key acts on; none in a conversation, or with nobody selected.
std::optional<std::string> followTarget(Model& m);
// The person under the cursor of the top screen's list (threads, Mail, Who, Following); "" for nobody.
std::string listPerson(Model& m);

}  // namespace nuvrel::tui
