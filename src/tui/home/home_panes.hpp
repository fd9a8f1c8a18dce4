// The Home screen of the panes layout, and the Browse screen of the directory.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "client/records_social.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/crumbs.hpp"
#include "tui/home/browse.hpp"
#include "tui/home/subs.hpp"

namespace nuvrel::tui {

class threadList;
struct subMsg;

// One row of the directory tree.
enum treeKind : int {
  treeZone = 0,
  treeDistrict = 1,
  treeNuvrel = 2,
  treeSubnuvrel = 3,
  treeGeneral = 4,  // a district's threads outside its nuvrels
  treeMore = 5,     // further subnuvrels of a nuvrel
  treePlaceholder = 6,
};
struct treeRow {
  int kind = treePlaceholder;
  std::string zone{}, district{}, nuvrel{}, subnuvrel{};
};
// The directory tree of the wide layout.
class homeTree {
 public:
  // The row under the cursor.
  std::optional<treeRow> selected() const;

  std::vector<treeRow> rows{};
  int cursor = 0;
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
                  public textFocuser {
 public:
  std::string name() const override { return "HOME"; }
  lines view(Model& m, int width, int height) override;
  lines detail(Model& m, int width, int height) override;
  // Until the panes take keys of their own, the feed shown takes them (moves, open, filter, sort)
  // and its hints are the footer's; 1 and 2 choose Subscribed or Hot; tab, 3, 4 and S wait for the
  // directory and the other feeds.
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  std::vector<std::string> hints(Model& m) override;
  bool capturing() const override;
  bool textFocus() const override { return capturing(); }
  term::Cmd typed(Model& m, const term::Msg& msg) override;
  void sync(Model& m, int width, int height) override;
  term::Cmd init(Model& m) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  term::Cmd uncovered(Model& m) override;

  // The mouse goes to the feed shown, one row lower while the strip is drawn inside the list pane.
  std::optional<tui::listItems> listItems(Model& m, int width, int height) override;
  std::optional<buttonSpan> button(Model& m, int width) override;
  term::Cmd pressButton(Model& m) override;
  // The next page of the feed shown when its cursor nears the end.
  term::Cmd maybeMore(Model& m) override;
  // threadRows and liveReloader: each of the three lists, on top while the panes are.
  void setBoost(int64_t id, bool boosted) override;
  void clearUnread(int64_t id, int64_t last) override;
  term::Cmd liveLists(Model& m, bool onTop, bool replace) override;
  // The feed's thread list drawn now: the open directory node's, else Hot or Subscribed.
  threadList* shown() const;
  // The lists the panes hold: Subscribed, Hot and the open node's, those that exist.
  std::vector<std::shared_ptr<threadList>> lists() const;
  // The wheel goes to the feed shown.
  screen* wheelTarget() const override;
  // The pane with the keys, the feed chosen, whether a directory node is open and whether the strip
  // is selected: a change of any drops the highlight.
  int hoverKey() const override { return focus * 64 + opt * 8 + (node ? 2 : 0) + (onBar ? 1 : 0); }
  // A click in the list column: the feed pane has the keys, the strip is no longer selected.
  void focusList() override {
    focus = 1;
    onBar = false;
  }
  // "Home" and the feed, or the open node's trail.
  std::vector<crumb> crumbs(Model& m) override;
  // The sort of the feed's list; none for the Social feed and Mix.
  std::string headerSuffix(Model& m) override;

  std::shared_ptr<threadList> sub{};   // Subscribed, the model's home list
  std::shared_ptr<threadList> top{};   // Hot
  std::shared_ptr<threadList> node{};  // the open directory node's list, or none
  int opt = 0;                       // 0 Subscribed, 1 Hot, 2 Social, 3 Mix
  int focus = 1;                     // 0 the tree, 1 the feed pane, 2 the info rail
  bool onBar = false;                // the strip is selected rather than a row of the feed
  homeTree tree{};
  bool nodeOn = false;  // the feed pane shows the node of nodeRow
  treeRow nodeRow{};

  // The screen in the feed pane: the open node's list, else the feed chosen on the strip (none for
  // the feeds that are not thread lists yet).
  std::shared_ptr<screen> feedScreen() const;

  // The one-line feed strip: the feed options and "[ Browse ]", the chosen option marked.
  std::string strip(Model& m) const override;
  // The directory tree column of the wide layout: zones and their districts.
  lines treeBlock(Model& m, int width) const override;
  // The next pages of the Subscribed and Hot lists.
  term::Cmd mixMore(Model& m, bool flag);
};

// The home screen built around the Subscribed list; Hot takes the next list identifier.
std::shared_ptr<homePanes> newHomePanes(Model& m, std::shared_ptr<threadList> home);
// The crumbs of the directory node open in the feed.
std::vector<std::string> nodeCrumbs(Model& m, const homePanes& hp);
// Refreshes only the home lists marked stale, clearing the marks.
term::Cmd refreshStale(Model& m, homePanes& hp);


// The zone of a district as a crumb leading back to its Browse screen, when the district and its
// zone are known.
std::optional<crumb> zoneCrumb(Model& m, std::string_view district);

// May start the home slide when a reader has just opened beside the wide home screen.
term::Cmd slideWatch(Model& m, bool homeWideBefore);
// Marks a zone or district as subscribed or not, in the store and the directory rows.
void setSubscribed(Model& m, bool zone, std::string_view slug, bool subscribed);
// The answer to a subscription change; a refused one is undone.
term::Cmd onSub(Model& m, const subMsg& msg);

}  // namespace nuvrel::tui
