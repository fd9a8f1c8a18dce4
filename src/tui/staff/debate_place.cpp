// Turning a place's debate place on or off: the form, from the debate chooser or the palette.
#include "client/api.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/writes.hpp"
#include "tui/areas/areas.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"
#include "tui/staff/brigade.hpp"

namespace nuvrel::tui {

using enum sysopStep;

// Turns a debate place on or off through one form with two ways in. The palette comes through
// switchDebatePlace, which finds the place on screen and opens the form from within gateWrite; the
// chooser calls debatePlaceForm directly with a place it has already found. The Enabled flag in
// the input has to be set before the form is built, since it picks the closing message as well as
// what is sent.
term::Cmd switchDebatePlace(Model& m, bool on) {
  auto target = debatePlaceTarget(m);
  if (!target) return {};
  client::DebatePlaceInput in = target->in;
  in.Enabled = on;
  std::string question = debateSwitchQuestion(target->label, on);
  return gateWrite(
      m, "changing a debate place", "debate-place",
      [in, question](Model& mm) -> term::Cmd {
        mm.overlay = debatePlaceForm(question, in);
        return {};
      },
      {});
}

std::string debateSwitchQuestion(const std::string& label, bool on) {
  if (on) {
    return "Turn on a debate place for " + label + "? It is a subnuvrel beside it, with no steward, for arguments about " +
           label + " itself. It is logged.";
  }
  return "Turn off the debate place of " + label +
         "? Its threads stay readable; nothing more can be posted or moved there. It is logged.";
}

std::shared_ptr<sysopForm> debatePlaceForm(std::string question, client::DebatePlaceInput in) {
  auto f = newSysopForm("Debate place", {stepNote, stepConfirm});
  f->screen = "DEBATE";
  f->ask = [q = std::move(question)](const sysopInput&) { return q + " y/n"; };
  f->run = [in](client::API& api, const Context& c, const sysopInput& chosen) {
    // The captured input is const inside this closure, so the note goes into a copy.
    client::DebatePlaceInput sent = in;
    sent.Note = chosen.note;
    return writeErr(api.SetDebatePlace(c, sent));
  };
  f->done = in.Enabled ? "Debate place turned on." : "Debate place turned off.";
  f->after = [sub = in.Subnuvrel](Model& m) {
    std::vector<term::Cmd> out;
    if (m.reader && !readerConv(*m.reader)) out.push_back(cmdRefreshThread(m, readerHead(*m.reader).ID));
    // The subnuvrel is empty when the target is a whole nuvrel, and then there is no subnuvrel
    // detail to reload.
    if (!sub.empty()) out.push_back(cmdSubDetail(m, sub));
    out.push_back(refreshModLogIfOpen(m));
    return join(std::move(out));
  };
  return f;
}

}  // namespace nuvrel::tui
