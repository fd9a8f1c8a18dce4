// The palette's debate-place switch: "debate place on" and "debate place off".
#include "tui/core/palette.hpp"
#include "tui/staff/brigade.hpp"

namespace nuvrel::tui {

namespace {

// Makes the two palette commands that turn a debate place on or off, differing only in name, note
// and the captured flag. Both look the place up afresh through debatePlaceTarget, once to say
// whether they apply and again inside switchDebatePlace when they run.
paletteCmd switchCommand(std::string name, std::string note, bool on) {
  return {.name = std::move(name),
          .note = std::move(note),
          .applies = [](const Model& m) -> std::string {
            // The string is the reason for refusal, so an empty one means the command can run.
            return debatePlaceTarget(m) ? std::string{}
                                        : "Open a subnuvrel or a nuvrel (its list or a thread in it) first.";
          },
          .run = [on](Model& m) { return switchDebatePlace(m, on); }};
}

}  // namespace

std::vector<paletteCmd> brigadeCommands(Model&) {
  return {switchCommand("debate place on",
                        "Steward or staff: turn on a debate place for this subnuvrel or nuvrel, where arguments about "
                        "the place itself can be moved.",
                        true),
          switchCommand("debate place off",
                        "Steward or staff: turn this place's debate place off (it stays, read-only).", false)};
}

}  // namespace nuvrel::tui
