// The member's subscriptions at the four levels of the directory, as every screen reads them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "cache/entry.hpp"
#include "client/records_social.hpp"
#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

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

// Slugs are kept as sent and compared byte for byte; titles are display-ready.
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
std::vector<subLevel> dropLevel(const std::vector<subLevel>& in, std::string_view slug);
std::vector<subNuvrel> dropNuvrel(const std::vector<subNuvrel>& in, std::string_view district, std::string_view slug);

// Whether the member's subscriptions cover a thread placed there; before the store loads, the
// directory rows' own flags answer.
bool coversThreadIn(Model& m, const std::string& district, const std::string& nuvrel, const std::string& subnuvrel);
// Whether the store has answered at least once.
bool subsLoaded(const Model& m);

struct subsMsg {
  cache::Entry<client::Subscriptions> e{};
  Error err{};
  bool fresh = false;
};
// The member's subscriptions, saved copy and fresh answer side by side.
term::Cmd cmdSubs(Model& m);
// Failures change nothing; a saved copy never replaces a loaded store.
term::Cmd onSubs(Model& m, const subsMsg& msg);
// Applies one change to the loaded store; a repeat moves the entry last.
void noteSubscribed(Model& m, bool zone, const std::string& slug, const std::string& nuvrel, bool want);
// A background reload, one in flight at a time.
term::Cmd refreshSubs(Model& m);
// The reload itself, for the keyed refresh.
term::Cmd freshSubs(Model& m);

}  // namespace nuvrel::tui
