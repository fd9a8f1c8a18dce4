// The theme timers, the splash, animation and screensaver as the wiring and other features call
// them; their state is in state.hpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "term/cmd.hpp"
#include "term/msg.hpp"
#include "tui/core/anim.hpp"

namespace nuvrel::term {
class Model;
}

namespace nuvrel::tui {

class Model;
class Theme;

// The stand-alone screensaver (nuvrel -screensaver), a program of its own: no server, no configuration.
std::shared_ptr<term::Model> NewScreensaver(std::string_view name, std::int64_t fieldSeconds, const Theme& theme);

struct splashTickMsg {
  int64_t id = 0;
};
struct idleMsg {};

// The board's name, else the home name, else the configured server's host, as the splash shows it.
std::string splashName(const Model& m);
// The splash's first tick; none with reduced motion.
std::vector<term::Cmd> splashCmds(Model& m);
term::Cmd onSplash(Model& m, const splashTickMsg& t);
// One frame of the animations and the screensaver.
void onAnimTick(Model& m, const animTickMsg& t);
void themeInit(Model& m);
// Warns once when ui.animation names none the client knows.
void animInit(Model& m);
std::vector<term::Cmd> themeStartCmds(Model& m);
// Claims the terminal's colour answers and the theme timers.
std::pair<term::Cmd, bool> onThemeMsg(Model& m, const term::Msg& msg);
term::Cmd themeOnFocus(Model& m);
// The chosen theme: the session's, else ui.theme, else "terminal" by ui.palette, else "house".
std::string themeName(const Model& m);
// Chooses a theme for this run and says so; the terminal query and the Omarchy watch it needs.
term::Cmd setTheme(Model& m, std::string_view name);
// Opens the THEMES overlay, and the THEME PREVIEW overlay of one theme.
void openThemes(Model& m);
void openThemePreview(Model& m, std::string_view name);
term::Cmd idleWatch(Model& m);
void onIdle(Model& m);
// Drops the splash; a welcome card waiting for it opens.
void endSplash(Model& m);

}  // namespace nuvrel::tui
