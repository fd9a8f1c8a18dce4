#include "tui/core/model.hpp"

#include <algorithm>
#include <utility>

#include "client/records.hpp"
#include "term/program.hpp"
#include "tui/agents/agents.hpp"
#include "tui/app/wiring.hpp"
#include "tui/core/live.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/readstate.hpp"
#include "tui/core/stack.hpp"
#include "tui/versions/self_update.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/people/mail.hpp"
#include "tui/people/people.hpp"
#include "tui/problems/problems.hpp"
#include "tui/radio/radio.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/setup/setup.hpp"
#include "tui/setup/signout.hpp"
#include "tui/themes/themes.hpp"

namespace nuvrel::tui {

using namespace std::chrono_literals;

Time now(const Deps& d) { return d.Now ? d.Now() : Clock::now(); }

Context ctx(const Deps& d) { return d.Ctx ? *d.Ctx : Context::Background(); }

Model::Model(Deps deps) : d(std::move(deps)), unread(Box<client::UnreadCounts>::make()) {}

Model::~Model() = default;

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
  if (m->d.Config.UI.Home != "classic") m->hp = newHomePanes(*m, m->home);
  m->stack = {homeScr(*m)};
  if (m->d.Onboard) m->overlay = newOnboard(*m);
  if (splashWanted(m->d)) m->splash.emplace(splashState{.id = 1, .reduce = m->d.Config.UI.ReduceMotion});
  m->lastInput = now(m->d);
  if (m->d.LoginMethod == "v1") m->headerNote = "This server uses the older login method.";
  if (!m->d.Onboard) maybeWelcome(*m);
  themeInit(*m);
  animInit(*m);
  registerMail();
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
  if (auto f = std::dynamic_pointer_cast<onboard>(overlay); f && f->autoStart) {
    f->autoStart = false;
    cmds.push_back(submit(*f, *this));
  }
  for (auto& c : themeStartCmds(*this)) cmds.push_back(std::move(c));
  return join(std::move(cmds));
}

term::View Model::View() { return frame(*this); }

void Model::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  radioStop(*this);
  flushReadWait(*this, 3s);
  stopLive(*this, 5s);
  signOutAtShutdown(*this);
  d.Ctx->Cancel();
}

std::pair<bool, bool> Model::SignedOut() { return {signedOut, signedOut && signedOutLocal}; }

std::string Model::SignOutError() { return signOutErr; }

int64_t uid(Model& m) { return ++m.nextUID; }

term::Cmd tick(Model& m, std::chrono::steady_clock::duration d, term::TickFunc fn) {
  if (m.d.Tick) return m.d.Tick(d, std::move(fn));
  return term::Tick(d, std::move(fn));
}

std::chrono::nanoseconds requestTimeout(const Model& m) {
  std::chrono::nanoseconds t = m.d.Config.Net.Timeout;
  return t > std::chrono::nanoseconds(0) ? t : std::chrono::nanoseconds(10s);
}

}  // namespace nuvrel::tui
