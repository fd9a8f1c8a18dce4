// The breadcrumb trail of whatever has the input, rebuilt from the model on every redraw, and the
// walk back a click on a crumb makes: esc pressed until the crumb's screen is on top again.
#pragma once

#include <functional>
#include <vector>

#include "term/cmd.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/crumbs.hpp"

namespace nuvrel::tui {

class Model;
class screen;

using stopCond = std::function<bool(Model&)>;

// The trail for the header: the overlay's title, the reader's trail or the top screen's.
std::vector<crumb> crumbs(const drawCtx& dc);
// A screen's own trail when it gives one, else its location split at " · ", else its name.
std::vector<crumb> screenCrumbs(const drawCtx& dc, const screen& s);

// The first screen from the bottom of the stack that passes the test.
const screen* stackFind(const Model& m, const std::function<bool(const screen&)>& test);
// The first screen of type S from the bottom of the stack that passes the test.
template <class S>
const screen* stackFindOf(const Model& m, const std::function<bool(const S&)>& test) {
  return stackFind(m, [&](const screen& s) {
    auto* t = dynamic_cast<const S*>(&s);
    return t != nullptr && test(*t);
  });
}

// The click on a crumb: Home walks back home, a target walks back to it, none does nothing.
term::Cmd clickCrumb(Model& m, const crumb& c);
// Presses esc (at most 16 times) until the stop condition holds or a press changes nothing.
term::Cmd backTo(Model& m, const stopCond& stop);
stopCond backToScreen(const screen* target);
bool homeReached(Model& m);
term::Cmd backToHome(Model& m);

}  // namespace nuvrel::tui
