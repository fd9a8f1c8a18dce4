// The marketplace acknowledgement a write may need before the board takes it.
#pragma once

#include <string>

#include "base/errors.hpp"
#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
class composer;

// The acknowledgement a send needs: "listing" for a new thread to a marketplace, "reply" for a
// reply in a marketplace thread or a new message about one; empty for none.
std::string ackKindFor(const composer& c, Model& m);
// Asks the member to accept the marketplace terms before the composer sends. Until the
// acknowledgement form lands, the composer's error line says what is needed and nothing is sent.
term::Cmd askAck(Model& m, composer& c, const std::string& kind);

// The service asked again for the acknowledgement (its text may have changed): shows what it
// asks for. Until the acknowledgement form lands, the composer's error line says it.
term::Cmd askAckChanged(Model& m, composer& c, const Error& err);

}  // namespace nuvrel::tui
