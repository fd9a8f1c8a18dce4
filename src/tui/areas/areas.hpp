// The areas subsystem's face: what other features read of nuvrels and subnuvrels, and how they open
// the area screens. The screens and the model's area state stay in screens.hpp and state.hpp.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "term/cmd.hpp"
#include "tui/core/screen.hpp"
#include "tui/core/subtarget.hpp"

namespace nuvrel::client {
class API;
struct Subnuvrel;
struct SubnuvrelEligibility;
struct ThreadPage;
}  // namespace nuvrel::client

namespace nuvrel::tui {

class threadList;
struct districtRow;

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
  friend bool operator==(const nuvrelRow&, const nuvrelRow&) = default;
};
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
  friend bool operator==(const subnuvrelRow&, const subnuvrelRow&) = default;
};
subnuvrelRow rowSubnuvrel(const client::Subnuvrel& s);
// The first page of the subnuvrels under one nuvrel.
struct subTreeState {
  std::vector<subnuvrelRow> rows{};
  bool more = false, loaded = false, loading = false, failed = false, offline = false;
};
// One line of a nuvrel picker: "" is all nuvrels, "none" the threads in no nuvrel.
struct nuvrelChoice {
  std::string key{}, label{};
};

// A nuvrel or subnuvrel key that names no place: empty, or "none" (a general area, no subnuvrel).
bool placeless(std::string_view key);
// The key as a request takes it: "" for "none".
std::string placeKey(std::string_view key);
// The district's nuvrel state, made when missing.
nuvrelState& zst(Model& m, const std::string& district);
// The district's nuvrel state for a drawing, which makes nothing: an empty one when missing.
const nuvrelState& zst(const Model& m, const std::string& district);
// The district's nuvrel rows once loaded, else nullptr.
const std::vector<nuvrelRow>* nuvrelsKnown(const Model& m, const std::string& district);
// The nuvrel's title from the loaded rows, else the slug cleaned as a tag.
std::string nuvrelTitleOf(const Model& m, const std::string& district, const std::string& nuvrel);
// "<district title> / <nuvrel title>", or the district's title alone without a nuvrel.
std::string placeText(const Model& m, const std::string& district, const std::string& nuvrel);
// The loaded row counts subnuvrels, else a loaded tree has rows.
bool nuvrelHasSubs(const Model& m, const std::string& district, const std::string& nuvrel);
// The row's SubsOpen when the row is known, else true.
bool nuvrelSubsOpen(const Model& m, const std::string& district, const std::string& nuvrel);
// The district's row in the model's district list, or nullptr.
const districtRow* districtOf(const Model& m, const std::string& slug);
// The subscribed zone's title that covers the district, else "".
std::string viaDistrict(const Model& m, const std::string& district);
// The subscribed district's title that covers its nuvrels, else viaDistrict.
std::string viaNuvrel(const Model& m, const std::string& district);

// Loads the district's nuvrels; none without an API.
term::Cmd cmdNuvrels(Model& m, const std::string& district, bool quiet);
// The saved copy and the fresh answer side by side, where there is a cache.
term::Cmd cmdNuvrelsCached(Model& m, const std::string& district, bool quiet);

bool nuvrelSubscribed(const Model& m, const std::string& district, const std::string& nuvrel);
bool subnuvrelSubscribed(const Model& m, const std::string& slug);
void setNuvrelSubscribed(Model& m, const std::string& district, const std::string& nuvrel, bool subscribed);
void setSubnuvrelSubscribed(Model& m, const std::string& slug, bool on);
// The subscription key of every directory screen: optimistic, undone on failure.
term::Cmd toggleSub(Model& m, const subTarget& t);

// The nuvrel's subnuvrel tree when the model has an entry for it, else nullptr.
const subTreeState* subTreeOf(const Model& m, const std::string& district, const std::string& nuvrel);
// The rows of every tree the model holds, trees in key order.
std::vector<subnuvrelRow> treeSubnuvrels(const Model& m);
// The first page of a nuvrel's subnuvrels; none while one is in flight for that nuvrel.
term::Cmd cmdSubTree(Model& m, const std::string& district, const std::string& nuvrel);
// The first page again, even while a load is under way (after a write changed the tree).
term::Cmd reloadSubTree(Model& m, const std::string& district, const std::string& nuvrel);
// The tree only when it is neither loaded nor loading: for callers that fill a missing tree.
term::Cmd cmdMissingSubTree(Model& m, const std::string& district, const std::string& nuvrel);
// Every call sends, but the one a go-to has just made for the list it opens; never for "none".
term::Cmd cmdSubDetail(Model& m, const std::string& slug);
// The subnuvrel's row without loading anything: its loaded detail, the trees, the member's
// subscriptions, then the search results, newest term first.
std::optional<subnuvrelRow> subRowKnown(const Model& m, const std::string& slug);
// What the home tree shows under a nuvrel: subscribed first, at most six, and the count behind them.
std::pair<std::vector<subnuvrelRow>, int64_t> subnuvrelsOf(const Model& m, const std::string& district,
                                                          const std::string& nuvrel);
// Find as you type: after a 300 ms pause, the search for a term of at least 2 characters without
// a blank that is neither cached nor being searched; none otherwise.
term::Cmd findSubnuvrels(Model& m, std::string_view text);
// The cached results for the text's term whose slug and title hold it, each slug once.
std::vector<subnuvrelRow> foundSubnuvrels(const Model& m, std::string_view text);
// Whether the member may manage the subnuvrel.
bool subManage(const Model& m, const std::string& slug);
// The same, and before its detail loads: the account answer lists it among those the member stewards.
bool stewardsSub(const Model& m, const std::string& slug);
// Staff, or the district's steward as the district list or its nuvrel state names them.
bool canManageNuvrels(const Model& m, const std::string& district);
// Keeps the member's eligibility to start a subnuvrel from an account answer that carried it.
void noteSubnuvrelEligibility(Model& m, const client::SubnuvrelEligibility& e);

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

// Pushes the NUVRELS screen of a district, or of one place of it.
term::Cmd openNuvrels(Model& m, std::string district, std::string title, std::string place = {});
// Pushes the SUBNUVRELS screen of a nuvrel, most active first.
term::Cmd openSubnuvrels(Model& m, std::string district, std::string title, std::string nuvrel);
// The overlay that switches a district list's nuvrel.
std::shared_ptr<overlay> newNuvrelPicker(const Model& m, std::shared_ptr<threadList> list);
term::Cmd openManageSubnuvrel(Model& m, const std::string& slug);
term::Cmd openNewSubnuvrel(Model& m, const std::string& district, const std::string& nuvrel);

// Where an area list stands: a NUVRELS screen names its district and place, a SUBNUVRELS screen its
// district and nuvrel.
struct areaScope {
  bool subnuvrels = false;  // a SUBNUVRELS screen, else NUVRELS
  std::string district{}, nuvrel{}, subnuvrel{}, place{};
};
// The scope of a NUVRELS or SUBNUVRELS screen; none for any other screen.
std::optional<areaScope> areaListOf(const screen& s);
// The list's scope narrowed to its selected row: the nuvrel on NUVRELS, the subnuvrel on
// SUBNUVRELS, left empty on the all and general rows; none without a selection or another screen.
std::optional<areaScope> areaListPick(Model& m, screen& s);

}  // namespace nuvrel::tui
