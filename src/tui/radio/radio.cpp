#include "tui/radio/radio.hpp"

#include "tui/core/apicmd.hpp"
#include "radio/radio.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"

namespace nuvrel::tui {

term::Cmd cmdRadio(Model& m, bool quiet) {
  if (dynamic_cast<client::RadioAPI*>(m.d.API.get()) == nullptr) return {};
  return apiCmd<radioMsg>(
      m.d, [](client::API& a, const Context& c) { return dynamic_cast<client::RadioAPI&>(a).Radio(c); },
      {.quiet = quiet});
}

std::pair<term::Cmd, bool> radioUpdate(Model&, const term::Msg& msg) {
  return {{}, msg.is<radioMsg>()};
}

void radioStop(Model& m) {
  if (m.d.Radio) m.d.Radio->Stop();
  if (m.rad) {
    ++m.rad->gen;
    m.rad->playing.clear();
    m.rad->playingURL.clear();
    m.rad->title.clear();
  }
}

term::Cmd radioToggle(Model& m, int k) {
  if (!m.rad || k < 0 || k >= static_cast<int>(m.rad->list.size())) return {};
  if (!m.rad->playingURL.empty() && m.rad->list[static_cast<size_t>(k)].url == m.rad->playingURL) {
    radioStop(m);
    return {};
  }
  notice(m, "Not available yet.");  // the player comes with the radio
  return {};
}

}  // namespace nuvrel::tui
