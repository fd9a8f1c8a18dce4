/*
 * Connects this subsystem to the rest of the program: a taker reads the board document's settings,
 * handlers route each message type to its function, and palette commands are added. The
 * questionMsg that cmdQuestion produces reaches onQuestion through these handlers.
 */
#include "tui/problems/register.hpp"

#include "tui/core/board_state.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/switch.hpp"
#include "tui/problems/asker.hpp"
#include "tui/problems/feedback.hpp"
#include "tui/problems/op_palette.hpp"
#include "tui/problems/op_screen.hpp"
#include "tui/problems/state.hpp"

namespace nuvrel::tui {

void registerProblems() {
  // The board document.
  registerBoardTaker([](Model& m, const client::BoardInfo& b, bool) -> term::Cmd {
    takeAgentSettings(m, b);
    return {};
  });
  registerCommands(paletteSection::areas, opCommands);
  handle<opMsg, onOP>();
  handle<questionMsg, onQuestion>();
  handle<questionDueMsg, onQuestionDue>();
  registerFeedback();
  handle<responseMsg, onResponse>();
  registerCommands(paletteSection::moderation, aqCommands);
}

}  // namespace nuvrel::tui
