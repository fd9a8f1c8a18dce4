#include "tui/home/home.hpp"

#include "tui/areas/areas.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/place_picker.hpp"
#include "tui/home/places.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

bool placeScoped(const composer& c, const Model& m) {
  if (modeOf(c) != modeThread || !fromList(c)) return false;
  const districtRow* d = districtOf(m, composerDistrict(c));
  return d != nullptr && d->PlaceScoped;
}

std::string placePath(const composer& c) {
  if (modeOf(c) != modeThread || !formHas(c, fieldPlace) || !okPlacePath(composerPlace(c))) return {};
  return composerPlace(c);
}

std::string placeName(const composer& c, const Model& m) {
  const std::string& place = composerPlace(c);
  if (place.empty()) return "no place (shows only under Everywhere)";
  // A place set without its crumbs (a draft's) is named from the place levels as they now stand.
  if (composerPlaceTrail(c).empty()) return placeShortOf(placeTrailOf(m, place));
  return placeShortOf(composerPlaceTrail(c));
}

styledLine placeLine(const composer& c, const Model& m, int width) {
  const Theme& th = modelTheme(m);
  return fieldRow(m, width, focusedField(c) == fieldPlace, false, "Place", placeName(c, m),
                  composerPlace(c).empty() ? th.Dim : th.Accent, 1);
}

term::Cmd openPlaceField(composer& c, Model& m) {
  std::shared_ptr<overlay> self = m.overlay.get() == &composerOverlay(c) ? m.overlay.share() : nullptr;
  auto [p, load] =
      newPlacePicker(m, composerDistrict(c), "Place of the new thread", placeParentOf(composerPlace(c)), true);
  // The form is the overlay the picker stands in for, or else found again by its id when the pick
  // comes: never by an address kept meanwhile.
  const formID form = composerOverlay(c).id();
  p->pick = [self, form](Model& mm, const std::string& path, const std::vector<placeCrumb>& trail) -> term::Cmd {
    std::shared_ptr<overlay> held = self ? self : findForm(mm, form);
    if (composer* f = asComposer(held.get())) setComposerPlace(*f, path, trail);
    mm.overlay = self;  // last: it may drop the picker, and this function with it
    return {};
  };
  p->cancel = [self](Model& mm) -> term::Cmd {
    mm.overlay = self;
    return {};
  };
  m.overlay = p;
  return load;
}

term::Cmd placeKey(composer& c, Model& m, const std::string& key) {
  if (key == "j" || key == "down") {
    moveField(c, +1);
  } else if (key == "k" || key == "up") {
    moveField(c, -1);
  } else if (key == "delete" || key == "backspace") {
    setComposerPlace(c, {}, {});
  } else if (key == "enter" || key == "space" || key == " ") {
    return openPlaceField(c, m);
  }
  return {};
}

}  // namespace nuvrel::tui
