// The screen stack, the reader pane, the focus and the overlay slot. A call that may drop what it
// is made on (an overlay replaces itself, a back key pops its screen, a reader key opens another
// thread) goes through a copy of the owner held for the call: `if (auto o = m.overlay.share()) return
// o->update(m, msg);`, and for the reader `m.reader.hold()->key(m, id)`.
#pragma once

#include <memory>
#include <string>

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
class screen;
class overlay;

// The last screen on the stack; a call on it that may pop it holds m.stack.back() instead.
screen& top(Model& m);
const screen& top(const Model& m);
// The home panes when they exist, else the home thread list.
std::shared_ptr<screen> homeScr(Model& m);
// No overlay and the home screen alone on the stack.
bool atHome(Model& m);
// The reader pane is open and has the focus.
bool readerHasKeys(const Model& m);
// The overlay is the set-up form.
bool onboarding(const Model& m);
// Closes o when it is the open overlay. What it returns keeps o alive until the caller's call ends:
// closing may drop o's last owner while one of o's own functions still runs.
[[nodiscard]] std::shared_ptr<overlay> closeOverlay(Model& m, const overlay* o);
// Closes the reader pane; the list has the keys.
void closeReader(Model& m);

// Stacks the screen (the overlay stays), closes the reader; the screen's first load.
term::Cmd push(Model& m, std::shared_ptr<screen> s);
// Drops the top screen and refreshes the one uncovered when it needs it.
term::Cmd pop(Model& m);
term::Cmd goHome(Model& m);
// [home, s], the reader and the overlay closed; the screen's first load.
term::Cmd goTo(Model& m, std::shared_ptr<screen> s);

// What has the member's attention, for bug reports.
std::string ScreenName(Model& m);
// Typed letters go into a text field.
bool textFocus(const Model& m);
// The "q" action: the quit question at home, else the back action.
term::Cmd quitOrBack(Model& m);
// Ends the interface loop: what registered to stop first stops (the radio); shutdown ends the rest.
term::Cmd quit(Model& m);
// Registers what quit stops before the loop ends, in the order registered.
void registerBeforeQuit(void (*fn)(Model&));

}  // namespace nuvrel::tui
