// The command palette: every command by name, filtered as the member types, run on enter. The
// commands are the base list and what each registered provider offers when the palette opens.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/cmd.hpp"
#include "term/key.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::tui {

class Model;

struct paletteCmd {
  std::string name{};  // lower case, single blanks
  std::string note{};
  int key = 0;  // a keyID, 0 for none
  std::function<std::string(const Model&)> applies{};  // why it cannot run now; empty: it can
  std::function<term::Cmd(Model&)> run{};        // none: press the binding of key
};

using commandProvider = std::function<std::vector<paletteCmd>(Model&)>;

// Where a provider's commands stand after the base list: the sections in this order, and within
// one the providers in the order they were registered.
enum class paletteSection : int { areas, people, moderation, account, update };

// Adds a provider; called at start, before the interface runs.
void registerCommands(paletteSection section, commandProvider p);

// Commands made from the typed text itself ("s/<slug>"), offered first; and commands found for the
// typed text (a search as the member types), offered with the matches inside a name. At start.
using typedCommand = std::optional<paletteCmd> (*)(std::string_view text);
using foundCommands = std::vector<paletteCmd> (*)(const Model& m, std::string_view text);
void registerTypedCommands(typedCommand typed, foundCommands found);
// Runs whenever the palette's input changes while it is the overlay: a search that fills what
// foundCommands offers later; and with an empty input as the palette closes, so that it drops what
// it waits for. At start.
using inputSearch = term::Cmd (*)(Model& m, std::string_view input);
void registerInputSearch(inputSearch s);

class palette : public overlay, public textFocuser, public overlayWheeler, public overlayClicker, public areaHoverer {
 public:
  std::string title() const override { return "Commands"; }
  std::vector<std::string> hints() const override { return {"enter run", "esc cancel", "↑↓ choose", "tab complete"}; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  bool textFocus() const override { return true; }
  // The mouse: a click on a match runs it; the wheel moves one match.
  int wheelStep() const override { return 1; }
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  std::optional<tui::hoverArea> hoverArea(Model& m, int x, int y, int width, int height) override;

  // The commands that match the input, best first.
  std::vector<paletteCmd> matches(const Model& m) const;
  // What a body of w x h cells shows: the matches, the selected one's note whole at the foot (the
  // list gives up its rows to it), the rows left for the list, the selection and the window's first
  // row moved to keep it in sight.
  struct shownRows {
    std::vector<paletteCmd> found;
    lines note;
    int cursor = 0, fit = 1, offset = 0;
  };
  shownRows shown(const Model& m, int w, int h) const;
  // Appends typed or pasted text; a text that would pass 60 characters is refused whole.
  void addText(std::string_view text);
  // The searches the input asks for, when it changed since `was` and this is the overlay.
  term::Cmd searched(Model& m, const std::string& was) const;
  // Takes this palette out of the overlay slot, its waiting searches dropped.
  term::Cmd close(Model& m);

  std::string input{};
  int cursor = 0;
  int offset = 0;  // the window's first row, as the last key left it
  std::vector<paletteCmd> cmds{};
};

// The base commands, then every provider's, for the model as it is now.
std::shared_ptr<palette> newPalette(Model& m);
// Why the command cannot run now, or nothing.
std::string cmdRefusal(const paletteCmd& c, const Model& m);
// Runs the command: its own run, else the press of its binding.
term::Cmd doCmd(const paletteCmd& c, Model& m);
// The press a binding's first key makes: that character when it is one, else an empty press.
term::Key keyMsgFor(const binding& b);
// The typed characters occur in the name in order.
bool scattered(std::string_view name, std::string_view typed);
// Lower case, runs of white space as one blank, none at the ends.
std::string normalise(std::string_view text);

}  // namespace nuvrel::tui
