#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/radio/radio.hpp"
#include "tui/radio/state.hpp"

namespace nuvrel::tui {

bool radioHasStations(Model& m) { return m.rad && !m.rad->list.empty(); }
bool radioPlaying(Model& m) { return m.rad && !m.rad->playing.empty(); }

const std::vector<radioRow>& radioStations(Model& m) {
  static const std::vector<radioRow> none;
  return m.rad ? m.rad->list : none;
}

radioNow radioShown(Model& m) {
  if (!m.rad) return {};
  const radioState& r = *m.rad;
  radioNow out{.playing = r.playing, .title = r.title, .known = r.listLoaded || r.listFailed};
  for (size_t i = 0; !r.playing.empty() && i < r.list.size(); ++i) {
    if (r.list[i].URL == r.playingURL) {
      out.at = static_cast<int>(i);
      break;
    }
  }
  return out;
}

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
