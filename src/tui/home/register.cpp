/*
 * Connects the home screens to the shared dispatch of the interface. One function ties message
 * types to their handlers, screen classes to their key contexts, and the frame's hooks to the
 * functions that lay out and draw the rail and the slide.
 */
#include "tui/home/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/core/writes.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/info_rail.hpp"
#include "tui/home/places.hpp"
#include "tui/home/slide.hpp"

namespace nuvrel::tui {

namespace {

// Unpacks the message, as onSlideTick takes only the generation.
term::Cmd onSlideTickMsg(Model& m, const slideTickMsg& msg) { return onSlideTick(m, msg.gen); }

}  // namespace

void registerHome() {
  // Messages.
  handle<subsMsg, onSubs>();
  // Keyed refreshes and message handlers.
  registerRefreshKey(
      "subs", [](Model& m, std::string_view) { return refresh(m, "subs", false, [&m](bool) { return freshSubs(m); }); });
  handle<subMsg, onSub>();
  handle<placesMsg, onPlaces>();
  // Each tick asks for the next one, so without this handler a slide would stay at its first
  // frame.
  handle<slideTickMsg, onSlideTickMsg>();
  // Keys.
  registerContext(typeid(browse), ctxBrowse);
  registerContext(typeid(placeList), ctxPlaces);
  registerGotoAction("b", goBrowse);
  // tab and the feed keys belong to the home panes; the classic home has neither.
  auto panes = [](const Model& m) { return m.panes != nullptr; };
  registerKeyGate(keyTab, ctxHome, panes);
  registerKeyGate(keyFeed, ctxHome, panes);
  // Frame.
  featureFrame().railShown = [](const drawCtx& dc) { return infoVisible(dc.m); };
  // The hooks are assigned, not added: a later assignment replaces the one made here.
  featureFrame().rail = infoPane;
  featureFrame().railClick = clickInfo;
  featureFrame().slideGeometry = slideGeometry;
  featureFrame().slideBlocks = slideBlocks;
}

}  // namespace nuvrel::tui
