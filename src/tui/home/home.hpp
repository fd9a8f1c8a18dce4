// The home subsystem as other features use it: what the Home panes on top show and select, the
// member's subscriptions, the places of place-scoped districts and the new-thread form's place field,
// the openers of a thread at a post, a district and Browse, and the directory's name colours.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/records_subnuvrels.hpp"  // PlaceNuvrelCount
#include "clientconfig/config.hpp"
#include "term/cmd.hpp"
#include "term/style.hpp"
#include "tui/core/view.hpp"  // infoNone
#include "tui/draw/crumbs.hpp"
#include "tui/draw/rows_places.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::client {
struct Subscriptions;
}

namespace nuvrel::tui {

class Model;
class drawCtx;
class screen;
class threadList;
class homePanes;
class composer;
struct districtRow;
struct threadRow;
struct actRow;
struct paletteCmd;

// The colour mixed towards white by f (held to 0..1), or base when the theme has no colour.
term::Style railTint(RGB c, bool bold, double f, const Theme& th, const term::Style& base);

// ---- the Home panes

enum treeKind : int {
  treeZone = 0,
  treeDistrict = 1,
  treeNuvrel = 2,
  treeSubnuvrel = 3,
  treeGeneral = 4,  // a district's threads outside its nuvrels
  treeMore = 5,     // further subnuvrels of a nuvrel
  treePlaceholder = 6,
};

// One row of the directory tree of the wide Home layout.
struct treeRow {
  int kind = treePlaceholder;
  std::string zone{}, district{}, nuvrel{}, subnuvrel{};
  std::string title{};
  bool fresh = false;
  int64_t more = 0;
  int depth = 0;
  bool kids = false;
  bool open = false;
  bool sub = false;
  std::string via{};  // the bigger subscription that covers the node
  int64_t threads = 0;
  int64_t last = 0;  // Unix ms
  int hue = 0;       // the zone's index in the zone list
  // The node's key in the open map and as the feed's node; empty for placeholders.
  std::string key() const;
};

// The Home panes when they are the top screen, else none; the functions below read them.
homePanes* homePanesOnTop(Model& m);
const homePanes* homePanesOnTop(const Model& m);
// The pane whose keys count: 0 the tree, 1 the feed pane, 2 the info rail; the feed outside the
// wide layout.
int homeFocus(const Model& m, const homePanes& hp);
// The pane last moved to, as above, kept while a narrower layout gives the keys to the feed.
int homeFocusChosen(const homePanes& hp);
// The tree's row at the cursor, whichever pane has the keys.
std::optional<treeRow> homeTreeSelected(const Model& m, const homePanes& hp);
// The thread list the feed shows: the open node's while it is shown, else the option's; none on
// the Social feed. Read-only panes give it read-only.
const threadList* homeFeedShown(const homePanes& hp);
std::shared_ptr<threadList> homeFeedShown(homePanes& hp);
// The thread list of the option chosen on the strip, even while a node is shown; none for Social.
const threadList* homeFeedChosen(const homePanes& hp);
// The directory node shown in the feed; none while a feed option is.
const treeRow* homeNodeShown(const homePanes& hp);
// The Subscribed, Hot and node lists that other subsystems patch in place; the home list alone
// without panes.
std::vector<std::shared_ptr<threadList>> homeLists(Model& m);
// The next pages of the feeds Mix merges, as its cursor nears the end; none without the panes.
term::Cmd homeMixMore(Model& m);
// The Home panes (not another screen) are on top and show the Social feed.
bool socialOnTop(Model& m);
// The Social feed's selected row; none unless socialOnTop or with nothing selected.
const actRow* socialSelected(Model& m);
// The Social feed's first page afresh, replacing it; none without the feed.
term::Cmd refreshSocial(Model& m);

// One line of the info rail at the right of the wide tier, with its action code.
struct infoRow {
  styledLine line;
  int station = infoNone;
};

// ---- subscriptions

// A zone or district subscription; Zone is the district's zone, empty for a zone.
struct subLevel {
  std::string Slug{}, Title{}, Zone{};
};
struct subNuvrel {
  std::string District{}, DistrictTitle{}, Slug{}, Title{};
};
struct subSub {
  std::string Slug{}, Title{}, District{}, Nuvrel{}, NuvrelTitle{};
  bool Held = false;
};

// The member's subscriptions at the four levels of the directory, as every screen reads them. Slugs
// are kept as sent and compared byte for byte; titles are display-ready.
struct subState {
  bool loaded = false;
  std::vector<subLevel> zones{};
  std::vector<subLevel> districts{};
  std::vector<subNuvrel> nuvrels{};
  std::vector<subSub> subnuvrels{};

  void install(const client::Subscriptions& s);
  // Plain membership; callers test loaded first.
  bool hasZone(std::string_view slug) const;
  bool hasDistrict(std::string_view slug) const;
  bool hasNuvrel(std::string_view district, std::string_view slug) const;
  bool hasSubnuvrel(std::string_view slug) const;
};

// The cleaned one-line title, else the slug cleaned as a tag.
std::string titleOr(std::string_view title, std::string_view slug);
// Whether the member's subscriptions cover a thread placed there; before the store loads, the
// directory rows' own flags answer.
bool coversThreadIn(const Model& m, const std::string& district, const std::string& nuvrel, const std::string& subnuvrel);
// Applies one change to the loaded store; a repeat moves the entry last.
void noteSubscribed(Model& m, bool zone, const std::string& slug, const std::string& nuvrel, bool want);
// Marks a zone or district as subscribed or not, in the store and the directory rows.
void setSubscribed(Model& m, bool zone, std::string_view slug, bool subscribed);

// ---- places

// One child place of a level, or one search hit (only hits carry a trail).
struct placeItem {
  std::string Path{}, Title{};
  int64_t Threads = 0;
  int64_t Last = 0;  // Unix ms; 0 for none
  int64_t Children = 0;
  std::vector<placeCrumb> Trail{};
  friend bool operator==(const placeItem&, const placeItem&) = default;
};

// One level of one district's place tree as loaded.
struct placeLoad {
  std::vector<placeCrumb> trail{};  // top down to the level; empty at the top
  int64_t total = 0;
  int64_t last = 0;
  std::vector<placeItem> items{};
  std::map<std::string, client::PlaceNuvrelCount> nuvrels{};
  bool loaded = false, loading = false, failed = false, offline = false;
};

// Loads one level; none without a service.
term::Cmd cmdPlaces(Model& m, const std::string& district, const std::string& parent);
// The level once an answer was installed, else nullptr.
const placeLoad* placeLoaded(const Model& m, std::string_view district, std::string_view path);
// One crumb per level of the path, titled by the titles seen, else by the segments.
std::vector<placeCrumb> placeTrailOf(const Model& m, std::string_view path);
// The place's title for a district list's location; "" for no place.
std::string placeLabel(const Model& m, const std::string& district, const std::string& place);
// A place trail as breadcrumbs, each leading back to its level on the stack; with `toNuvrels` the
// current place leads to its nuvrel list when that is stacked.
std::vector<crumb> placeCrumbs(const Model& m, std::string_view district, std::string_view place,
                               const std::vector<placeCrumb>& trail, bool toNuvrels);
// The PLACES screen of the district's level on the stack, else none.
const screen* placeListOnStack(const Model& m, std::string_view district, std::string_view parent);
// The district and the place a PLACES screen lists the places under; none for another screen.
struct placesAt {
  std::string district{}, parent{};
};
std::optional<placesAt> placesShown(const screen& s);
// The zone of a district as a crumb leading back to its Browse screen, when the district and its
// zone are known.
std::optional<crumb> zoneCrumb(const Model& m, std::string_view district);
// The member's place on this server, when its path is valid.
std::optional<clientconfig::HomePlace> homePlace(const Model& m);
// "set my place" (presses H) and, with a home place, "clear my place".
std::vector<paletteCmd> placeCommands(Model& m);

// The place field of the new-thread form, for threads of place-scoped districts.
// A new thread opened on a thread list of a place-scoped district.
bool placeScoped(const composer& c, const Model& m);
// The place the thread is posted at: the chosen valid one while the form has the field, else empty.
std::string placePath(const composer& c);
// "no place (shows only under Everywhere)", or the place's short name.
std::string placeName(const composer& c, const Model& m);
// The one-line field: marker, "Place" and the place's name.
styledLine placeLine(const composer& c, const Model& m, int width);
// Puts the place picker in the composer's overlay slot, at the level above the place.
term::Cmd openPlaceField(composer& c, Model& m);
// The district's place picker at its top level in the overlay slot; pick gets the chosen path ("" for
// no place, when noPlace allows it) and its trail. The picker's first load.
using placePickFn = std::function<term::Cmd(Model&, const std::string&, const std::vector<placeCrumb>&)>;
term::Cmd openPlacePick(Model& m, const std::string& district, std::string head, bool noPlace, placePickFn pick);
// A key while the field has the focus.
term::Cmd placeKey(composer& c, Model& m, const std::string& key);

// ---- openers and the directory's look

// A new loading reader for the row's thread ("Thread" when the title is empty) that selects the
// post once loaded; the reader takes the focus; the thread's load.
term::Cmd openThreadFrom(Model& m, int64_t post, const threadRow& row);
// Pushes the district's screen and returns its first load.
term::Cmd openDistrict(Model& m, const districtRow& d);
// A district that opens somewhere other than a thread list of its own: an open-problems area opens
// the problems overlay, a place-scoped district its places. None for any other district.
std::optional<term::Cmd> openSpecialDistrict(Model& m, const districtRow& d);
// The BROWSE screen of a zone's districts; an empty zone: the zones with the member's
// subscriptions above them.
std::shared_ptr<screen> newBrowse(std::string zone, std::string title);
// Dimmed for no recent activity: none at all, or older than ui.quiet_after.
bool quiet(const drawCtx& dc, int64_t last);
// An area's name in its district's zone colour, paler with depth (0 zone, 1 district, 2 anything
// deeper); quiet deeper names keep base.
term::Style railNameOf(const Model& m, const std::string& district, int depth, bool quiet, const term::Style& base);

}  // namespace nuvrel::tui
