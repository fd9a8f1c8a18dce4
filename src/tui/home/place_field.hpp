// The place field of the new-thread form, for threads of place-scoped districts.
#pragma once

#include <string>

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
class composer;

// A new thread opened on a thread list of a place-scoped district.
bool placeScoped(const composer& c, Model& m);
// The place the thread is posted at: the chosen valid one while the form has the field, else empty.
std::string placePath(const composer& c);
// "no place (shows only under Everywhere)", or the place's short name.
std::string placeName(composer& c, Model& m);
// The one-line field: marker, "Place" and the place's name.
std::string placeLine(composer& c, Model& m, int width);
// Puts the place picker in the composer's overlay slot, at the level above the place.
term::Cmd openPlaceField(composer& c, Model& m);
// A key while the field has the focus.
term::Cmd placeKey(composer& c, Model& m, const std::string& key);

}  // namespace nuvrel::tui
