// The loaded levels of place-scoped districts with their per-nuvrel counts; the directory's name
// styles and quiet rule come with them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "base/errors.hpp"
#include "client/records.hpp"
#include "term/cmd.hpp"
#include "term/style.hpp"
#include "tui/home/browse.hpp"
#include "tui/home/rail_colours.hpp"

namespace nuvrel::tui {

class Model;

// The threads of one nuvrel within a place.
struct placeCount {
  int64_t threads = 0;
  int64_t last = 0;  // Unix ms; 0 when never active
};
// One level of a place tree; the empty nuvrel key holds the threads in no nuvrel.
struct placeLoad {
  int64_t total = 0;
  int64_t last = 0;
  std::map<std::string, placeCount> nuvrels{};
  bool loaded = false, loading = false;
};
struct placesMsg {
  std::string district{}, place{};
  client::PlaceList list{};
  Error err{};
};

std::string placeKey(const std::string& district, const std::string& place);
// The level's entry, made when missing.
placeLoad& placeLevel(Model& m, const std::string& district, const std::string& place);
// The level once loaded, else nullptr.
const placeLoad* placeLoaded(Model& m, const std::string& district, const std::string& place);
// Loads one level; none without an API.
term::Cmd cmdPlaces(Model& m, const std::string& district, const std::string& place);
term::Cmd onPlaces(Model& m, const placesMsg& msg);

}  // namespace nuvrel::tui
