// What a finished send does: the acknowledgement asked once more, failures on the form's own
// error line, or the form closed and what was sent shown.
#pragma once

#include "term/cmd.hpp"
#include "tui/writing/send.hpp"

namespace nuvrel::tui {

class Model;
class composer;

term::Cmd onComposeDone(Model& m, const composeDoneMsg& msg);
// A direct message went: the conversation shown and the mail lists refreshed.
term::Cmd onDMSent(Model& m, composer& c, const composeDoneMsg& msg);

}  // namespace nuvrel::tui
