// Where the area lists stand, for the features that look through the stack.
#include "tui/areas/areas.hpp"
#include "tui/areas/screens.hpp"

namespace nuvrel::tui {

// The casts tell the two list types apart; a screen of another type yields nothing.
std::optional<areaScope> areaListOf(const screen& s) {
  if (const auto* n = dynamic_cast<const nuvrelList*>(&s)) return areaScope{.district = n->district, .place = n->place};
  if (const auto* l = dynamic_cast<const subnuvrelList*>(&s)) {
    return areaScope{.subnuvrels = true, .district = l->district, .nuvrel = l->nuvrel};
  }
  return std::nullopt;
}

// Only a subOne or nuvrelOne row adds its slug; with the cursor on another kind of row, the scope
// stays that of the list itself.
std::optional<areaScope> areaListPick(Model& m, screen& s) {
  std::optional<areaScope> at = areaListOf(s);
  if (!at) return std::nullopt;
  if (at->subnuvrels) {
    // The static_cast holds because areaListOf sets subnuvrels only after a successful
    // dynamic_cast.
    auto it = static_cast<subnuvrelList&>(s).selected(m);
    if (!it) return std::nullopt;
    if (it->kind == subOne) at->subnuvrel = it->row.Slug;
  } else {
    auto it = static_cast<nuvrelList&>(s).selected(m);
    if (!it) return std::nullopt;
    if (it->kind == nuvrelOne) at->nuvrel = it->slug;
  }
  return at;
}

}  // namespace nuvrel::tui
