// The theme in use: building a named theme, putting it in place, the terminal's colour answers and
// the Omarchy watch. Interface thread; the state is the model's thm (state.hpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "term/cmd.hpp"
#include "tui/core/palette.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

class Model;
struct themeState;

// The 150 ms answer wait of query number gen ended.
struct termQueryDoneMsg {
  int64_t gen = 0;
};
// The Omarchy signature read when the 2 s poll fired.
struct omarchyPollMsg {
  std::string sig;
};

// A named theme as built, without touching the model.
struct resolvedTheme {
  Theme th;
  Report rep;
  std::vector<std::string> warn;
  std::string name;  // what it resolved to: the loaded name, "omarchy", "house" or "terminal"
  std::string note;  // the Omarchy or load-failure note, or empty
};

// The model's theme state, made on first use.
themeState& thm(Model& m);
// The model's theme state for a reader: a fresh one's while none is made.
const themeState& thm(const Model& m);
// Colour is on: the start-up theme is coloured.
bool colourOn(const Model& m);
inline constexpr std::string_view kColourOff = "Colour is off (NO_COLOR), so themes do not apply.";

resolvedTheme resolveTheme(Model& m, std::string_view name);
// Builds and puts in place the chosen theme; its theme line, possibly empty.
std::string applyTheme(Model& m);
// Puts a built theme in place: the generation grows, the painted caches are dropped.
void putTheme(Model& m, Theme th, std::string cur, Report rep, std::vector<std::string> warn);
// applyTheme, its line shown: in the THEMES overlay while it is open, else as a notice.
void recolour(Model& m);
std::string themeLine(std::string_view name, const std::vector<std::string>& failed, std::string_view bg,
                      std::string_view note, const std::vector<std::string>& warnings);

term::Cmd termQuery(Model& m);
term::Cmd omarchyWatch(Model& m);
// termQuery and omarchyWatch together.
term::Cmd themeFollowCmds(Model& m);
void termAnswered(Model& m);
void recolourTerm(Model& m);
bool sameTerm(const TermColors& a, const TermColors& b);
// The answered colours, when any arrived.
std::optional<TermColors> termColors(Model& m);
std::vector<std::string> themeList(Model& m);

// The palette's theme commands.
std::vector<paletteCmd> themeCommands(Model& m);

// The THEMES overlay takes the lines recolour makes while it is open.
bool themesLine(Model& m, std::string line);

}  // namespace nuvrel::tui
