/*
 * Opens a district by the first kind that fits: problems area, place-scoped, one holding nuvrels,
 * then a plain thread list.
 */
#include "tui/home/home.hpp"

#include "tui/areas/areas.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/places.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

// Empty means neither kind fits and openDistrict goes on; a command held here ends the choice,
// even one with nothing to run.
std::optional<term::Cmd> openSpecialDistrict(Model& m, const districtRow& d) {
  if (isProblemsArea(m, d.Zone, d.Slug)) return openProblems(m, d.Slug);
  if (d.PlaceScoped) return openDistrictByPlace(m, d);
  return std::nullopt;
}

term::Cmd openDistrict(Model& m, const districtRow& d) {
  if (auto c = openSpecialDistrict(m, d)) return *c;
  if (d.NuvrelCount > 0) return openNuvrels(m, d.Slug, d.Title);
  return push(m, asScreen(newDistrictList(m, d.Slug, d.Title)));
}

}  // namespace nuvrel::tui
