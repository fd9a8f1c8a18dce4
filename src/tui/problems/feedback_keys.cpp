// Key B and the palette's "report a bug": the bug form opens from the feedback district's screens,
// and from the palette anywhere.
#include "base/build_settings.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/problems/feedback.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// The feedback district's NUVRELS screen or thread list is on top, the Home panes' directory node
// of it included.
bool feedbackScreen(Model& m) {
  if (auto a = areaListOf(top(m)); a && !a->subnuvrels) return a->district == "feedback";
  const threadList* l = listOnTop(m);
  return l != nullptr && scopeOf(*l).kind == listDistrict && scopeOf(*l).slug == "feedback";
}

}  // namespace

term::Cmd bugKey(Model& m) {
  if (m.focus == paneReader && m.reader) {
    notice(m,
           "Go back to the feedback district's list to report a bug, or use the palette (:) and choose report a bug.");
  } else if (feedbackScreen(m)) {
    openBugForm(m);
  } else {
    notice(m, "Open the feedback district to report a bug, or use the palette (:) and choose report a bug.");
  }
  return {};
}

void registerFeedback() {
  handle<feedbackDoneMsg, onFeedbackDone>();
  registerKeyTaker(keyBug, [](Model& m, helpCtx) -> std::optional<term::Cmd> { return bugKey(m); });
  registerCommands(paletteSection::moderation, [](Model&) -> std::vector<paletteCmd> {
    return {{"report a bug",
             "Report a bug in the board or the client; you see the whole post first. Security problems: " +
                 std::string(settings::SupportEmail) + ".",
             0, {}, [](Model& m) -> term::Cmd {
               openBugForm(m);
               return {};
             }}};
  });
}

}  // namespace nuvrel::tui
