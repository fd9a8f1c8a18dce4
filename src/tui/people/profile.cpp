#include "tui/people/profile.hpp"

#include <algorithm>

#include "term/messages.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

term::Cmd profileOverlay::update(Model& m, const term::Msg& msg) {
  if (const auto* p = msg.as<profileMsg>(); p && p->key == key) {
    if (p->err) failed = !loaded;
    else loaded = p->p;
    return {};
  }
  if (const auto* k = msg.as<term::KeyPressMsg>()) {
    std::string n = keyName(*k);
    if ((n == "esc" || n == "q") && m.overlay.get() == this) m.overlay.reset();
  }
  return {};
}

lines profileOverlay::view(Model& m, int width, int height) {
  const Theme& th = modelTheme(m);
  lines out{textLine(width, "@" + shown, th.Primary)};
  if (loaded) {
    out.push_back(textLine(width, cleanTitle(loaded->Bio), th.Text));
  } else {
    out.push_back(textLine(width, failed ? "Could not load the profile." : "Loading…", th.Dim));
  }
  return fillLines(std::move(out), height);
}

term::Cmd cmdProfile(Model& m, const std::string& key) {
  return apiValueCmd<profileMsg, &profileMsg::p>(
      m.d, [key](client::API& a, const Context& c) { return a.Profile(c, key); }, {.key = key, .fresh = true});
}

}  // namespace nuvrel::tui
