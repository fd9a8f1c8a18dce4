// The staff console: six tabs of the board's staff queues, an account looked up by handle, and the
// opened item a decision is taken on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "client/records_agents.hpp"
#include "client/records_staff.hpp"
#include "client/records_threads.hpp"
#include "term/cmd.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/kept_lines.hpp"
#include "tui/core/list_nav.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/columns.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/draw/rows_staff.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/staff/sysop_form.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

// Between the facts of a console row.
constexpr const char* dot = " \u00b7 ";

// In the order of the tab bar and of consoleTabs().
enum sysopTab : int { tabQueue = 0, tabAppeals = 1, tabUsers = 2, tabPosting = 3, tabAfter = 4, tabSubs = 5 };
inline constexpr int sysopTabCount = 6;

struct sysopUser {
  std::string key{};    // as typed, trimmed: what is sent
  std::string shown{};  // cleaned as a handle
  profileRow p{};
};

struct subQueueRow {
  subnuvrelRow Row{};
  std::string State{};
  std::string Creator{};
  std::string Review{};
  int64_t Queued = 0;
  std::string Screen{};
  std::string Reason{};
};
// Items whose slug cleans to nothing are left out.
std::vector<subQueueRow> rowSubQueue(const std::vector<client::SubnuvrelQueueItem>& items);

struct sysopItem {
  bool appeal = false;
  int64_t id = 0;
  bool loading = false;
  std::string err{};
  std::optional<reviewView> review{};
  std::optional<sysopAppealRow> ap{};
  std::optional<afterRow> aft{};
  std::vector<std::string> ctx{};
  bool ctxDone = false;
  int scroll = 0;
  // A drawing cache: the item's lines as last laid out, from the item and the label of the rule it
  // names (the board's rules may arrive after it), and how many they were.
  keptLines<std::pair<int64_t, std::string>> page{};
  drawn<int> count;
  int fit = 1;

  bool isReview() const { return !aft && !appeal; }
  sysopItemRef ref() const;
  lines build(const drawCtx& dc, int w) const;
  // The item's lines at width w: the kept ones while they stand.
  const lines& pageAt(const drawCtx& dc, int w) const;
  // The label of the rule the item names; "" for none.
  std::string ruleShown(const Model& m) const;
};

// "message #<n>" or "post #<n>".
std::string reviewTarget(const reviewRow& r);
// "rule <id>: <title>", else "rule <id>: <key>", else "rule <id>".
std::string reviewRule(const Model& m, const reviewRow& r);
// Two posts either side of the reported one, "> " on it.
std::vector<std::string> threadContext(int64_t postID, const client::Thread& t);
lines agentNoteLines(const std::string& note, int w, const Theme& th);

struct sysopQueueMsg {
  std::vector<client::ReviewSummary> list{};
  Error err{};
};
struct sysopAppealsMsg {
  std::vector<client::SysopAppeal> list{};
  Error err{};
};
struct sysopPostingMsg {
  bool on = false;
  Error err{};
};
struct sysopAfterMsg {
  client::AfterReviewList list{};
  Error err{};
};
struct sysopSubsMsg {
  client::SubnuvrelQueue q{};
  Error err{};
};
struct sysopUserMsg {
  std::string key{};
  client::Profile p{};
  Error err{};
};
struct sysopReviewMsg {
  int64_t id = 0;
  client::ReviewDetail d{};
  Error err{};
};
struct sysopThreadMsg {
  int64_t review = 0;
  client::Thread t{};
  Error err{};
};

term::Cmd cmdSysopQueue(Model& m);
term::Cmd cmdSysopAppeals(Model& m);
term::Cmd cmdSysopPosting(Model& m);
term::Cmd cmdSysopAfter(Model& m);
term::Cmd cmdSysopSubs(Model& m);
term::Cmd cmdSysopUser(Model& m, std::string handle);
term::Cmd cmdSysopReview(Model& m, int64_t id);
term::Cmd cmdSysopThread(Model& m, int64_t thread, int64_t review);

class sysopScreen : public screen, public textFocuser, public wheelStepper, public itemLister {
 public:
  sysopTab tab = tabQueue;
  // Each list tab's cursor, by tab.
  std::array<listNav, sysopTabCount> navs{};
  std::vector<reviewRow> queue{};
  bool queueLoaded = false;
  std::vector<sysopAppealRow> appeals{};
  bool appealsLoaded = false;
  std::optional<editor> handleEd{};
  bool editing = false;
  std::optional<sysopUser> user{};
  std::string userErr{};
  bool userLoading = false;
  bool posting = false;
  bool postingLoaded = false;
  std::vector<afterRow> after{};
  bool afterLoaded = false;
  int64_t afterPending = 0;
  std::vector<subQueueRow> subs{};
  bool subsLoaded = false;
  std::optional<sysopItem> item{};
  // Each list tab's first-line columns, sized from its rows' texts at a width and kept while they stand.
  struct colsFrom {
    int w = 0;
    std::vector<std::string> texts;
    friend bool operator==(const colsFrom&, const colsFrom&) = default;
  };
  std::array<keptCols<colsFrom>, sysopTabCount> tabCols{};

  std::string name() const override { return "SYSOP"; }
  std::string location(const Model& m) const override;
  bool capturing() const override { return textFocus(); }
  bool textFocus() const override { return tab == tabUsers && editing && !item; }
  int wheelStep(Model& m) override;
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;
  term::Cmd init(Model& m) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  term::Cmd typed(Model& m, const term::Msg& msg) override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  void sync(Model& m, int width, int height) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;

  term::Cmd setTab(Model& m, int delta);
  std::string afterWaiting() const;
  // The first line of the list pane for the width.
  styledLine tabBar(const Model& m, int w) const;
  // Whether the opened item is this one.
  bool opened(const sysopItemRef& r) const { return item && item->ref() == r; }
  // The four lists a decision may change, and the mod log when it shows; the opened item closes
  // when it is the one decided.
  term::Cmd reloadAfterDecision(Model& m, const std::optional<sysopItemRef>& decided);
  // The open review loads again beneath a form (its post changed).
  term::Cmd reloadReview(Model& m);
  // The rows of the tab on view; 0 on a tab that is not a list.
  int rows() const;
  // The cursor of the tab on view is on one of its rows.
  bool onRow() const;

  lines subsDetail(const drawCtx& dc, int w) const;

 private:
  term::Cmd itemKey(Model& m, keyID id);
  term::Cmd foldReview(Model& m, const sysopReviewMsg& msg);
  term::Cmd foldThread(const sysopThreadMsg& msg);
  term::Cmd foldUser(Model& m, const sysopUserMsg& msg);
  // The item sits in the reader pane beside the list.
  bool itemBeside(const drawCtx& dc) const;
  lines tabBody(const drawCtx& dc, int w) const;
  lines preview(const drawCtx& dc, int w) const;
};

// One tab of the console: adding a tab is one entry of consoleTabs() (console_tabs.cpp), at its
// place in sysopTab.
struct consoleTab {
  std::string_view name;    // in the tab bar
  std::string_view narrow;  // its name on a bar short of room; empty: always whole
  // Asked when the console opens and each time the tab is opened; none: nothing to load.
  term::Cmd (*load)(Model&) = nullptr;
  // The first answer is in; none: nothing to wait for.
  bool sysopScreen::*loaded = nullptr;
  // The rows of a list tab; none: not a list.
  int (*count)(const sysopScreen&) = nullptr;
  // What a list tab says with no rows; empty: its body says it.
  std::string_view empty{};
  int wheel = 3;  // rows a wheel step moves
  // Below the tab bar, once loaded (and holding rows, where `empty` says what it shows without).
  lines (*body)(const sysopScreen&, const drawCtx&, int w) = nullptr;
  // Beside the list: the row at the cursor; nothing when there is none.
  lines (*preview)(const sysopScreen&, const drawCtx&, int w) = nullptr;
  // enter and a on the tab, no item open.
  term::Cmd (*press)(sysopScreen&, Model&, keyID) = nullptr;
  // The tab's keys in the footer.
  void (*hints)(const sysopScreen&, std::vector<std::string>&) = nullptr;
};
const std::array<consoleTab, sysopTabCount>& consoleTabs();

// Beside a list with no row at its cursor.
inline constexpr const char* sysopPublicText = "Sysop actions are logged in public, with the rule cited.";

// The console when it was made and staff access has not been lost since; nullptr otherwise.
sysopScreen* heldConsole(Model& m);
// Reports a failed console load: the loss of staff access for "sysop_only", else the status line.
term::Cmd failSysop(Model& m, std::string_view what, const Error& err);

}  // namespace nuvrel::tui
