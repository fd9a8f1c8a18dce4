// A model with zones, districts of every post policy and subnuvrels, for the new-thread tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "term/key.hpp"
#include "tui/areas/areas.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/moderation/state.hpp"
#include "tui/writing/here.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/keypress.hpp"

namespace nuvrel::tui::testing {

// The policy is taken as written, so a test can give an odd spelling or none at all.
inline districtRow district(std::string slug, std::string zone, std::string title, std::string policy,
                            bool subscribed = false) {
  return {.Slug = std::move(slug),
          .Zone = std::move(zone),
          .Title = std::move(title),
          .PostPolicy = std::move(policy),
          .Subscribed = subscribed};
}

// A row with market set is what makes a thread there a listing, even in a nuvrel that is no
// marketplace.
inline subnuvrelRow sub(std::string slug, std::string title, std::string district, std::string nuvrel,
                        bool market = false) {
  return {.Slug = std::move(slug),
          .Title = std::move(title),
          .District = std::move(district),
          .Nuvrel = std::move(nuvrel),
          .NuvrelTitle = "Nuvrel " + std::string(nuvrel),
          .Market = market};
}

// Outdoors: garden (open), lake (no policy); indoors: kitchen ("Open", subscribed), staff
// ("sysop"), vault (closed to all).
inline void seedAreas(Model& m) {
  // Both lists are replaced, not added to, so districts a test wants besides these must be added
  // after this call.
  m.zones = {{.Slug = "outdoors", .Title = "Outdoors"}, {.Slug = "indoors", .Title = "Indoors"}};
  m.districts = {district("garden", "outdoors", "Garden", "open"), district("kitchen", "indoors", "Kitchen", "Open", true),
                 district("staff", "indoors", "Staff room", "sysop"), district("vault", "indoors", "Vault", "closed"),
                 district("lake", "outdoors", "Lake", "")};
}

// Moderation state that is already there is kept; only its role changes.
inline void beSysop(Model& m) {
  if (!m.mod) m.mod.emplace();
  m.mod->role = "sysop";
}

// Adds without looking for duplicates, so a second call with the same row subscribes twice.
inline void subscribeSub(Model& m, const subnuvrelRow& s) {
  if (!m.subs) m.subs.emplace();
  m.subs->subnuvrels.push_back(
      {.Slug = s.Slug, .Title = s.Title, .District = s.District, .Nuvrel = s.Nuvrel, .NuvrelTitle = s.NuvrelTitle});
}

inline void loadTree(Model& m, const std::string& district, const std::string& nuvrel, std::vector<subnuvrelRow> rows) {
  if (!m.areas) m.areas.emplace();
  // Each pair of district and nuvrel has its own tree. This subKey builds the map key; the one
  // that takes a composer handles key presses.
  subTreeState& t = m.areas->subTrees[subKey(district, nuvrel)];
  t.rows = std::move(rows);
  t.loaded = true;
}

// The state is held by reference, so these writes land in the model. Setting loaded even for empty
// rows tells "none" from "not arrived yet".
inline void loadNuvrels(Model& m, const std::string& district, std::vector<nuvrelRow> rows) {
  nuvrelState& st = zst(m, district);
  st.rows = std::move(rows);
  st.loaded = true;
}

}  // namespace nuvrel::tui::testing
