// The reading subsystem as other features use it: opening a thread, the open reader's thread or
// conversation and its selected post, the answers the reader takes for a conversation, the thread
// lists (making them, what they list, their selection and load), the agents' restatement record,
// and the reply attention Home shows. The reader and the list screens are in reader.hpp and
// thread_list.hpp, which only this folder, the wiring, tests and benches include.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "client/records_messages.hpp"
#include "term/cmd.hpp"
#include "tui/core/box.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows_threads.hpp"
#include "tui/reading/links.hpp"  // the link zones of drawn lines

namespace nuvrel::client {
struct HiddenPost;
struct Thread;
struct Restatement;
struct ProblemRef;
struct ConfirmationSummary;
}  // namespace nuvrel::client

namespace nuvrel::tui {

class Model;
class drawCtx;
class Theme;
class screen;
class readerState;
struct aqState;
struct brigadeView;
class threadList;
struct infoRow;
struct listSearch;

// ---- the reader ----

// The partner of a direct-message conversation shown in the reader.
struct convView {
  std::string with{};
  std::string withKey{};
  bool bot = false;
  std::string ad{};
  std::string older{};
  bool loadingOlder = false;
};

// The post is the member's own (and neither hidden nor deleted); it may still be edited.
bool mine(const Model& m, const postRow& p);
// A new reader pane for the row's thread, focused; its load. A post given is selected once it
// arrives.
term::Cmd openThread(Model& m, const threadRow& row, int64_t post = 0);
// A reader for a conversation, loading and following.
readerState& newConvReader(Model& m, int64_t id, std::string with, std::string withKey, bool bot, std::string ad);
// The link card for a sponsor's link, marked as one, over the current overlay and back to it; a link
// this program does not open gives a notice instead.
void openSponsorLink(Model& m, std::string_view url, std::string_view label);
// A thread the member has just written, in a new reader as the answer gave it, at its first post;
// the thread list that has the keys (the top screen, or the feed Home shows) selects it, at its top
// while the list's pages do not hold it, and the reload of that list.
term::Cmd showWritten(Model& m, const client::Thread& t);

// The reader while it shows that thread, or that conversation; none otherwise.
readerState* threadReader(Model& m, int64_t thread);
readerState* convReader(Model& m, int64_t conv);
// The thread's head row (a conversation's is empty).
const threadRow& readerHead(const readerState& r);
// For marks made before the next load brings the service's own (a pin).
threadRow& readerHead(readerState& r);
// The confirmations shown under a bug report's head, as a feedback answer gave them.
void setConfirmations(readerState& r, const client::ConfirmationSummary& s);
// The open problem the thread became; nullptr when it is none.
const client::ProblemRef* readerProblem(const readerState& r);
// The conversation's partner; none while the pane shows a thread.
convView* readerConv(readerState& r);
const convView* readerConv(const readerState& r);
// The thread or conversation has loaded (it may be loading again).
bool readerLoaded(const readerState& r);
// The selected entry, when there is one.
std::pair<postRow, bool> selectedPost(const readerState& r);
// The shown entries (the thread's posts with the agents' rows among them) and the thread's question
// state (its owner, the problems subsystem, fills it).
const std::vector<postRow>& readerPosts(const readerState& r);
Box<aqState>& readerAQ(readerState& r);
const Box<aqState>& readerAQ(const readerState& r);
// The thread's debate place, branches moved away and slow mode (the moderation subsystem's to fill
// and read).
const Box<brigadeView>& readerBrigade(const readerState& r);
// The entries made again from the posts and the question state, the selection kept on the same row
// (by id) or else clamped.
void splice(readerState& r);
// A body as the reader lays it out (quotes, links) at text width tw behind two blanks and indent,
// each row exactly w cells.
std::pair<lines, std::vector<linkHits>> readerBodyRows(const drawCtx& dc, const readerState& r, int w, int tw,
                                                       const std::string& indent, std::string_view body);
// Moves the selection to the entry: now when it is laid out, else when it arrives.
void selectEntry(readerState& r, int64_t id);
// The post shows as deleted, its text gone.
void markDeleted(readerState& r, int64_t post);
// The width the thread was last laid out at; 0 before.
int laidWidth(const readerState& r);
// Scrolls the thread above a docked form by half its visible lines: dir -1 up, +1 down.
void scrollHalfPage(readerState& r, int dir);

// The reader's pending y/n question as the footer shows it: only while the reader has the focus,
// no overlay is open and no go key waits; empty otherwise.
std::string readerQuestion(const Model& m);
// The open thread's posts hidden under a notice to the member: their bodies fetched, once per post
// (after the thread or the notices load).
term::Cmd expandOwnHidden(Model& m);
// A hidden post's text read on the way to its thread, now open: the reader shows it when it would
// ask for it, instead of asking again.
void keepReadHidden(Model& m, const client::HiddenPost& h);
// Whether a handle is the member's own, ignoring case.
bool mineHandle(const Model& m, std::string_view handle);
// Why a post (or, with isMessage, a direct message) may not be reported; "" when it may.
std::string reportRefusal(const Model& m, bool isMessage, const postRow& p);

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
// A conversation's answers, taken by the reader while it shows that conversation.
term::Cmd onConv(Model& m, const convMsg& msg);
term::Cmd onConvOlder(Model& m, const convOlderMsg& msg);

// Opens the card for a link over the current overlay (which it returns to), or says the link is not
// one this program opens.
void openLinkCard(Model& m, std::string_view url, std::string_view label);

// ---- thread lists ----

enum listKind : int { listHome = 0, listDistrict = 1, listHot = 2, listZone = 3, listMix = 4 };

// What a thread list lists: its identity, kind and title, the district (a zone's slug for listZone)
// and what narrows it: the nuvrel ("none" for the general area), the subnuvrel, the place.
struct listScope {
  int64_t uid{};
  listKind kind{};
  std::string slug{}, title{};
  std::string nuvrel{}, subnuvrel{}, place{};
};

// Every new list takes the model's next identity.
std::shared_ptr<threadList> newThreadList(Model& m, listKind kind, std::string slug, std::string title);
std::shared_ptr<threadList> newDistrictList(Model& m, std::string district, std::string title);
std::shared_ptr<threadList> newNuvrelThreadList(Model& m, std::string district, std::string title, std::string nuvrel);
std::shared_ptr<threadList> newSubnuvrelThreadList(Model& m, std::string district, std::string title,
                                                   std::string nuvrel, std::string subnuvrel);

// The list as the screen it is, and a screen as the thread list it may be (none for another).
screen* asScreen(threadList* l);
const screen* asScreen(const threadList* l);
std::shared_ptr<screen> asScreen(std::shared_ptr<threadList> l);
threadList* asList(screen* s);
const threadList* asList(const screen* s);
std::shared_ptr<threadList> asList(const std::shared_ptr<screen>& s);
// The thread list that has the keys: the top screen, or the feed the Home panes show.
threadList* listOnTop(Model& m);

const listScope& scopeOf(const threadList& l);
listScope& scopeOf(threadList& l);
// The row at the cursor, when the cursor lies within the visible rows.
const threadRow* selectedRow(const threadList& l);
int listCursor(const threadList& l);
const std::string& listFilter(const threadList& l);
// The district's tags; none until they load.
const std::vector<std::string>* listVocab(const threadList& l);
// A district list narrowed to another nuvrel ("none" for the general area, "" for all); its first page.
term::Cmd setNuvrel(Model& m, threadList& l, const std::string& to);
// The listing search of a district list, and a changed one with its first page.
const listSearch& listingOf(const threadList& l);
term::Cmd setListing(Model& m, threadList& l, const listSearch& ls);

// How far a list's rows have loaded.
struct listLoad {
  bool loaded = false, loading = false, failed = false;
  bool more = false;  // a next page is there to load
  bool all = false;   // loaded, nothing under way and no next page
};
listLoad loadOf(const threadList& l);
// The rows as loaded, before the filter. Reading them moves nothing.
const std::vector<threadRow>& listRows(const threadList& l);
// The rows to write in place (a thread changed wherever it is listed; Home's Mix merged from other
// lists): counted as a change of them, as a load is. Update code alone edits them.
std::vector<threadRow>& editRows(threadList& l);
// Grows at every change of the list's rows: Home's Mix builds again from a list whose rows moved on.
uint64_t rowsRevision(const threadList& l);
// Home's Mix: rows merged in place from other lists (through editRows), then the load as given and
// the filter applied again, the thread keep still selected.
void takeMerged(threadList& l, const listLoad& load, int64_t keep);

// Drawn as a pane of Home rather than as a screen of its own; blurred while another pane has the keys.
void showInPanes(threadList& l);
void setBlur(threadList& l, bool blur);

// The list's first page for its current query.
term::Cmd reload(Model& m, threadList& l);
// The list's first page through the keyed refresh "list:<uid>", as a live reload.
term::Cmd refreshList(Model& m, threadList& l, bool replace);
// A list marked stale while covered reloads its first page; none for another.
term::Cmd reloadStale(Model& m, threadList& l);
// After the member's write: a loaded list through its keyed refresh (where the live event of the
// same change meets it), else its first page again.
term::Cmd reloadAfterWrite(Model& m, threadList& l);
// The next page, unless one is under way or there is none.
term::Cmd loadMore(Model& m, threadList& l);
// A next page is there to ask and none is on its way.
bool canLoadMore(const threadList& l);

// An author cell of w cells: the name, its badges, blanks to the width.
std::vector<seg> authorCell(const std::string& name, bool bot, const std::string& ad, int w, const Theme& th);

// ---- the agents' restatement of a question ----

struct aqAmend {
  std::string agent{};  // may be empty
  std::string text{};   // one line
  bool operator==(const aqAmend&) const = default;
};

struct aqRest {
  std::string agent{};
  std::string forH{};
  std::string itemID{};  // a valid label ending in ".q", else empty
  std::string text{};    // never empty
  bool sealed = false;
  bool disputed = false;
  int64_t confirmed = 0;  // never below 0
  int64_t of = 0;         // answering agents, never below 0
  std::vector<aqAmend> amends{};
  std::vector<std::string> confirms{};
  bool operator==(const aqRest&) const = default;
};

// None without a record or when its text cleans to nothing.
std::optional<aqRest> rowRestatement(const client::Restatement* r);
// "asker" or "staff"; any other value is empty.
std::string questionHidden(std::string_view v);
// The one-line summary: "Agents' restatement · by … · confirmed by 2 of 3 answering agents".
std::string restatementHead(const aqRest& rest);
// The restatement's lines for width w, at the end of the question header where it stands in for a
// question its asker or moderation hid: the hidden lead, the summary, the text, the amendments and
// the sealed note. `hidden` is "asker", "staff" or empty.
lines restatementLines(const aqRest& rest, const std::string& hidden, int w, const Theme& th);

// ---- replies to the member ----

// Home's info pane: its Replies section; every line opens the replies list.
std::vector<infoRow> infoRepliesRows(const drawCtx& dc, int w);

}  // namespace nuvrel::tui
