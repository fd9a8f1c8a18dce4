#include "tui/reading/register.hpp"

#include "base/build_settings.hpp"
#include "tui/areas/areas.hpp"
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
#include "tui/reading/replies.hpp"
#include "tui/reading/reply_attn.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

namespace {

// The feedback district's NUVRELS screen or thread list is on top.
bool onFeedback(Model& m) {
  screen* s = &top(m);
  if (auto a = areaListOf(*s); a && !a->subnuvrels) return a->district == "feedback";
  auto* l = dynamic_cast<threadList*>(s);
  return l && l->kind == listDistrict && l->slug == "feedback";
}

}  // namespace

void registerReading() {
  // Messages.
  handle<hiddenMsg, onHidden>();
  handle<threadMsg, onThread>();
  // Keys.
  registerKeyGate(keyAct, ctxThreadList);
  registerKeyTaker(keyBug, [](Model& m, helpCtx) -> std::optional<term::Cmd> {
    if (m.focus == paneReader && m.reader) {
      notice(m,
             "Go back to the feedback district's list to report a bug, or use the palette (:) and choose report a "
             "bug.");
    } else if (onFeedback(m)) {
      notice(m, "Not available yet.");  // the bug form comes with the feedback screens
    } else {
      notice(m, "Open the feedback district to report a bug, or use the palette (:) and choose report a bug.");
    }
    return term::Cmd{};
  });
  registerCommands(paletteSection::moderation, [](Model&) -> std::vector<paletteCmd> {
    return {{"report a bug",
             "Report a bug in the board or the client; you see the whole post first. Security problems: " +
                 std::string(settings::SupportEmail) + ".",
             0, {}, [](Model& m) -> term::Cmd {
               notice(m, "Not available yet.");
               return {};
             }}};
  });
  // Replies to the member.
  registerReplies();
  replyAttnHooks() = {.onReplyToMe = onReplyToMe, .onRepliesTop = onRepliesTop};
  registerCommands(paletteSection::account, soundCommands);
  // Frame.
  featureFrame().replies = replyAttnSegs;
}

}  // namespace nuvrel::tui
