#include "tui/home/place_field.hpp"

#include "tui/areas/areas.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/theme.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/pickers.hpp"

namespace nuvrel::tui {

std::optional<clientconfig::HomePlace> homePlace(Model& m) {
  auto h = m.d.Config.HomePlaceFor(m.d.Config.Server);
  if (!h || !clientconfig::OkPlacePath(h->Path)) return std::nullopt;
  return h;
}

bool placeScoped(const composer& c, Model& m) {
  if (c.tl.expired()) return false;
  const districtRow* d = districtOf(m, c.district);
  return d != nullptr && d->PlaceScoped;
}

std::string placePath(const composer& c) {
  return c.hasField(fieldPlace) && clientconfig::OkPlacePath(c.place) ? c.place : std::string();
}

std::string placeLine(const composer& c, Model& m, int width) {
  const Theme& th = modelTheme(m);
  const std::string name = c.placeTrail.empty() ? "no place" : c.placeTrail.back().Title;
  return fieldRow(m, width, c.cur() == fieldPlace, false, "Place", name, c.placeTrail.empty() ? th.Dim : th.Accent);
}

term::Cmd placeKey(composer& c, Model& m, const std::string& key) {
  if (key == "j" || key == "down") c.move(+1);
  else if (key == "k" || key == "up") c.move(-1);
  else if (key == "delete" || key == "backspace") {
    c.place.clear();
    c.placeTrail.clear();
  } else if (key == "enter" || key == "space") {
    notice(m, "Picking a place is not available yet.");  // the place picker comes with the places screens
  }
  return {};
}

}  // namespace nuvrel::tui
