// The marketplace acknowledgement a write may need before the board takes it.
#pragma once

#include "base/errors.hpp"
#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
class composer;

// The service asked again for the acknowledgement (its text may have changed): shows what it
// asks for. Until the acknowledgement form lands, the composer's error line says it.
term::Cmd askAckChanged(Model& m, composer& c, const Error& err);

}  // namespace nuvrel::tui
