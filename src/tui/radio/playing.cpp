/*
 * Answers what other screens ask about the radio, namely the station list and what plays, and
 * stops playback on request. The answers are read from the model's radio state, which may not
 * exist yet and then counts as empty.
 */
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/radio/play.hpp"
#include "tui/radio/radio.hpp"
#include "tui/radio/state.hpp"

namespace nuvrel::tui {

bool radioHasStations(const Model& m) { return m.rad && !m.rad->rows.empty(); }

const std::vector<radioRow>& radioStations(Model& m) {
  static const std::vector<radioRow> none;
  return m.rad ? m.rad->rows : none;
}

radioNow radioShown(Model& m) {
  if (!m.rad) return {};
  const radioState& r = *m.rad;
  radioNow out{.playing = r.name, .title = r.title, .known = r.loaded || r.failed};
  // A station that plays but is no longer listed leaves at as -1 while its name is still reported.
  for (size_t i = 0; !r.playURL.empty() && i < r.rows.size(); ++i) {
    if (r.rows[i].URL == r.playURL) {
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
  std::string name = m.rad->name;
  radioStop(m);
  notice(m, "Stopped " + name + ".");
  return {};
}

}  // namespace nuvrel::tui
