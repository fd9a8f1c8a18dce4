/*
 * Opens a new-thread form filled in from a thread list's scope and asks for the data it still
 * lacks. newThreadComposer copies vocabulary, district, nuvrel, subnuvrel and place into a
 * composer; compose makes it the overlay and returns the loads. A missing vocabulary is requested
 * alone, and only when the list has one are the destination loads returned.
 */
#include "tui/writing/new_thread.hpp"

#include <algorithm>
#include <utility>

#include "tui/areas/areas.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home.hpp"
#include "tui/reading/reading.hpp"
#include "tui/writing/composer.hpp"

namespace nuvrel::tui {

namespace {

// The stack holds screens, so the list is turned into its screen pointer before identity is
// compared.
bool onStack(Model& m, const std::shared_ptr<threadList>& l) {
  const screen* ls = asScreen(l.get());
  return std::ranges::any_of(m.stack, [&](const Box<screen>& s) { return s.get() == ls; });
}

// The loads the form still needs once the vocabulary is there, in their order.
term::Cmd destinationLoads(Model& m, const threadList& list) {
  const listScope& l = scopeOf(list);
  std::vector<term::Cmd> cmds;
  if (l.kind == listDistrict) {
    const nuvrelState& st = zst(m, l.slug);
    const districtRow* d = districtOf(m, l.slug);
    // Nuvrels are fetched only if not loaded or under way, and only if the list names one or the
    // district counts more than 0.
    if (!st.loaded && !st.loading && (!l.nuvrel.empty() || (d && d->NuvrelCount > 0))) {
      cmds.push_back(cmdNuvrels(m, l.slug, true));
    }
  }
  // "none" is a filter value and not a key, so it has nothing to load.
  if (!l.nuvrel.empty() && l.nuvrel != "none") cmds.push_back(cmdMissingSubTree(m, l.slug, l.nuvrel));
  if (!l.subnuvrel.empty() && l.subnuvrel != "none") cmds.push_back(cmdSubDetail(m, l.subnuvrel));
  return join(std::move(cmds));
}

}  // namespace

std::shared_ptr<composer> newThreadComposer(Model& m, const std::shared_ptr<threadList>& l) {
  auto c = std::make_shared<composer>();
  c->mode = modeThread;
  c->tl = l;
  // `tl` can expire, so a list the stack does not hold is also kept in `carrier`.
  if (!onStack(m, l)) c->carrier = l;
  if (const std::vector<std::string>* vocab = listVocab(*l)) {
    c->vocab = *vocab;
    c->vocabLoaded = true;
  }
  const listScope& at = scopeOf(*l);
  c->district = at.slug;
  c->districtTitle = at.title;
  c->nuvrel = placeKey(at.nuvrel);
  c->subnuvrel = placeKey(at.subnuvrel);
  // Only a place-scoped district gets a place: the list's own first, else the member's home place,
  // else it stays empty.
  if (const districtRow* d = districtOf(m, at.slug); d && d->PlaceScoped) {
    c->place = at.place;
    if (c->place.empty()) {
      if (auto home = homePlace(m)) c->place = home->Path;
    }
    c->placeTrail = placeTrailOf(m, c->place);
  }
  c->order = {fieldTitle, fieldTags, fieldBody, fieldPost};
  c->at = 0;
  // The basic order must be set before syncOrder adjusts it to the model; the limits follow, as in
  // syncComposer.
  c->syncOrder(m);
  c->applyLimits(m);
  return c;
}

term::Cmd compose(Model& m, std::shared_ptr<threadList> l) {
  m.overlay = newThreadComposer(m, l);
  if (!listVocab(*l)) return cmdVocab(m, scopeOf(*l).uid, scopeOf(*l).slug);
  return destinationLoads(m, *l);
}

}  // namespace nuvrel::tui
