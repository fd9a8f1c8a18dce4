#include "tui/setup/register.hpp"

#include "client/records.hpp"
#include "tui/core/board_state.hpp"
#include "tui/setup/setup.hpp"

namespace nuvrel::tui {

void registerSetup() {
  // The board document.
  registerBoardTaker([](Model& m, const client::BoardInfo& b, bool) -> term::Cmd {
    noteBoardTerms(m, b.Terms);
    return {};
  });
}

}  // namespace nuvrel::tui
