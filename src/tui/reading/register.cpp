#include "tui/reading/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/reading/hidden.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/reply_attn.hpp"

namespace nuvrel::tui {

void registerReading() {
  // Messages.
  handle<hiddenMsg, onHidden>();
  handle<threadMsg, onThread>();
  // Keys.
  registerKeyGate(keyAct, ctxThreadList);
  registerKeyTaker(keyBug, [](Model& m, helpCtx) -> std::optional<term::Cmd> {
    if (m.focus != paneReader || !m.reader) return std::nullopt;
    notice(m,
           "Go back to the feedback district's list to report a bug, or use the palette (:) and choose report a bug.");
    return term::Cmd{};
  });
  // Frame.
  featureFrame().replies = replyAttnSegs;
}

}  // namespace nuvrel::tui
