/*
 * Ties the set-up features to the interface: message handlers, the taker of the board document,
 * keys, palette commands and the frame's parts. registerSetup does this in one call and draws
 * nothing itself; the callbacks it hands over work on the model or drawing context they are given
 * later.
 */
#include "tui/setup/register.hpp"

#include "client/records_board.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/setup/account.hpp"
#include "tui/setup/devices.hpp"
#include "tui/setup/link_device.hpp"
#include "tui/setup/mouse_toggle.hpp"
#include "tui/setup/privacy.hpp"
#include "tui/setup/setup.hpp"
#include "tui/setup/signout.hpp"
#include "tui/setup/temporary.hpp"
#include "tui/setup/terms.hpp"
#include "tui/setup/welcome.hpp"

namespace nuvrel::tui {

namespace {

// Adapts onTempIdle, which needs only the model, to the two-argument form used for handlers.
term::Cmd onTempIdleMsg(Model& m, const tempIdleMsg&) { return onTempIdle(m); }

}  // namespace

std::vector<paletteCmd> deviceCommands(Model&) {
  return {{
      "devices",
      "See the devices signed in to your account, and remove one you no longer use.",
      0,
      {},
      [](Model& m) -> term::Cmd { return goDevices(m); },
  }};
}

void registerSetup() {
  // Messages.
  handle<signOutMsg, onSignOut>();
  handle<tempIdleMsg, onTempIdleMsg>();
  handle<privMsg, onPriv>();
  handle<termsAckMsg, onTermsAck>();
  // The board document.
  registerBoardTaker([](Model& m, const client::BoardInfo& b, bool) -> term::Cmd {
    // Called for a document without terms as well, so that noteBoardTerms can clear a version
    // noted earlier.
    noteBoardTerms(m, b.Terms);
    return {};
  });
  // Keys.
  registerGotoAction("i", [](Model& m) -> term::Cmd {
    openWelcome(m);
    return {};
  });
  registerKeyTaker(keyMouse, [](Model& m, helpCtx) -> std::optional<term::Cmd> {
    // Asks for the opposite of the current setting, so the key never meets setMouse's notices that
    // the mouse is already on or off.
    setMouse(m, !m.d.Config.UI.Mouse);
    return term::Cmd{};
  });
  registerCommands(paletteSection::account, privacyCommands);
  registerCommands(paletteSection::account, hideCloseCommands);
  registerCommands(paletteSection::account, signOutCommands);
  registerDevices();
  registerLinkDevice();
  registerCommands(paletteSection::account, deviceCommands);
  // Frame.
  featureParts& f = featureFrame();
  f.tempHeader = [](const drawCtx& dc) { return tempHeader(dc.m); };
  f.card = welcomeBody;
  f.cardHints = welcomeHints;
  f.cardClick = clickWelcome;
  f.cardWheel = welcomeWheel;
  f.cardHover = hoverWelcome;
}

}  // namespace nuvrel::tui
