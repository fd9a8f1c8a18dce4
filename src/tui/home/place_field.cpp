#include "tui/home/place_field.hpp"

#include "tui/areas/areas.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/place_picker.hpp"
#include "tui/home/places.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/pickers.hpp"

namespace nuvrel::tui {

bool placeScoped(const composer& c, Model& m) {
  if (c.mode != modeThread || c.tl.expired()) return false;
  const districtRow* d = districtOf(m, c.district);
  return d != nullptr && d->PlaceScoped;
}

std::string placePath(const composer& c) {
  if (c.mode != modeThread || !c.hasField(fieldPlace) || !okPlacePath(c.place)) return {};
  return c.place;
}

std::string placeName(composer& c, Model& m) {
  if (c.place.empty()) return "no place (shows only under Everywhere)";
  if (c.placeTrail.empty()) c.placeTrail = placeTrailOf(m, c.place);
  return placeShortOf(c.placeTrail);
}

std::string placeLine(composer& c, Model& m, int width) {
  const Theme& th = modelTheme(m);
  return fieldRow(m, width, c.cur() == fieldPlace, false, "Place", placeName(c, m), c.place.empty() ? th.Dim : th.Accent);
}

term::Cmd openPlaceField(composer& c, Model& m) {
  std::shared_ptr<overlay> self = m.overlay.get() == &c ? m.overlay : nullptr;
  auto [p, load] = newPlacePicker(m, c.district, "Place of the new thread", placeParentOf(c.place), true);
  composer* form = &c;
  p->pick = [self, form](Model& mm, const std::string& path, const std::vector<placeCrumb>& trail) -> term::Cmd {
    form->place = path;
    form->placeTrail = trail;
    mm.overlay = self;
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
    c.move(+1);
  } else if (key == "k" || key == "up") {
    c.move(-1);
  } else if (key == "delete" || key == "backspace") {
    c.place.clear();
    c.placeTrail.clear();
  } else if (key == "enter" || key == "space" || key == " ") {
    return openPlaceField(c, m);
  }
  return {};
}

}  // namespace nuvrel::tui
