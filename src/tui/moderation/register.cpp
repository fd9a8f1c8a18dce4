/*
 * Connects the moderation code to the rest of the interface by filling its registries. Messages
 * are tied to handlers, letters to screens, and screens to the key contexts that their hints use.
 * Calling registerModeration() opens no screen; the screen factories and callbacks stored here do
 * their work when invoked later. The frame hooks are plain assignments, so a later assignment to
 * the same hook would replace them.
 */
#include "tui/core/draw_ctx.hpp"
#include "tui/moderation/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/live.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/moderation/commands.hpp"
#include "tui/moderation/mutes.hpp"
#include "tui/moderation/screens.hpp"
#include "tui/moderation/state.hpp"

namespace nuvrel::tui {

void registerModeration() {
  // Messages.
  handle<rulesMsg, onRules>();
  handle<noticesMsg, onNotices>();
  handle<meMsg, onMe>();
  handle<bannerTimerMsg, onBannerTimer>();
  handle<jumpMsg, onJump>();
  // Nothing needs doing once notices are marked seen, so the result is taken and dropped.
  handle<noticesSeenDoneMsg, [](Model&, const noticesSeenDoneMsg&) {}>();
  handle<reportDoneMsg, onReportDone>();
  // Screens.
  registerGotoScreen("n", [](Model&) -> std::shared_ptr<screen> { return std::make_shared<noticesScreen>(); });
  registerGotoScreen("r", [](Model&) -> std::shared_ptr<screen> { return std::make_shared<rulesScreen>(); });
  registerGotoScreen("l", [](Model&) -> std::shared_ptr<screen> { return std::make_shared<modLogScreen>(); });
  registerContext(typeid(noticesScreen), ctxNotices);
  registerContext(typeid(rulesScreen), ctxRules);
  registerContext(typeid(modLogScreen), ctxModLog);
  registerModEvents(onModEvent);
  registerMutes();
  registerBeforeQuit(stopBanner);
  // Keyed refreshes.
  registerRefreshKey("notices", [](Model& m, std::string_view) { return refreshNoticesNow(m); });
  registerRefreshKey("modlog", [](Model& m, std::string_view) { return refreshModLog(m); });
  // Keys.
  registerGotoOffer("s", isSysop);
  // An empty result lets a sysop through. Anyone else gets the message, and cmdMe() is returned as
  // the command to run instead.
  registerGotoGate("s", [](Model& m) -> std::optional<term::Cmd> {
    if (isSysop(m)) return std::nullopt;
    notice(m, "Not available.");
    return cmdMe(m);
  });
  registerKeyGate(keyAct, ctxSysop);
  registerKeyGate(keyTab, ctxSysop);
  registerCommands(paletteSection::moderation, phase5Commands);
  // Status.
  registerFailLine(modErrLine);
  // Frame.
  featureParts& f = featureFrame();
  f.warnBanner = modBannerLine;
  f.noticeUnseen = [](const drawCtx& dc) { return noticeUnseen(dc.m); };
}

}  // namespace nuvrel::tui
