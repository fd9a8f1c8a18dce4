// The place field of the new-thread form, for threads of place-scoped districts.
#pragma once

#include <optional>
#include <string>

#include "clientconfig/config.hpp"
#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
class composer;

// The member's home place on this server, when its path is a valid place path.
std::optional<clientconfig::HomePlace> homePlace(Model& m);
// The composer has a thread list whose district is place-scoped.
bool placeScoped(const composer& c, Model& m);
// The place the thread is posted at: the chosen one while the form has the field, else empty.
std::string placePath(const composer& c);
// The one-line field: marker, "Place" and the place's name, or "no place".
std::string placeLine(const composer& c, Model& m, int width);
// A key while the field has the focus.
term::Cmd placeKey(composer& c, Model& m, const std::string& key);

}  // namespace nuvrel::tui
