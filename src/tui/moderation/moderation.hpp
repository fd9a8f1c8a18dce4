// The moderation state and loads as the core calls them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "client/records.hpp"
#include "term/cmd.hpp"
#include "tui/draw/rows_moderation.hpp"

namespace nuvrel::client {
struct Thread;
}

namespace nuvrel::tui {

class Model;
class readerState;
struct postRow;

// A suspension learnt from a refused write; a later successful send (not an appeal) forgets it.
struct suspState {
  int64_t until = 0;  // Unix ms
  int64_t ruleID = 0;
  int64_t top = 0;  // the highest notice identifier when learnt
};

struct modState {
  std::vector<ruleItem> rules{};
  bool rulesLoaded = false;
  std::string role{};  // "sysop" or empty
  std::vector<noticeRow> notices{};  // in the board's order
  bool noticesLoaded = false;
  bool banned = false;
  suspState susp{};
};

struct rulesMsg {
  client::RuleSet rules{};
  bool fresh = false;
  Error err{};
};
struct meMsg {
  Error err{};
};
struct noticesMsg {
  std::vector<client::Notice> list{};
  bool fresh = false;
  Error err{};
};

// The handlers of the two loads; taking the member's notices in also expands their own hidden
// posts in the reader.
void onRules(Model& m, const rulesMsg& msg);
term::Cmd onNotices(Model& m, const noticesMsg& msg);

// The member's "hide" or "remove" notice for a post, the newest (highest ID) when several; null
// when none.
const noticeRow* noticeForPost(const Model& m, int64_t postID);
// The notice can be appealed and has no appeal yet.
bool appealOpen(const noticeRow& n);
// A hidden post's text can be asked for: the board says so, or the post is the member's own.
bool canShowHidden(const Model& m, const postRow& p);
// A notice's appeal state in words: "appeal upheld", "appeal pending", ..., "can be appealed" for an
// appealable notice without an appeal, else empty.
std::string appealText(const noticeRow& n);
// The loaded rule of that ID, and its title ("" when none).
const ruleItem* ruleByID(const Model& m, int64_t id);
std::string ruleTitle(const Model& m, int64_t id);
// "rule 3: No spam", "rule 3", or "a rule" for an ID of 0 or less without a titled rule.
std::string ruleLabel(const Model& m, int64_t id);

// The report key in the reader: says why the selected post may not be reported, else opens the form.
term::Cmd startReport(Model& m, readerState& r);
// The debate chooser's options for the open thread (none when nothing applies), and the debate key.
std::vector<std::string> debateOpts(Model& m, const readerState& r);
// Why the debate key does nothing for the reader; empty when the chooser may open.
std::string debateRefusal(Model& m, const readerState& r);
term::Cmd openDebate(Model& m, readerState& r);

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

// The member's role is "sysop".
bool isSysop(Model& m);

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
