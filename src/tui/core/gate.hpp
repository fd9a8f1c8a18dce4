// The write gate: while the interface believes it is offline, a write waits for one probe of the
// board before it is sent, or is refused.
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

// Builds the write on the interface thread, at once or when the probe answers. Meanwhile it rides in
// the probe's worker closure uncalled, so it holds values: the model it needs is given to it.
class writeFunc {
 public:
  writeFunc() = default;
  template <std::invocable<Model&> F>
  writeFunc(F f) : f_(std::move(f)) {}  // NOLINT(google-explicit-constructor)
  // A write that needs nothing of the model.
  template <std::invocable F>
  writeFunc(F f) : f_([f = std::move(f)](Model&) mutable { return f(); }) {}  // NOLINT(google-explicit-constructor)

  term::Cmd operator()(Model& m) const { return f_(m); }

 private:
  std::function<term::Cmd(Model&)> f_;
};

// Undoes what the caller prepared for the write (a form's busy flag, an optimistic change).
using refusal = std::function<void(Model&)>;

// `what` words the write ("boosting"); `target` names what it acts on ("thread:12"), so that writes
// of one kind to different things each get their own probe.
term::Cmd gateWrite(Model& m, std::string what, std::string target, writeFunc write, std::vector<refusal> refused);

struct probeMsg {
  std::string what{};
  std::string target{};
  writeFunc write{};
  Error err{};
  std::vector<refusal> refused{};
};

term::Cmd onProbe(Model& m, const probeMsg& msg);

}  // namespace nuvrel::tui
