#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/radio/radio.hpp"

namespace nuvrel::tui {

bool radioHasStations(Model& m) { return m.rad && !m.rad->list.empty(); }
bool radioPlaying(Model& m) { return m.rad && !m.rad->playing.empty(); }

term::Cmd stopRadio(Model& m) {
  if (!radioPlaying(m)) {
    notice(m, "The radio is not playing.");
    return {};
  }
  std::string name = m.rad->playing;
  radioStop(m);
  notice(m, "Stopped " + name + ".");
  return {};
}

}  // namespace nuvrel::tui
