#include "tui/reading/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"

namespace nuvrel::tui {

void registerReading() {
  // Keys.
  registerKeyGate(keyAct, ctxThreadList);
  registerKeyTaker(keyBug, [](Model& m, helpCtx) -> std::optional<term::Cmd> {
    if (m.focus != paneReader || !m.reader) return std::nullopt;
    notice(m,
           "Go back to the feedback district's list to report a bug, or use the palette (:) and choose report a bug.");
    return term::Cmd{};
  });
}

}  // namespace nuvrel::tui
