#include "tui/reading/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/reading/hidden.hpp"
#include "tui/reading/reader.hpp"
#include "tui/core/live.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/replies.hpp"
#include "tui/reading/reply_attn.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

void registerReading() {
  // Messages.
  handle<hiddenMsg, onHidden>();
  handle<threadMsg, onThread>();
  // Keys.
  registerKeyGate(keyAct, ctxThreadList);
  // Replies to the member.
  registerReplies();
  replyAttnHooks() = {.onReplyToMe = onReplyToMe, .onRepliesTop = onRepliesTop};
  registerCommands(paletteSection::account, soundCommands);
  feedbackReaderHooks() = {
      .confirmations = [](readerState& r, const client::ConfirmationSummary& s) { r.conf = rowConfirm(&s); },
      .status = [](readerState& r, const std::optional<feedbackRow>& f) { r.head.Feedback = f; }};
  // Frame.
  featureFrame().replies = replyAttnSegs;
}

}  // namespace nuvrel::tui
