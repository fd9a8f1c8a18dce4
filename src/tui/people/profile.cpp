#include "tui/people/profile.hpp"

#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/people/follow.hpp"
#include "tui/setup/signout.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view devicesAction = "Devices · d";
constexpr std::string_view signOutAction = "Sign out · o";

// The sign-out confirmation over this card; only with a service client to ask.
term::Cmd signOutFrom(Model& m, const profileOverlay& card) {
  auto self = std::dynamic_pointer_cast<profileOverlay>(m.overlay);
  if (!m.d.API || self.get() != &card) return {};
  openSignOut(m, std::move(self));
  return {};
}

}  // namespace

std::shared_ptr<profileOverlay> newProfileOverlay(std::string key, bool me) {
  auto p = std::make_shared<profileOverlay>();
  p->shown = cleanHandle(key);
  p->key = std::move(key);
  p->me = me;
  return p;
}

std::vector<std::string> profileOverlay::hints() const {
  if (me) return {"f following", "l link device", "d devices", "o sign out", "esc close"};
  return {"esc close"};
}

term::Cmd profileOverlay::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return {};
  std::string name = keyName(*k);
  if (name == "esc" || name == "enter" || name == "p" || name == "q") {
    m.overlay.reset();
    return {};
  }
  if (me && name == "o") return signOutFrom(m, *this);
  return {};
}

lines profileOverlay::view(Model& m, int w, int h) {
  const Theme& th = modelTheme(m);
  devY = outY = -1;
  lines out;
  std::vector<seg> head{styled(shown, th.Primary)};
  if (isMe(m, key)) head.push_back(styled(" (you)", th.Dim));
  out.push_back(row(w, false, head, {}, th.Selected));
  if (me) {
    out.push_back(blank(w));
    devY = static_cast<int>(out.size());
    out.push_back(row(w, false,
                      {styled(std::string(devicesAction), th.Accent),
                       styled("  the computers signed in to your account", th.Dim)},
                      {}, th.Selected));
    outY = static_cast<int>(out.size());
    out.push_back(row(w, false,
                      {styled(std::string(signOutAction), th.Accent),
                       styled("  of this device, and delete its key here", th.Dim)},
                      {}, th.Selected));
  }
  if (h >= 0 && devY >= h) devY = -1;
  if (h >= 0 && outY >= h) outY = -1;
  return fillLines(std::move(out), h);
}

term::Cmd profileOverlay::click(Model& m, int x, int y, int, int) {
  if (!me) return {};
  if (outY > 0 && y == outY && x < widthOf(signOutAction)) return signOutFrom(m, *this);
  return {};
}

term::Cmd openProfileOf(Model& m, const std::string& key) {
  m.overlay = newProfileOverlay(key, isMe(m, key));
  return cmdProfile(m, key);
}

term::Cmd cmdProfile(Model& m, const std::string& key) {
  return apiValueCmd<profileMsg, &profileMsg::p>(
      m.d, [key](client::API& a, const Context& c) { return a.Profile(c, key); }, {.key = key});
}

}  // namespace nuvrel::tui
