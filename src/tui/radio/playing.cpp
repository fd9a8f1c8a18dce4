#include "tui/core/model.hpp"
#include "tui/radio/radio.hpp"

namespace nuvrel::tui {

bool radioHasStations(Model& m) { return m.rad && m.rad->stations > 0; }
bool radioPlaying(Model& m) { return m.rad && !m.rad->playing.empty(); }

}  // namespace nuvrel::tui
