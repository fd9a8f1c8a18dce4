// The community areas the model keeps, their loads' answers, and the areas' own helpers over them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "client/records_areas.hpp"
#include "client/records_board.hpp"
#include "client/records_subnuvrels.hpp"
#include "term/cmd.hpp"
#include "term/msg.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/subtarget.hpp"

namespace nuvrel::tui {

struct subState;
struct subSub;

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

std::vector<nuvrelRow> rowNuvrels(const std::vector<client::Nuvrel>& ns);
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
  // Just read for a go-to that opens its list now: that list's own read would repeat it.
  bool justRead = false;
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
// The model's area state for a drawing, which makes nothing: an empty one when missing.
const areaState& areasOf(const Model& m);
// The first loaded row of that slug.
std::optional<nuvrelRow> nuvrelRowOf(const Model& m, const std::string& district, const std::string& nuvrel);
std::vector<nuvrelChoice> nuvrelChoices(const Model& m, const std::string& district);
// What the manage key and command say to anyone else.
inline constexpr std::string_view kNuvrelsStaffOnly = "Only staff can manage a district's nuvrels.";

term::Cmd onNuvrels(Model& m, const nuvrelsMsg& msg);
// Files a district's nuvrels and steward under the record's own slug; none without one.
void noteNuvrels(Model& m, const client::District& d);

// Whether the member holds the target now, by its kind.
bool subscribed(Model& m, const subTarget& t);
// The local record of a change, before the request and when undoing it.
void setSub(Model& m, bool want, const subTarget& t);
// The status notice of a change, naming a bigger subscription that covers the target.
std::string subNotice(Model& m, bool want, const subTarget& t);
term::Cmd cmdSubscribeNuvrel(Model& m, bool want, const std::string& district, const std::string& nuvrel);
term::Cmd cmdSubscribeSubnuvrel(Model& m, bool want, const std::string& slug);

std::string subKey(const std::string& district, const std::string& nuvrel);
// The nuvrel's subnuvrel tree, made when missing.
subTreeState& subTree(Model& m, const std::string& district, const std::string& nuvrel);
// The subnuvrel's detail entry, made when missing.
subInfo& subOf(Model& m, const std::string& slug);
// The search term of a typed text: words joined by one blank, lower case, a leading "s/" dropped.
std::string subFindTerm(std::string_view text);
// The lower-cased text a subnuvrel is found by: its slug as a tag, a blank and its title.
std::string subFindText(const subnuvrelRow& r);
subTarget subnuvrelTarget(const subnuvrelRow& r);
// The bigger subscription that covers a subnuvrel of the nuvrel, else "".
std::string viaSubnuvrel(const Model& m, const std::string& district, const std::string& nuvrel);
bool hasSubnuvrel(const subState& s, const std::string& slug);
std::vector<subSub> dropSubnuvrel(std::vector<subSub> subs, const std::string& slug);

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
