// The moderation state and loads as the core calls them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "term/cmd.hpp"

namespace nuvrel::client {
struct Thread;
}

namespace nuvrel::tui {

class Model;
class readerState;

// A suspension learnt from a refused write; a later successful send (not an appeal) forgets it.
struct suspState {
  int64_t until = 0;  // Unix ms
  int64_t ruleID = 0;
  int64_t top = 0;  // the highest notice identifier when learnt
};

struct modState {
  std::string role{};  // "sysop" or empty
  bool banned = false;
  suspState susp{};
};

struct rulesMsg {
  bool fresh = false;
  Error err{};
};
struct meMsg {
  Error err{};
};
struct noticesMsg {
  bool fresh = false;
  Error err{};
};

// A thread's debate place, its branches moved away and its slow mode, as the reader holds them.
struct brigadeView {
  int64_t debate = 0;                 // the debate thread, 0 for none
  std::vector<int64_t> branches{};    // posts whose branches moved away
  bool slow = false;
};
void setBrigade(readerState& r, const client::Thread& t);
// The debate and slow-mode lines under the thread's head.
std::vector<std::string> brigadeHead(Model& m, const readerState& r, int w);
// The pointer lines of branches moved away from a post.
std::vector<std::string> branchLines(Model& m, const readerState& r, int64_t postID, int64_t depth, bool first, int w);

term::Cmd cmdRules(Model& m);
term::Cmd cmdMe(Model& m);
term::Cmd cmdNotices(Model& m);
// The moderation sentence for a service error; empty when none applies.
std::string modErrLine(Model& m, const Error& err);
// The failure of an appeal in words: the appeal refusals by their codes, else as any write.
std::string appealErrLine(Model& m, const Error& err);
void forgetSuspension(Model& m);
// Re-arms the suspension banner's timer when the suspension end changed.
term::Cmd bannerWatch(Model& m);

// The title of the loaded district; a slug not in the list comes back cleaned as a tag.
std::string districtTitle(Model& m, const std::string& slug);

}  // namespace nuvrel::tui
