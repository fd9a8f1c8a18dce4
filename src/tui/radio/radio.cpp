#include "tui/radio/radio.hpp"

#include "tui/core/apicmd.hpp"
#include "radio/radio.hpp"
#include "tui/core/model.hpp"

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
  }
}

}  // namespace nuvrel::tui
