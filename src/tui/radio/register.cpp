/*
 * Plugs the radio into the rest of the interface by handing over callbacks; nothing is loaded or
 * played while registering. Messages, screen, keys, palette commands and header each get their own
 * hooks, and these read the Model passed to them instead of holding state. Stopping from the
 * palette goes through the same "x" goto as the key, so both take one path.
 */
#include "tui/radio/register.hpp"

#include <memory>
#include <typeinfo>

#include "tui/core/header_radio.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/palette_cmds.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/switch.hpp"
#include "tui/radio/note.hpp"
#include "tui/radio/radio.hpp"
#include "tui/radio/screen.hpp"

namespace nuvrel::tui {

namespace {

// For "stop radio", an empty string from applies means the command can run; other text is the
// reason it cannot.
std::vector<paletteCmd> radioCommands(Model&) {
  return {
      gotoCmd("radio", "Open the board's radio stations.", "o"),
      paletteCmd{
          .name = "stop radio",
          .note = "Stop the radio.",
          .applies = [](const Model& m) { return radioPlaying(m) ? std::string() : "The radio is not playing."; },
          .run = [](Model& m) { return runGoto(m, "x"); }},
  };
}

}  // namespace

void registerRadio() {
  // Messages.
  registerClaimer(&radioUpdate);
  registerBeforeQuit(&radioStop);
  // Screens.
  registerGotoScreen("o", [](Model&) -> std::shared_ptr<screen> { return std::make_shared<radioScreen>(); });
  registerContext(typeid(radioScreen), ctxRadio);
  // Keys.
  registerGotoOffer("o", [](const Model& m) { return radioHasStations(m) || radioPlaying(m); });
  registerGotoOffer("x", [](const Model& m) { return radioPlaying(m); });
  registerGotoAction("x", stopRadio);
  registerKeyGate(keyVolumeUp, ctxRadio);
  registerKeyGate(keyVolumeDown, ctxRadio);
  registerKeyGate(keyCopy, ctxRadio);
  registerCommands(paletteSection::account, radioCommands);
  // Header.
  headerRadioParts& h = headerRadio();
  // The parts are set through the reference headerRadio() returns; filling a copy would leave the
  // header without a radio.
  h.playing = [](const drawCtx& dc) { return radioPlaying(dc.m); };
  h.segs = [](const drawCtx& dc, int room, bool hovered) { return radioHeaderSegs(dc.m, room, hovered); };
  h.click = radioClick;
}

}  // namespace nuvrel::tui
