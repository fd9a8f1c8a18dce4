#include "tui/writing/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/writing/start_thread.hpp"

namespace nuvrel::tui {

void registerWriting() {
  // Keys.
  registerKeyTaker(keyNew, [](Model& m, helpCtx c) -> std::optional<term::Cmd> {
    if (!nStartsThread(c)) return std::nullopt;
    return startThread(m);
  });
  registerGotoAction("y", openMyProfile);
}

}  // namespace nuvrel::tui
