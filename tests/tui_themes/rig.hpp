// The model the themes overlays are tested on.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "term/cmd.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

// No splash and no welcome card, the house theme, timers dropped; its theme folder is themeDir.
inline std::shared_ptr<Model> themesModel(const std::string& themeDir, const std::function<void(Deps&)>& tune = {}) {
  Deps d;
  d.NoSplash = true;
  d.NoWelcome = true;
  d.ThemeDir = themeDir;
  d.Theme = std::make_shared<const Theme>(Build(1, {}, "house", nullptr, nullptr).first);
  d.Tick = [](auto, auto) { return term::Cmd{}; };
  if (tune) tune(d);
  return New(std::move(d));
}

}  // namespace nuvrel::tui
