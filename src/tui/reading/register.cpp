/*
 * Wires the reading screens into the program at start: their message handlers, the thread list's
 * key gate, the callbacks for a live reply, and the drawing of the frame's replies item.
 */
#include "tui/reading/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/live.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/core/view.hpp"
#include "tui/reading/hidden.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/replies.hpp"
#include "tui/reading/reply_attn.hpp"
#include "tui/reading/reply_held.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

void registerReading() {
  // Messages.
  handle<hiddenMsg, onHidden>();
  handle<threadMsg, onThread>();
  handle<repliesHeldMsg, onRepliesHeld>();
  // Keys.
  registerKeyGate(keyAct, ctxThreadList);
  // Replies to the member.
  registerReplies();
  // The loader of the saved ids goes in beside the live handler because replyHeld can recognise a
  // repeated event only after onRepliesHeld has taken those ids in.
  registerReplyAttn(onReplyToMe, onRepliesTop, savedRepliesHeld);
  registerCommands(paletteSection::account, soundCommands);
  // Frame.
  featureFrame().replies = replyAttnSegs;
}

}  // namespace nuvrel::tui
