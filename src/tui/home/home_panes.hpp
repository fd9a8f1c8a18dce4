// The Home screen of the panes layout, and the Browse screen of the directory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "client/records_social.hpp"
#include "tui/core/box.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/crumbs.hpp"
#include "tui/draw/hover.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/rows_threads.hpp"
#include "tui/home/browse.hpp"
#include "tui/home/home.hpp"
#include "tui/home/subs.hpp"
#include "tui/home/tree.hpp"

namespace nuvrel::tui {

class threadList;
class followList;
struct subMsg;
struct actRow;

// What the Mix rows were built from: the revisions of the sources' rows, the subscriptions'
// generation, and the load the sources add up to.
struct mixInputs {
  uint64_t sub = 0, top = 0, fol = 0;
  int64_t cover = 0;
  bool loaded = false, loading = false, failed = false, more = false;
  bool operator==(const mixInputs&) const = default;
};

class homePanes : public screen,
                  public itemLister,
                  public buttonScreen,
                  public tapOpener,
                  public pager,
                  public threadRows,
                  public liveReloader,
                  public wheelRouter,
                  public hoverKeyed,
                  public listFocuser,
                  public crumbGiver,
                  public headerSuffixer,
                  public homeFramer,
                  public textFocuser,
                  public awaiter {
 public:
  std::string name() const override { return "HOME"; }
  std::string location(const Model&) const override { return "Home"; }
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  // S, tab, f and the digits whatever the focus; the rest by the pane that has it.
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  // The feed pane's keys ask whether the info rail has rows they can reach: the context finds the
  // rail as the frame drew it.
  std::vector<std::string> hints(const drawCtx& dc) const override;
  bool capturing() const override;
  bool textFocus() const override { return capturing(); }
  term::Cmd typed(Model& m, const term::Msg& msg) override;
  void sync(Model& m, int width, int height) override;
  term::Cmd init(Model& m) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  term::Cmd uncovered(Model& m) override;

  // The mouse goes to the feed shown, one row lower while the strip is drawn inside the list pane.
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;
  std::optional<buttonSpan> button(Model& m, int width) override;
  term::Cmd pressButton(Model& m) override;
  // The next page of the feed shown when its cursor nears the end.
  term::Cmd maybeMore(Model& m) override;
  // threadRows and liveReloader: each of the lists, on top while the panes are.
  void setBoost(int64_t id, bool boosted) override;
  void clearUnread(int64_t id, int64_t last) override;
  term::Cmd liveLists(Model& m, bool onTop, bool replace) override;
  // The thread list drawn now: the open node's list while it is shown, else the option's; none
  // on the Social feed. The header, the strip and the keys all ask it. Read-only panes give their
  // feeds read-only, as every feed is held in a box.
  const threadList* shown() const;
  threadList* shown();
  // The directory node's list is the feed drawn, rather than the option's: opened and not left.
  bool nodeShown() const { return nodeOn && node != nullptr; }
  bool awaiting() const override;
  // The Social feed is drawn now.
  bool onSocial() const { return opt == 2 && !nodeShown(); }
  // The feed drawn now as a screen, the Social feed too.
  const screen* pane() const;
  screen* pane();
  // The first load of the feed drawn, when it has none yet.
  term::Cmd loadFeed(Model& m);
  // The lists live changes reach: Subscribed, Hot and the open node's, those that exist.
  std::vector<const threadList*> lists() const;
  std::vector<std::shared_ptr<threadList>> lists();
  // The wheel goes to the feed shown.
  screen* wheelTarget() override;
  // The pane with the keys, the feed chosen, whether a directory node is shown and whether the
  // strip is selected: a change of any drops the highlight.
  int hoverKey() const override { return foc * 64 + opt * 8 + (nodeShown() ? 2 : 0) + (onBar ? 1 : 0); }
  // A click in the list column: the feed pane has the keys, the strip is no longer selected.
  void focusList() override {
    foc = 1;
    onBar = false;
  }
  // "Home" and the feed, or the open node's trail.
  std::vector<crumb> crumbs(const drawCtx& dc) const override;
  // The suffix of the feed's list (its sort, tag and listing filter); none for the Social feed and Mix.
  std::string headerSuffix(const drawCtx& dc) const override;

  // The pane whose keys count: the feed outside the wide layout. A drawing asks through its
  // context, which finds the rail as the frame drew it.
  int focus(const drawCtx& dc) const;
  int focus(const Model& m) const;
  // The member's choice of feed: ends a typed filter, leaves the node, saves the choice.
  void chooseOpt(Model& m, int option);
  // The first feed, once, from the subscriptions or else the directory rows; never saved.
  void decide(Model& m);
  term::Cmd tab(Model& m, bool backward);
  term::Cmd feedKey(Model& m, keyID id, const term::Key& k);
  void barMove(Model& m, int step);
  term::Cmd infoKey(Model& m, keyID id, const term::Key& k);
  // The thread the feed's selection points at, only while the feed has the focus.
  std::optional<threadRow> selectedThread(Model& m) const;
  term::Cmd refreshAll(Model& m, bool replace);

  Box<threadList> sub{};               // Subscribed, the model's home list
  Box<threadList> top{};               // Hot
  Box<followList> fol{};               // Social
  Box<threadList> mix{};               // Mix: never loaded itself
  std::optional<mixInputs> mixFrom{};  // what Mix was last built from; none before
  homeTree tree{};
  Box<threadList> node{};  // the directory node last opened, kept when left
  std::string nodeKey{};
  treeRow nodeRow{};
  bool nodeOn = false;  // the node list is the feed shown
  int opt = 0;          // 0 Subscribed, 1 Hot, 2 Social, 3 Mix
  bool decided = false;
  int foc = 1;           // 0 the tree, 1 the feed pane, 2 the info rail
  bool onBar = false;    // the strip is selected rather than a row of the feed
  int infoCur = 0;

  // The thread list of the option chosen on the strip; none for Social.
  const threadList* feedScreen() const;
  std::shared_ptr<threadList> feedScreen();
  // The feed shown: the node's list while it is on, else the option's; none for Social.
  const threadList* cur() const;
  std::shared_ptr<threadList> cur();

  // The one-line feed strip: the feed options, the node label and "[ Browse ]".
  styledLine strip(const drawCtx& dc) const override;
  term::Cmd clickStrip(Model& m, int column) override;
  hoverT hoverStrip(Model& m, int column) const override;
  // The directory tree column of the wide layout, exactly the body height tall.
  lines treeBlock(const drawCtx& dc, int width) const override;
  styledLine treeRowLine(const drawCtx& dc, int width, bool selected, const treeRow& r) const;
  // x from the pane's first column after its lead, y the line inside the body.
  term::Cmd clickTree(Model& m, int x, int y) override;
  hoverT hoverTreeRow(Model& m, int y) const override;
  term::Cmd wheelTree(Model& m, int dir) override;
  // A key while the tree has the focus.
  term::Cmd treeKey(Model& m, keyID id, const term::Key& k);
  // S whatever the focus: only the tree's selected row subscribes.
  term::Cmd subscribeKey(Model& m);
  // The node's threads in the feed, or the screen a few kinds of row open.
  term::Cmd openNode(Model& m, const treeRow& r);
  // The next pages of Subscribed, Hot and Social, each that has one and is not loading.
  term::Cmd mixMore(Model& m, bool byKey);
};

// The home screen built around the Subscribed list; Hot, Social and Mix take the next list
// identifiers; a saved choice of feed is restored.
std::shared_ptr<homePanes> newHomePanes(Model& m, std::shared_ptr<threadList> home);
// An activity row as the thread row it points at; Created and Last both the activity's time.
threadRow actThread(const actRow& a);
// The crumbs of the directory node open in the feed.
std::vector<std::string> nodeCrumbs(const Model& m, const homePanes& hp);
// Refreshes only the home lists marked stale, clearing the marks.
term::Cmd refreshStale(Model& m, homePanes& hp);

// The answer to a subscription change; a refused one is undone.
term::Cmd onSub(Model& m, const subMsg& msg);

}  // namespace nuvrel::tui
