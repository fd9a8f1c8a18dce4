// The moderation subsystem as other features use it: the member's role and the notices about their
// hidden posts, reporting and the debate places from the reader, the tools against pile-ons above a
// thread and a district's list, the mute chooser on one person, the words of refused writes, and the
// list cursor other lists share.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "term/cmd.hpp"
#include "tui/core/box.hpp"
#include "tui/draw/styled_line.hpp"
#include "tui/draw/rows_moderation.hpp"

namespace nuvrel {
class Context;
}
namespace nuvrel::term {
class Model;
}
namespace nuvrel::client {
struct Thread;
struct SlowMode;
struct MovePointer;
struct ThreadDebate;
class BanAPI;
}  // namespace nuvrel::client

namespace nuvrel::tui {

class Model;
class Theme;
class readerState;
struct postRow;
// A thread's debate place, its branches moved away and its slow mode; the reader holds it, this
// subsystem fills and draws it.
struct brigadeView;

// The screen a banned account sees in place of the interface, a program of its own before any
// sign-in (the device key proves the account): the ban, a fresh look at it and the one appeal; ctx
// bounds its service calls. BanLifted: that screen found the ban lifted while it ran.
std::shared_ptr<term::Model> NewBannedScreen(std::shared_ptr<client::BanAPI> api, const Theme& theme,
                                             std::string handle, const Context& ctx);
bool BanLifted(const term::Model& screen);

// The member.
// The member's role is "sysop".
bool isSysop(const Model& m);
// Asks the board who the member is (their role among it).
term::Cmd cmdMe(Model& m);
// The member is no longer staff, until the account says so again.
void dropRole(Model& m);
// A loaded notice is above the mark of its class.
bool noticeUnseen(const Model& m);

// Hidden posts.
// The member's "hide" or "remove" notice for a post, the newest (highest ID) when several; null
// when none.
const noticeRow* noticeForPost(const Model& m, int64_t postID);
// The notice can be appealed and has no appeal yet.
bool appealOpen(const noticeRow& n);
// A hidden post's text can be asked for: the board says so, or the post is the member's own.
bool canShowHidden(const Model& m, const postRow& p);
// The board's rules as loaded, the ones an action may name (ID above 0), and whether they are a draft.
const std::vector<ruleItem>& loadedRules(const Model& m);
const std::vector<ruleItem>& ruleOffer(const Model& m);
bool rulesAreDraft(const Model& m);
// The loaded rule's title ("" when none).
std::string ruleTitle(const Model& m, int64_t id);
// "rule 3: No spam", "rule 3", or "a rule" for an ID of 0 or less without a titled rule.
std::string ruleLabel(const Model& m, int64_t id);

// The reader's keys.
// The report key in the reader: says why the selected post may not be reported, else opens the form.
term::Cmd startReport(Model& m, readerState& r);
// The report form for a message of the other side of a negotiation, over the overlay it returns to;
// the rules are asked for when none are loaded.
term::Cmd reportNegMessage(Model& m, int64_t messageID);
// The debate key.
term::Cmd openDebate(Model& m, readerState& r);

// The tools against pile-ons.
void setBrigade(Box<brigadeView>& b, const client::Thread& t);
// The reader's debate record and the branches moved away from its thread; none before the thread
// loads.
const client::ThreadDebate* readerDebate(const readerState& r);
const std::vector<client::MovePointer>& readerBranches(const readerState& r);
// The slow-mode, debate-place and "moved here" lines under the thread's head.
lines brigadeHead(const Model& m, const Box<brigadeView>& b, int w);
// The pointer lines of branches moved away from a post (parent 0: the first one shown).
lines branchLines(const Model& m, const Box<brigadeView>& b, int64_t postID, int64_t depth, bool first, int w);
// The lines above a district's thread list: its slow mode and the threads moved away from it.
lines brigadeListLines(const std::optional<client::SlowMode>& slow, const std::vector<client::MovePointer>& moved,
                       int width, const Theme& th);
// A place name, premise or note as shown: cleaned as a title, on one line.
std::string placeWord(std::string_view text);

// The mute chooser already asking about one person: muting them, or (block) blocking them, or
// unblocking them when they are blocked.
void askPersonMute(Model& m, const std::string& shown, const std::string& key, bool block, bool blocked);
// A reader on the thread, loading, that selects the post (0: none) once loaded.
term::Cmd openThreadAt(Model& m, int64_t thread, int64_t post);

// Writes.
// The failure of an appeal in words: the appeal refusals by their codes, else as any write.
std::string appealErrLine(Model& m, const Error& err);
// A successful send (not an appeal) ends the suspension learnt from a refusal.
void forgetSuspension(Model& m);
// A successful write: the board is reachable, and the suspension learnt from a refusal is over.
void writeSucceeded(Model& m);

// Words.
// "rule 7: <title>" with the loaded title, else the fallback; "rule 7" when neither has one.
std::string ruleLabelOr(const Model& m, int64_t id, std::string_view fallback);
// The entries that are not blank, joined with " · ", in at most w cells item by item (fitJoined).
std::string joinDot(const std::vector<std::string>& parts, int w = std::numeric_limits<int>::max());
// "2026-03-01 09:05 UTC"; "-" for 0 or less.
std::string utcText(int64_t ms);
// The title of the loaded district; a slug not in the list comes back cleaned as a tag.
std::string districtTitle(const Model& m, const std::string& slug);

}  // namespace nuvrel::tui
