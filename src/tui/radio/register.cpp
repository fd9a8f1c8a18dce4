#include "tui/radio/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/switch.hpp"
#include "tui/radio/radio.hpp"

namespace nuvrel::tui {

void registerRadio() {
  // Messages.
  registerClaimer(&radioUpdate);
  registerBeforeQuit(&radioStop);
  // Keys.
  registerGotoOffer("o", [](Model& m) { return radioHasStations(m) || radioPlaying(m); });
  registerGotoOffer("x", radioPlaying);
  registerGotoAction("x", stopRadio);
  registerKeyGate(keyVolumeUp, ctxRadio);
  registerKeyGate(keyVolumeDown, ctxRadio);
  registerKeyGate(keyCopy, ctxRadio);
}

}  // namespace nuvrel::tui
