// What the directory's lists share: the zone-tinted name styles, the quiet rule and the loaded
// levels of place-scoped districts with their per-nuvrel counts.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "base/errors.hpp"
#include "client/records.hpp"
#include "term/cmd.hpp"
#include "term/style.hpp"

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

// The base style tinted with the district's zone colour: bold at depth 0, paler with depth. Dimmed
// names below the top, unlisted districts and colourless themes keep the base style.
term::Style railNameOf(Model& m, const std::string& district, int depth, bool dimmed, const term::Style& base);
// No activity, or none for longer than ui.quiet_after.
bool quiet(Model& m, int64_t last);

}  // namespace nuvrel::tui
