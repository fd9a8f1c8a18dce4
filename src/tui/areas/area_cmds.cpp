/*
 * Builds the palette's commands for districts and nuvrels and carries out the jumps they name.
 * Each command holds a check that returns a refusal text, or empty when it applies, and a function
 * to run. The go-to commands capture raw slugs and look the district up again when run, so a list
 * that changed meanwhile yields a notice. A jump first rebuilds the screen stack through
 * walkToZone and then opens its target on top.
 */
#include "tui/areas/area_cmds.hpp"

#include <set>

#include "tui/areas/areas.hpp"
#include "tui/areas/manage.hpp"
#include "tui/areas/palette_subs.hpp"
#include "tui/areas/screens.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"
#include "tui/staff/staff.hpp"

namespace nuvrel::tui {

namespace {

// For command names and duplicate checks only; lookups need the raw slug. Lowercasing covers ASCII
// letters alone.
std::string slugName(std::string_view raw) {
  std::string s = cleanTag(raw);
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Matches the raw slug exactly. The pointer leads into m.districts, so it must not be kept across
// a change of that list.
const districtRow* findDistrict(Model& m, const std::string& slug) {
  for (const auto& d : m.districts) {
    if (d.Slug == slug) return &d;
  }
  return nullptr;
}

}  // namespace

// A null district, or one whose zone is not in m.zones, leaves the stack at home and Browse.
void walkToZone(Model& m, const districtRow* d) {
  m.stack.clear();
  m.stack.push_back(homeScr(m));
  m.stack.push_back(newBrowse("", ""));
  for (const auto& z : m.zones) {
    if (d == nullptr || z.Slug != d->Zone) continue;
    m.stack.push_back(newBrowse(z.Slug, z.Title));
  }
  m.overlay.reset();
}

namespace {

// The district "manage nuvrels" works on: the open thread's, else the top screen's.
std::string manageDistrict(const Model& m) {
  // When readerConv holds, the reader is passed over and the top screen decides.
  if (m.focus == paneReader && m.reader && !readerConv(*m.reader)) return readerHead(*m.reader).District;
  const screen& s = top(m);
  if (const threadList* l = asList(&s); l && scopeOf(*l).kind == listDistrict) return scopeOf(*l).slug;
  if (const auto* n = dynamic_cast<const nuvrelList*>(&s)) return n->district;
  if (const auto* a = dynamic_cast<const nuvrelAdmin*>(&s)) return a->district;
  return {};
}

paletteCmd manageCmd() {
  auto applies = [](const Model& m) -> std::string {
    std::string d = manageDistrict(m);
    if (d.empty()) return "Open a district or its nuvrel list first.";
    if (!canManageNuvrels(m, d)) return std::string(kNuvrelsStaffOnly);
    return {};
  };
  auto run = [applies](Model& m) -> term::Cmd {
    // The check is repeated at run time because focus or rights may have changed since the command
    // was listed. With the admin screen already on top nothing happens, so a second one is not
    // stacked.
    if (!applies(m).empty() || dynamic_cast<nuvrelAdmin*>(&top(m))) return {};
    std::string d = manageDistrict(m);
    return openNuvrelAdmin(m, d, districtTitle(m, d));
  };
  return {"manage nuvrels", "Add, edit, reorder or delete this district's nuvrels (staff).", 0, applies, run};
}

std::vector<paletteCmd> sysopMoves() {
  auto inReader = [](const Model& m) -> std::string { return context(m) == ctxReader ? "" : "Open a thread first."; };
  return {
      {"move thread", "Sysop: move the open thread to another nuvrel of its district.", keyAct, inReader, {}},
      {"move thread to subnuvrel",
       "Staff: move the open thread into, out of, or to another subnuvrel of its district.", 0,
       moveToSubnuvrelRefusal, openSubnuvrelMove},
  };
}

}  // namespace

std::vector<paletteCmd> districtCommands(Model& m) {
  // An empty list still yields one command, whose check explains why it cannot run. The check
  // reads the model afresh, so it stops refusing once districts arrive.
  if (m.districts.empty()) {
    auto applies = [](const Model& mm) -> std::string {
      return mm.districts.empty() ? "The district list has not loaded yet." : "";
    };
    return {{"go to district", "Jump to a district by name.", 0, applies, [](Model&) { return term::Cmd{}; }}};
  }
  std::vector<paletteCmd> out;
  for (const auto& d : m.districts) {
    std::string slug = slugName(d.Slug);
    if (slug.empty()) continue;
    // The name shows the cleaned slug, but the action captures the raw one, since findDistrict
    // compares raw slugs.
    out.push_back({"go to district " + slug, "Open the thread list of " + d.Title + ".", 0, {},
                   [raw = d.Slug](Model& mm) { return goDistrict(mm, raw); }});
  }
  return out;
}

std::vector<paletteCmd> nuvrelCommands(Model& m) {
  std::vector<paletteCmd> out;
  std::set<std::string> added;
  auto add = [&](const std::string& district, const std::string& nuvrel, const std::string& dTitle,
                 const std::string& nTitle) {
    std::string d = slugName(district), n = slugName(nuvrel);
    // The first entry for a cleaned pair wins, so slugs that differ only in ASCII case give one
    // command. Subscriptions are added before the district rows, so their titles are the ones
    // kept.
    if (d.empty() || n.empty() || !added.insert(d + "/" + n).second) return;
    std::string note = "Open the threads of " + dTitle + (nTitle.empty() ? "" : " / " + nTitle) + ".";
    out.push_back({"go to nuvrel " + d + "/" + n, std::move(note), 0, {},
                   [district, nuvrel](Model& mm) { return goNuvrel(mm, district, nuvrel); }});
  };
  if (m.subs) {
    for (const subNuvrel& s : m.subs->nuvrels) add(s.District, s.Slug, s.DistrictTitle, s.Title);
  }
  for (const districtRow& d : m.districts) {
    // Districts whose nuvrels have not loaded are skipped; building the palette starts no request
    // for them.
    if (const auto* rows = nuvrelsKnown(m, d.Slug)) {
      for (const nuvrelRow& r : *rows) add(d.Slug, r.Slug, d.Title, r.Title);
    }
  }
  out.push_back(manageCmd());
  if (isSysop(m)) {
    auto moves = sysopMoves();
    out.insert(out.end(), moves.begin(), moves.end());
  }
  return out;
}

term::Cmd goDistrict(Model& m, const std::string& slug) {
  const districtRow* d = findDistrict(m, slug);
  if (!d) {
    notice(m, "That district is not in the list.");
    return {};
  }
  // A copy, so that walking and opening do not depend on a pointer into m.districts.
  districtRow row = *d;
  walkToZone(m, &row);
  return openDistrict(m, row);
}

term::Cmd goNuvrel(Model& m, const std::string& district, const std::string& nuvrel) {
  const districtRow* d = findDistrict(m, district);
  if (!d) {
    notice(m, "That district is not in the list.");
    return {};
  }
  districtRow row = *d;
  walkToZone(m, &row);
  // The district's nuvrel list goes under the thread list, so going back from the threads lands
  // there. The nuvrel itself is not checked against the loaded rows.
  term::Cmd first = push(m, newNuvrelList(row.Slug, row.Title));
  term::Cmd second = push(m, asScreen(newNuvrelThreadList(m, row.Slug, row.Title, nuvrel)));
  // Either push may return no command; a batch is made only when both have work.
  if (!first) return second;
  if (!second) return first;
  return term::Batch({std::move(first), std::move(second)});
}

}  // namespace nuvrel::tui
