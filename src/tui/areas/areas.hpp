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

namespace nuvrel::client {
class API;
}

namespace nuvrel::tui {

// The NUVRELS screen of one district.
class nuvrelList : public screen, public liveReloader, public crumbGiver {
 public:
  std::string name() const override { return "NUVRELS"; }
  lines view(Model& m, int width, int height) override;
  // The district's nuvrels and the districts again, quietly.
  term::Cmd uncovered(Model& m) override;
  // On top: its district ("zones:<district>") and the district list ("nuvrels") reload.
  term::Cmd liveNuvrels(Model& m) override;
  // The district's zone and the district.
  std::vector<crumb> crumbs(Model& m) override;

  std::string district{};
  std::string title{};
};

struct nuvrelsMsg {
  std::string district{};
  bool quiet = false;
  Error err{};
  client::District d{};
};
struct subTreeMsg {
  std::string key{};
  client::SubnuvrelPage page{};
  Error err{};
};
struct subDetailMsg {
  std::string slug{};
  Error err{};
};

class threadList;
struct districtRow;

// One nuvrel of a district as lists and pickers use it.
struct nuvrelRow {
  std::string Slug{};  // raw
  std::string Title{};
  bool Market = false;
  bool SubsOpen = false;
  int64_t Subs = 0;  // its subnuvrels
};
// A district's nuvrels, once loaded.
struct nuvrelState {
  std::vector<nuvrelRow> rows{};
  bool loaded = false, loading = false;
};
// One subnuvrel as lists and pickers use it; titles cleaned, slugs raw.
struct subnuvrelRow {
  std::string Slug{}, Title{}, District{}, DistrictTitle{}, Nuvrel{}, NuvrelTitle{};
  bool Market = false;
};
subnuvrelRow rowSubnuvrel(const client::Subnuvrel& s);
// The subnuvrels under one nuvrel, by subKey.
struct subTreeState {
  std::vector<subnuvrelRow> rows{};
  bool loaded = false, loading = false, failed = false;
};
// The subnuvrel search: results by term, newest term first.
struct subFound {
  std::string term{};
  std::vector<subnuvrelRow> rows{};
};
struct subFindState {
  std::vector<subFound> cache{};
  std::string pending{};    // waiting out the typing pause
  std::string searching{};  // asked of the service
};
// The community areas the model keeps.
struct areaState {
  std::map<std::string, nuvrelState> nuvrels{};   // by district slug
  // The member's eligibility to start a subnuvrel, from the last account answer that carried it.
  std::optional<client::SubnuvrelEligibility> subElig{};
  std::map<std::string, subTreeState> subTrees{};  // by subKey
  subFindState find{};
};

// The district's nuvrel state, made when missing.
nuvrelState& zst(Model& m, const std::string& district);
// The district's nuvrel rows once loaded, else nullptr.
const std::vector<nuvrelRow>* nuvrelsKnown(Model& m, const std::string& district);
// The nuvrel's title from the loaded rows, else the slug cleaned as a tag.
std::string nuvrelTitleOf(Model& m, const std::string& district, const std::string& nuvrel);
bool nuvrelHasSubs(Model& m, const std::string& district, const std::string& nuvrel);
// The row's SubsOpen when the row is known, else true.
bool nuvrelSubsOpen(Model& m, const std::string& district, const std::string& nuvrel);
// The district's row in the model's district list, or nullptr.
const districtRow* districtOf(Model& m, const std::string& slug);
std::string subKey(const std::string& district, const std::string& nuvrel);
// The nuvrel's subnuvrel tree when the model has an entry for it, else nullptr.
const subTreeState* subTreeOf(Model& m, const std::string& district, const std::string& nuvrel);
// The subnuvrel tree of a nuvrel; none when it is loaded or loading.
term::Cmd cmdSubTree(Model& m, const std::string& district, const std::string& nuvrel);
term::Cmd cmdSubDetail(Model& m, const std::string& slug);
// The subnuvrel's row without loading anything: a loaded tree, the member's subscriptions, the
// search results, newest term first.
std::optional<subnuvrelRow> subRowKnown(Model& m, const std::string& slug);
// The search term of a typed text: words joined by one blank, lower case, a leading "s/" dropped.
std::string subFindTerm(std::string_view text);
// Find as you type: after a 300 ms pause, the search for a term of at least 2 characters without
// a blank that is neither cached nor being searched; none otherwise.
term::Cmd findSubnuvrels(Model& m, std::string_view text);
// The cached results for the text's term whose slug and title hold it, each slug once.
std::vector<subnuvrelRow> foundSubnuvrels(Model& m, std::string_view text);
// Whether the member may manage the subnuvrel.
bool subManage(Model& m, const std::string& slug);
// One page of a subnuvrel's threads; for "none" the nuvrel's threads outside its subnuvrels.
Result<client::ThreadPage> subnuvrelPage(const Context& c, client::API& api, const std::string& district,
                                         const std::string& nuvrel, const std::string& subnuvrel,
                                         const std::string& sort, const std::string& tag, const std::string& cursor);
// "" without a subnuvrel, "general" for "none", else "s/" and the slug.
std::string subLabel(const threadList& l);
bool inSubnuvrel(const threadList& l);
// The subnuvrel list of a nuvrel.
class subnuvrelList : public screen {
 public:
  std::string name() const override { return "SUBNUVRELS"; }
  lines view(Model& m, int width, int height) override;

  std::string district{}, title{}, nuvrel{}, sort{};
};
std::shared_ptr<subnuvrelList> newSubnuvrelList(std::string district, std::string title, std::string nuvrel,
                                                std::string sort);
term::Cmd openManageSubnuvrel(Model& m, const std::string& slug);
term::Cmd openNewSubnuvrel(Model& m, const std::string& district, const std::string& nuvrel);
// The district's nuvrels, saved copy first where there is one.
term::Cmd cmdNuvrelsCached(Model& m, const std::string& district, bool quiet);

// Picks the nuvrel of a district list: all, the general area, or one nuvrel.
class nuvrelPicker : public overlay {
 public:
  explicit nuvrelPicker(std::shared_ptr<threadList> list) : tl(std::move(list)) {}
  std::string title() const override { return "Pick a nuvrel"; }
  std::vector<std::string> hints() const override { return {"enter pick", "↑↓ move", "esc cancel"}; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(Model& m, int width, int height) override;
  // (slug, shown) pairs: "" (all nuvrels), "none" (general), then the district's nuvrels.
  std::vector<std::pair<std::string, std::string>> entries(Model& m) const;

  std::shared_ptr<threadList> tl;
  int cursor = 0;
};

// Loads the district's nuvrels; none without an API.
term::Cmd cmdNuvrels(Model& m, const std::string& district, bool quiet);
// Stores a loaded district's nuvrels.
void noteNuvrels(Model& m, const client::District& d);
void setNuvrelSubscribed(Model& m, const std::string& district, const std::string& nuvrel, bool subscribed);
void setSubnuvrelSubscribed(Model& m, const std::string& subnuvrel, bool subscribed);
std::pair<term::Cmd, bool> subnuvrelUpdate(Model& m, const term::Msg& msg);
std::pair<term::Cmd, bool> subFindUpdate(Model& m, const term::Msg& msg);
// Finishes a pending go-to of a subnuvrel.
term::Cmd onPendingSub(Model& m, const subDetailMsg& msg);

}  // namespace nuvrel::tui
