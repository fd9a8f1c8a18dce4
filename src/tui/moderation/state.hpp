// The moderation state and loads, the handlers of their answers and the words of notices and
// refusals, as this subsystem's screens, the wiring and the tests use them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "cache/entry.hpp"
#include "client/events.hpp"
#include "client/records_board.hpp"
#include "client/records_moderation.hpp"
#include "client/records_threads.hpp"
#include "term/cmd.hpp"
#include "tui/draw/styled_line.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/rows_moderation.hpp"
#include "tui/moderation/moderation.hpp"

namespace nuvrel::tui {

class Model;
class Theme;

// A suspension learnt from a refused write; a later successful send (not an appeal) forgets it.
struct suspState {
  int64_t until = 0;  // Unix ms
  int64_t ruleID = 0;
  int64_t top = 0;  // the highest notice identifier when learnt
};

// The one-shot tick that takes the suspension banner down when the suspension ends.
struct bannerTimer {
  int64_t id = 0;     // generation: a tick of another one is stale
  int64_t until = 0;  // the end the armed tick waits for; 0 when none is armed
  bool quit = false;
};
struct bannerTimerMsg {
  int64_t id = 0;
};

// The jump asked for last, and what was on view then: the top screen's and the reader's serials
// (0 for no reader).
struct jumpState {
  int64_t seq = 0;
  serialNo top = 0;
  serialNo reader = 0;
  int focus = 0;
};
struct jumpMsg {
  int64_t seq = 0;
  int64_t post = 0;
  int64_t thread = 0;  // 0 when the look-up gave none
  std::optional<client::HiddenPost> hidden{};  // the hidden post the look-up read
  Error err{};
};

struct modState {
  std::vector<ruleItem> rules{};
  std::vector<ruleItem> offer{};  // the rules a report may name (ID above 0)
  bool rulesDraft = false;
  bool rulesLoaded = false;
  bool rulesFresh = false;  // from then on saved copies are ignored
  bool rulesFailed = false;
  std::string role{};  // "sysop" or empty
  bool roleLoaded = false;
  std::vector<noticeRow> notices{};  // in the board's order
  bool noticesLoaded = false;
  bool noticesFresh = false;
  bool noticesFailed = false;
  int64_t seen = 0;   // highest seen notice ID, question notices aside
  int64_t seenQ = 0;  // the same for question notices
  bool seenRead = false;  // the marks kept on disk are in seen and seenQ
  suspState susp{};
  bool banned = false;
  int64_t bannedTop = 0;  // topNotice when the ban was learnt
  bannerTimer bannerT{};
  jumpState jump{};
};

struct rulesMsg {
  cache::Entry<client::RuleSet> e{};
  Error err{};
  bool fresh = false;
};
struct meMsg {
  client::Me me{};
  Error err{};
};
struct noticesMsg {
  std::vector<client::Notice> list{};
  bool offline = false;
  Error err{};
  bool fresh = false;
  bool quiet = false;
  int64_t seen = 0, seenQ = 0;
  bool hasSeen = false;  // seen and seenQ carry the marks kept on disk
  bool nothing = false;  // nothing was kept
};
struct noticesSeenDoneMsg {};

void onMe(Model& m, const meMsg& msg);
// The marks kept on disk of the notices the member has seen; a fresh answer also drops the
// suspension or ban the notices now cover.
void reconcileRefusals(Model& m);
term::Cmd markNoticesSeen(Model& m);
// The keyed refresh "notices" (quiet answers through the cache layer).
term::Cmd refreshNoticesNow(Model& m);
bool isQuestionNotice(std::string_view kind);
// The highest notice ID among the loaded notices, question notices aside; 0 for none.
int64_t topNotice(const Model& m);
void setBanned(Model& m);
// A loaded "unsuspend" notice is newer than the ID.
bool liftedAfter(const Model& m, int64_t id);

// The handlers of the two loads; taking the member's notices in also expands their own hidden
// posts in the reader.
void onRules(Model& m, const rulesMsg& msg);
term::Cmd onNotices(Model& m, const noticesMsg& msg);

// A notice's appeal state in words: "appeal upheld", "appeal pending", ..., "can be appealed" for an
// appealable notice without an appeal, else empty.
std::string appealText(const noticeRow& n);
std::string appealText(std::string_view appeal, bool appealable);
// The loaded rule of that ID.
const ruleItem* ruleByID(const Model& m, int64_t id);

struct brigadeView {
  std::optional<client::ThreadDebate> debate{};
  std::vector<client::MovePointer> branches{};
  std::optional<client::SlowMode> slow{};
};
// "Slow mode: one post every 1m 30s, until <time>"; empty without an interval.
std::string slowLine(const std::optional<client::SlowMode>& s);
// The words of the debate-place and one-nuvrel suspension notices; empty for other kinds.
std::string brigadeNoticeWords(const noticeRow& n);
// The detail lines of a notice: the brigade explanations, and the note of every kind but a suggestion.
lines brigadeNoticeDetail(const noticeRow& n, const Theme& th, int w);

term::Cmd cmdRules(Model& m);
term::Cmd cmdNotices(Model& m);
// The moderation sentence for a service error; empty when none applies. Records the suspension
// or ban the refusal reveals.
std::string modErrLine(Model& m, const Error& err);
// A failed report in words; dm says the reported item is a direct message.
std::string reportErrLine(Model& m, const Error& err, bool dm);
// The one-line words of a notice.
std::string noticeWords(const noticeRow& n);
// "#<id>" for an ID above 0, else empty.
std::string threadRef(int64_t id);
std::string orWord(std::string_view text, std::string_view word);

// A new notice refreshes the notices; a moderated post the lists, its thread and the mod log.
term::Cmd onModEvent(Model& m, const client::Event& ev);
// Finds the thread of a post (staff also through the sysop look-up) and opens it there, unless the
// member has moved on meanwhile.
term::Cmd cmdJump(Model& m, int64_t post);
bool jumpStillWanted(Model& m, int64_t seq);
term::Cmd onJump(Model& m, const jumpMsg& msg);

// The suspension in force now, from the notices or learnt from a refusal.
struct suspension {
  int64_t end = 0;  // Unix ms
  int64_t rule = 0;
};
std::optional<suspension> currentSuspension(const Model& m);
std::string suspendedLine(int64_t end, int64_t rule);
// The first wording of the suspension that fits the width; the shortest when none does.
std::string suspendedBanner(int64_t end, int64_t rule, int width);
// The ban's or the suspension's banner; "" for none.
std::string modBannerLine(const drawCtx& dc);
// The end of the bannered suspension; 0 while banned or not suspended.
int64_t bannerEnd(const Model& m);
// Arms the banner's tick for a changed end (1 ms .. 24 h), leaving the old one stale.
term::Cmd bannerWatch(Model& m);
term::Cmd onBannerTimer(Model& m, const bannerTimerMsg& msg);
// Quitting: no banner tick is armed or honoured any more.
void stopBanner(Model& m);

}  // namespace nuvrel::tui
