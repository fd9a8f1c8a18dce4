// The root model's construction, start-up, the watchers after every message and the shutdown: the
// features put together in their fixed order.
#include <algorithm>
#include <utility>

#include "tui/app/wiring.hpp"
#include "tui/core/anim.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/live.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/readstate.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/slide.hpp"
#include "tui/moderation/state.hpp"
#include "tui/people/follow.hpp"
#include "tui/people/invites.hpp"
#include "tui/radio/state.hpp"
#include "tui/reading/reply_held.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/setup/onboard.hpp"
#include "tui/setup/setup.hpp"
#include "tui/setup/signout.hpp"
#include "tui/setup/terms.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/themes.hpp"
#include "tui/writing/here.hpp"

namespace nuvrel::tui {

using namespace std::chrono_literals;

namespace {

bool splashWanted(const Deps& d) {
  const std::string& s = d.Config.UI.Splash;
  return !d.NoSplash && s != "off" && s != "never";
}

}  // namespace

term::Cmd startCmds(Model& m) {
  return join({cmdBoard(m), cmdTaxonomy(m), homeScr(m)->init(m), cmdRail(m), startLive(m), cmdRules(m), cmdMe(m),
               cmdNotices(m), cmdFollowing(m), cmdSubs(m), cmdRadio(m, true), cmdInvites(m)});
}

std::shared_ptr<Model> New(Deps deps) {
  registerFeatures();
  // Every service call hangs off one root, so Shutdown can end the requests still in flight.
  deps.Ctx = (deps.Ctx ? *deps.Ctx : Context::Background()).WithCancel();
  auto m = std::make_shared<Model>(std::move(deps));
  m->rad.emplace();
  m->rad->volume = static_cast<int>(std::clamp<int64_t>(m->d.Config.UI.RadioVolume, 0, 100));
  m->home = newThreadList(*m, listHome, "", "Home");
  if (m->d.Config.UI.Home != "classic") m->panes = newHomePanes(*m, m->home.share());
  m->homeScreen = m->panes ? std::shared_ptr<screen>(m->panes.share()) : m->home.share();
  m->stack.push_back(homeScr(*m));
  if (m->d.Onboard) m->overlay = newOnboard(*m);
  if (splashWanted(m->d)) m->splash.emplace(splashState{.id = 1, .reduce = m->d.Config.UI.ReduceMotion});
  m->lastInput = now(m->d);
  if (m->d.LoginMethod == "v1") m->headerNote = "This server uses the older login method.";
  if (!m->d.Onboard) maybeWelcome(*m);
  themeInit(*m);
  animInit(*m);
  return m;
}

term::Cmd Model::Init() {
  std::vector<term::Cmd> cmds;
  if (splash) {
    for (auto& c : splashCmds(*this)) cmds.push_back(std::move(c));
  }
  if (d.API) {
    cmds.push_back(startCmds(*this));
    cmds.push_back(cmdGPC(*this));
  }
  if (auto f = std::dynamic_pointer_cast<onboard>(overlay.share()); f && f->autoStart) {
    f->autoStart = false;
    cmds.push_back(submit(*f, *this));
  } else if (f) {
    cmds.push_back(lookAhead(*f, *this));
  }
  for (auto& c : themeStartCmds(*this)) cmds.push_back(std::move(c));
  return join(std::move(cmds));
}

term::Cmd Model::Update(const term::Msg& msg) {
  Model& m = *this;
  // A tick moves the animation clock alone: what the watchers look at is as the last message left
  // it, so only the clock is wound again (the band's frames are most of an idle screen's work).
  if (msg.is<animTickMsg>()) return join({update(m, msg), animWatch(m)});
  m.onlyClock = false;
  bool wide = computeGeometry(m).homeWide;
  endSlide(m, msg);
  std::vector<term::Cmd> cmds{update(m, msg)};
  cmds.push_back(slideWatch(m, wide));
  termsWatch(m);
  watchBusy(m);
  noteLastDistrict(m);
  sync(m);
  hoverWatch(m);
  for (auto* watch : {&readWatch, &bannerWatch, &animWatch, &idleWatch, &tempWatch}) cmds.push_back(watch(m));
  return join(std::move(cmds));
}

bool Model::Awaited() {
  const auto* a = ability<awaiter>(&top(*this));
  const bool now = a != nullptr && a->awaiting();
  return std::exchange(awaiting, now) && !now;
}

void Model::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  radioStop(*this);
  flushReadWait(*this, 3s);
  keepRepliesAtEnd(*this, 3s);
  stopLive(*this, 5s);
  signOutAtShutdown(*this);
  d.Ctx->Cancel();
}

}  // namespace nuvrel::tui
