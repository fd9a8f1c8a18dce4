// Nuvrels and subnuvrels as the core calls them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "client/records.hpp"
#include "term/cmd.hpp"
#include "term/msg.hpp"
#include "tui/core/screen.hpp"
#include "tui/core/subtarget.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::client {
class API;
}

namespace nuvrel::tui {

// One row of the NUVRELS screen.
enum nuvrelKind : int { nuvrelAll = 0, nuvrelGeneral = 1, nuvrelOne = 2 };
struct nuvrelItem {
  int kind = nuvrelAll;
  std::string slug{};  // the nuvrel's; empty for the other kinds
  std::string title{}, blurb{};
  int64_t threads = 0;
  int64_t last = 0;  // Unix ms; 0 none
  bool own = false;
  std::string via{};  // the bigger subscription that covers the row
};

// The NUVRELS screen of one district, or of one place of it. It keeps no rows: every call works
// them out from the district's nuvrel state, the district list and the place levels.
class nuvrelList : public screen, public itemLister, public liveReloader, public crumbGiver {
 public:
  std::string name() const override { return "NUVRELS"; }
  std::string location(Model& m) override;
  term::Cmd init(Model& m) override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  void sync(Model& m, int width, int height) override;
  lines view(Model& m, int width, int height) override;
  lines detail(Model& m, int width, int height) override;
  std::vector<std::string> hints(Model& m) override;
  std::optional<tui::listItems> listItems(Model& m, int width, int height) override;
  // The district's nuvrels and the districts again, quietly.
  term::Cmd uncovered(Model& m) override;
  // On top: its district ("zones:<district>") and the district list ("nuvrels") reload.
  term::Cmd liveNuvrels(Model& m) override;
  // The district's zone and the district.
  std::vector<crumb> crumbs(Model& m) override;

  std::vector<nuvrelItem> items(Model& m) const;
  std::optional<nuvrelItem> selected(Model& m) const;

  std::string district{};
  std::string title{};
  std::string place{};  // empty: the whole district
  int cursor = 0, offset = 0, fit = 1, rowH = 2, gap = 0;

 private:
  term::Cmd open(Model& m);
  term::Cmd subscribe(Model& m);
};
std::shared_ptr<nuvrelList> newNuvrelList(std::string district, std::string title, std::string place = {});

// One district's nuvrels as loaded; `district` is the slug asked for.
struct nuvrelsMsg {
  std::string district{};
  client::District nuv{};
  Error err{};
  bool quiet = false;    // no failure line
  bool cached = false;   // the saved copy
  bool offline = false;  // the layer's saved copy, served because the board was out of reach
};
struct subTreeMsg {
  std::string district{}, nuvrel{};
  client::SubnuvrelPage page{};
  Error err{};
};
struct subDetailMsg {
  std::string slug{};
  client::SubnuvrelDetail d{};
  Error err{};
};

class threadList;
struct districtRow;
struct subState;
struct subSub;

// One nuvrel of a district as lists and pickers use it.
struct nuvrelRow {
  std::string Slug{};  // raw
  std::string Title{};
  std::string Blurb{};
  int64_t Threads = 0;
  int64_t Last = 0;  // Unix ms; 0 when never active
  bool Subscribed = false;
  bool Market = false;
  int64_t SubCount = 0;
  bool SubsOpen = false;
  int64_t SubsMax = 0;  // 0: no cap
};
std::vector<nuvrelRow> rowNuvrels(const std::vector<client::Nuvrel>& ns);
// A district's nuvrels; rows and steward only count once loaded.
struct nuvrelState {
  std::vector<nuvrelRow> rows{};
  std::string steward{};
  bool loaded = false, loading = false, failed = false, offline = false;
};
// One subnuvrel as lists and pickers use it; titles cleaned, slugs raw.
struct subnuvrelRow {
  std::string Slug{}, Title{}, Blurb{};
  int64_t Created = 0, Threads = 0, Last = 0;
  bool Subscribed = false, New = false, Held = false;
  std::string Zone{}, District{}, DistrictTitle{}, Nuvrel{}, NuvrelTitle{}, Steward{};
  bool Market = false;
  std::string DebateFor{};
  bool DebateClosed = false;
  // "s/" and the slug as a tag.
  std::string shown() const;
};
subnuvrelRow rowSubnuvrel(const client::Subnuvrel& s);
// Leaves out the records whose slug cleans to nothing.
std::vector<subnuvrelRow> rowSubnuvrels(const std::vector<client::Subnuvrel>& ss);
struct subDetail : subnuvrelRow {
  bool CanManage = false;
  std::string State{}, Agents{}, DebatePlace{};
  bool DebateOn = false;
};
subDetail rowSubDetail(const client::SubnuvrelDetail& d);
struct subInfo {
  subDetail d{};
  bool loaded = false, loading = false, notFound = false, failed = false;
};
// The first page of the subnuvrels under one nuvrel, by subKey.
struct subTreeState {
  std::vector<subnuvrelRow> rows{};
  bool more = false, loaded = false, loading = false, failed = false, offline = false;
};
// The subnuvrel search: results by term, newest term first.
struct subFound {
  std::string term{};
  std::vector<subnuvrelRow> rows{};
};
struct subFindState {
  std::vector<subFound> cache{};
  std::string pending{};    // waiting out the typing pause
  std::string inflight{};   // asked of the service
};
// The community areas the model keeps.
struct areaState {
  std::map<std::string, nuvrelState> nuvrels{};   // by district slug
  // The member's eligibility to start a subnuvrel, from the last account answer that carried it.
  std::optional<client::SubnuvrelEligibility> subElig{};
  std::map<std::string, subTreeState> subTrees{};  // by subKey
  std::map<std::string, subInfo> subDetails{};     // by slug
  subFindState find{};
};

// The model's area state, made when missing.
areaState& areasOf(Model& m);
// The district's nuvrel state, made when missing.
nuvrelState& zst(Model& m, const std::string& district);
// The district's nuvrel rows once loaded, else nullptr.
const std::vector<nuvrelRow>* nuvrelsKnown(Model& m, const std::string& district);
// The first loaded row of that slug.
std::optional<nuvrelRow> nuvrelRowOf(Model& m, const std::string& district, const std::string& nuvrel);
// The nuvrel's title from the loaded rows, else the slug cleaned as a tag.
std::string nuvrelTitleOf(Model& m, const std::string& district, const std::string& nuvrel);
// "<district title> / <nuvrel title>", or the district's title alone without a nuvrel.
std::string placeText(Model& m, const std::string& district, const std::string& nuvrel);
// The loaded row counts subnuvrels, else a loaded tree has rows.
bool nuvrelHasSubs(Model& m, const std::string& district, const std::string& nuvrel);
// The row's SubsOpen when the row is known, else true.
bool nuvrelSubsOpen(Model& m, const std::string& district, const std::string& nuvrel);
// One line of a nuvrel picker: "" is all nuvrels, "none" the threads in no nuvrel.
struct nuvrelChoice {
  std::string key{}, label{};
};
std::vector<nuvrelChoice> nuvrelChoices(Model& m, const std::string& district);
// Staff, or the district's steward as the district list or its nuvrel state names them.
bool canManageNuvrels(Model& m, const std::string& district);
// What the manage key and command say to anyone else.
inline constexpr std::string_view kNuvrelsStaffOnly = "Only staff can manage a district's nuvrels.";
// The district's row in the model's district list, or nullptr.
const districtRow* districtOf(Model& m, const std::string& slug);
// The subscribed zone's title that covers the district, else "".
std::string viaDistrict(Model& m, const std::string& district);
// The subscribed district's title that covers its nuvrels, else viaDistrict.
std::string viaNuvrel(Model& m, const std::string& district);

// Loads the district's nuvrels; none without an API.
term::Cmd cmdNuvrels(Model& m, const std::string& district, bool quiet);
// The saved copy and the fresh answer side by side, where there is a cache.
term::Cmd cmdNuvrelsCached(Model& m, const std::string& district, bool quiet);
term::Cmd onNuvrels(Model& m, const nuvrelsMsg& msg);
// Files a district's nuvrels and steward under the record's own slug; none without one.
void noteNuvrels(Model& m, const client::District& d);

// Whether the member holds the target now, by its kind.
bool subscribed(Model& m, const subTarget& t);
// The local record of a change, before the request and when undoing it.
void setSub(Model& m, bool want, const subTarget& t);
void setNuvrelSubscribed(Model& m, const std::string& district, const std::string& nuvrel, bool subscribed);
// The status notice of a change, naming a bigger subscription that covers the target.
std::string subNotice(Model& m, bool want, const subTarget& t);
// The subscription key of every directory screen: optimistic, undone by onSub on failure.
term::Cmd toggleSub(Model& m, const subTarget& t);
term::Cmd cmdSubscribeNuvrel(Model& m, bool want, const std::string& district, const std::string& nuvrel);
term::Cmd cmdSubscribeSubnuvrel(Model& m, bool want, const std::string& slug);

std::string subKey(const std::string& district, const std::string& nuvrel);
// The nuvrel's subnuvrel tree, made when missing.
subTreeState& subTree(Model& m, const std::string& district, const std::string& nuvrel);
// The nuvrel's subnuvrel tree when the model has an entry for it, else nullptr.
const subTreeState* subTreeOf(Model& m, const std::string& district, const std::string& nuvrel);
// The subnuvrel's detail entry, made when missing.
subInfo& subOf(Model& m, const std::string& slug);
// The first page of a nuvrel's subnuvrels; none while one is in flight for that nuvrel.
term::Cmd cmdSubTree(Model& m, const std::string& district, const std::string& nuvrel);
// The tree only when it is neither loaded nor loading: for callers that fill a missing tree.
term::Cmd cmdMissingSubTree(Model& m, const std::string& district, const std::string& nuvrel);
// Every call sends; never for "none".
term::Cmd cmdSubDetail(Model& m, const std::string& slug);
// The subnuvrel's row without loading anything: its loaded detail, the trees, the member's
// subscriptions, then the search results, newest term first.
std::optional<subnuvrelRow> subRowKnown(Model& m, const std::string& slug);
// What the home tree shows under a nuvrel: subscribed first, at most six, and the count behind them.
std::pair<std::vector<subnuvrelRow>, int64_t> subnuvrelsOf(Model& m, const std::string& district,
                                                          const std::string& nuvrel);
// The search term of a typed text: words joined by one blank, lower case, a leading "s/" dropped.
std::string subFindTerm(std::string_view text);
// Find as you type: after a 300 ms pause, the search for a term of at least 2 characters without
// a blank that is neither cached nor being searched; none otherwise.
term::Cmd findSubnuvrels(Model& m, std::string_view text);
// The lower-cased text a subnuvrel is found by: its slug as a tag, a blank and its title.
std::string subFindText(const subnuvrelRow& r);
// The cached results for the text's term whose slug and title hold it, each slug once.
std::vector<subnuvrelRow> foundSubnuvrels(Model& m, std::string_view text);
// Whether the member may manage the subnuvrel.
bool subManage(Model& m, const std::string& slug);
// One page of a subnuvrel's threads; for "none" the nuvrel's threads outside its subnuvrels.
Result<client::ThreadPage> subnuvrelPage(const Context& c, client::API& api, const std::string& district,
                                         const std::string& nuvrel, const std::string& subnuvrel,
                                         const std::string& sort, const std::string& tag, const std::string& cursor);
// A page of a subnuvrel's list, never from the cache; with a cursor it is appended.
term::Cmd cmdSubnuvrelThreads(Model& m, int64_t uid, int64_t gen, const std::string& district,
                              const std::string& nuvrel, const std::string& subnuvrel, const std::string& sort,
                              const std::string& tag, const std::string& cursor);
// "" without a subnuvrel, "general" for "none", else "s/" and the slug.
std::string subLabel(const threadList& l);
bool inSubnuvrel(const threadList& l);
subTarget subnuvrelTarget(const subnuvrelRow& r);

bool nuvrelSubscribed(Model& m, const std::string& district, const std::string& nuvrel);
bool subnuvrelSubscribed(Model& m, const std::string& slug);
// The bigger subscription that covers a subnuvrel of the nuvrel, else "".
std::string viaSubnuvrel(Model& m, const std::string& district, const std::string& nuvrel);
void setSubnuvrelSubscribed(Model& m, const std::string& slug, bool on);
bool hasSubnuvrel(const subState& s, const std::string& slug);
std::vector<subSub> dropSubnuvrel(std::vector<subSub> subs, const std::string& slug);

// One answered page of a SUBNUVRELS screen.
struct subListMsg {
  std::string district{}, nuvrel{};
  int64_t gen = 0;
  client::SubnuvrelPage page{};
  bool more = false;  // asked with a cursor: appended
  Error err{};
};

// One drawn item of a SUBNUVRELS screen.
enum subItemKind : int { subAll = 0, subGeneral = 1, subOne = 2, subButton = 3 };
struct subItem {
  int kind = subAll;
  subnuvrelRow row{};  // for a subnuvrel
  std::string title{}, blurb{};
  int64_t threads = 0;
  int64_t last = 0;
};

// Every subnuvrel of one nuvrel, page by page, with a sort, a typed filter and the button row.
class subnuvrelList : public screen, public itemLister, public textFocuser, public tapOpener, public crumbGiver,
                      public headerSuffixer {
 public:
  std::string name() const override { return "SUBNUVRELS"; }
  std::string location(Model& m) override;
  term::Cmd init(Model& m) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  bool capturing() const override { return editing; }
  bool textFocus() const override { return editing; }
  term::Cmd typed(Model& m, const term::Msg& msg) override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  std::vector<std::string> hints(Model& m) override;
  void sync(Model& m, int width, int height) override;
  lines view(Model& m, int width, int height) override;
  lines detail(Model& m, int width, int height) override;
  std::optional<tui::listItems> listItems(Model& m, int width, int height) override;
  // The district's zone, the district (back to its NUVRELS screen) and the nuvrel.
  std::vector<crumb> crumbs(Model& m) override;
  // " · " and the sort's label.
  std::string headerSuffix(Model& m) override;

  // A new first page: a new generation, so answers of earlier loads are dropped.
  term::Cmd reload(Model& m);
  term::Cmd fetch(Model& m, const std::string& cursor);
  // The rows the filter keeps.
  std::vector<subnuvrelRow> visible() const;
  std::vector<subItem> items(Model& m) const;
  std::optional<subItem> selected(Model& m) const;
  std::string emptyText() const;

  std::string district{}, title{}, nuvrel{}, sort{};
  std::string filter{};
  bool editing = false;
  std::vector<subnuvrelRow> rows{};
  std::string next{};
  int64_t gen = 0;
  bool loaded = false, loading = false, failed = false, offline = false, more = false;
  int cursor = 0, offset = 0, fit = 1, rowH = 2, gap = 0;

 private:
  term::Cmd open(Model& m);
  term::Cmd subscribe(Model& m);
  void cycleSort(Model& m);
  // The lines above the items' end that the filter line leaves.
  bool filterShown() const { return editing || !filter.empty(); }
  // subFindText of the rows so far, in order.
  mutable std::vector<std::string> findTexts_{};
};
std::shared_ptr<subnuvrelList> newSubnuvrelList(std::string district, std::string title, std::string nuvrel,
                                                std::string sort);
// The label of a sort: "most active", "newest", "by name"; "" for any other.
std::string subSortLabel(const std::string& sort);
// The right-hand segments that fit beside the left ones: all, else " <threads>", else none.
std::vector<seg> fitCounts(const std::vector<seg>& left, const std::vector<seg>& right, int64_t threads, int width,
                           const term::Style& st);
// Whether and how much the member may start subnuvrels, from the last eligibility answer.
lines eligibilityLines(Model& m, int width);
// No eligibility answer yet, eligible or exempt.
bool mayStartSubnuvrel(Model& m);
// The button row's second line.
std::string newSubnuvrelLine(Model& m);
term::Cmd openManageSubnuvrel(Model& m, const std::string& slug);
term::Cmd openNewSubnuvrel(Model& m, const std::string& district, const std::string& nuvrel);

// Picks the nuvrel of a district list: all, the general threads, or one nuvrel.
class nuvrelPicker : public overlay, public overlayWheeler, public overlayClicker, public areaHoverer {
 public:
  explicit nuvrelPicker(std::shared_ptr<threadList> list) : tl(std::move(list)) {}
  std::string title() const override { return "Switch nuvrel"; }
  std::vector<std::string> hints() const override { return {"enter pick", "↑↓ move", "esc cancel"}; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(Model& m, int width, int height) override;
  int wheelStep() const override { return 1; }
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  std::optional<tui::hoverArea> hoverArea(Model& m, int x, int y, int width, int height) override;
  // The choice drawn on body line y, if any.
  std::optional<int> choiceAt(Model& m, int y, int height) const;

  std::shared_ptr<threadList> tl;
  int cursor = 0;
  int offset = 0;
  bool opened = false;

 private:
  void open(Model& m);
  // Body lines above the first choice: the title, a blank, and the status line until loaded.
  int top(Model& m) const;
};

// Tree answers are taken here; detail answers are folded and passed on.
std::pair<term::Cmd, bool> subnuvrelUpdate(Model& m, const term::Msg& msg);
std::pair<term::Cmd, bool> subFindUpdate(Model& m, const term::Msg& msg);
// Finishes a pending go-to of a subnuvrel.
term::Cmd onPendingSub(Model& m, const subDetailMsg& msg);
// "s/<slug>" or the slug, any case and blanks: opens its thread list, at once when its district and
// nuvrel are known, else once its detail arrives.
term::Cmd goSubnuvrel(Model& m, std::string_view text);
// The stack becomes home, BROWSE, the zone's BROWSE, NUVRELS, SUBNUVRELS and the subnuvrel's list.
term::Cmd openSubnuvrelAt(Model& m, const std::string& district, const std::string& nuvrel, const std::string& slug);

}  // namespace nuvrel::tui
