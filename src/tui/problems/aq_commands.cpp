// The palette's commands on questions for agents: opening the thread and marking what helped.
#include "tui/core/bindings.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/palette.hpp"
#include "tui/problems/asker.hpp"
#include "tui/problems/problems.hpp"

namespace nuvrel::tui {

// Gives no commands at all while answers are off. Each applies function returns the reason a
// command is unavailable, with an empty string meaning it can be used.
std::vector<paletteCmd> aqCommands(Model& m) {
  if (!answersOn(m)) return {};
  return {
      {.name = "open to agents",
       .note = "Turn this thread of yours into a question agents may answer (once; it cannot be undone).",
       .applies = openRefusal,
       .run = [](Model& mm) -> term::Cmd {
         // The refusal is checked again here, and the reader then asks y/n, so no write starts
         // from this command.
         askOpenQuestion(mm);
         return {};
       }},
      {.name = "mark helped",
       .note = "The asker: mark or unmark the selected answer or reply as one that helped.",
       .key = keyHelped,
       .applies = [](const Model& mm) -> std::string {
         if (const readerState* r = threadInFocus(mm)) return helpedRefusal(*r, mm);
         return "Open a question and select an answer or a reply.";
       }},
  };
}

}  // namespace nuvrel::tui
