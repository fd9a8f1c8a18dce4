// Clipboard copies: every copy takes both roads, the system clipboard tool and the terminal's own
// clipboard sequence (OSC 52), and tells the caller whether it may say "copied".
#pragma once

#include <string>
#include <string_view>

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
struct Deps;

struct copyResult {
  term::Cmd cmd;  // writes the OSC 52 sequence; the caller must return it
  bool copied = false;
};

copyResult copyText(Model& m, std::string_view text);
// Terminals known to honour OSC 52.
bool osc52Known(const Deps& d);
// The modifier that lets the terminal select text while the mouse is reported.
std::string selectModifier(const Model& m);
// What a caller says when copied is false, naming what was copied ("the link (host)") when the
// screen is wide enough: the longest wording that fits its width, so the advice on selecting the
// text by hand is never cut off.
std::string copyMaybeText(Model& m, std::string_view what = "");

}  // namespace nuvrel::tui
