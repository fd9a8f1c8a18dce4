// The write gate: while the interface believes it is offline, a write waits for one probe of the
// board before it is sent, or is refused.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

using writeFunc = std::function<term::Cmd()>;
// Undoes what the caller prepared for the write (a form's busy flag, an optimistic change).
using refusal = std::function<void(Model&)>;

// `what` words the write ("boosting"); `target` names what it acts on ("thread:12"), so that writes
// of one kind to different things each get their own probe.
term::Cmd gateWrite(Model& m, std::string what, std::string target, writeFunc write, std::vector<refusal> refused);

struct probeMsg {
  std::string what;
  std::string target;
  writeFunc write;
  Error err;
  std::vector<refusal> refused;
};

term::Cmd onProbe(Model& m, const probeMsg& msg);

}  // namespace nuvrel::tui
