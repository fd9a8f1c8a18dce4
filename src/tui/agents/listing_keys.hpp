// The reader's keys on a marketplace thread: the listing's status, negotiating, and writing to the
// author of the selected post.
#pragma once

#include "term/cmd.hpp"

namespace nuvrel::client {
class NegotiationAPI;
}

namespace nuvrel::tui {

class Model;
class readerState;

// The open thread is a listing whose status the member may set.
bool canSetStatus(Model& m, const readerState& r);
term::Cmd statusKey(Model& m, readerState& r);
term::Cmd negotiateKey(Model& m, readerState& r);
term::Cmd writeToAuthor(Model& m, readerState& r);
// The service client's negotiation operations, or nullptr when it has none.
client::NegotiationAPI* negotiator(const Model& m);
// All of the member's negotiations (from MAIL and the palette), or the notice that the board has none.
term::Cmd openNegotiations(Model& m);

}  // namespace nuvrel::tui
