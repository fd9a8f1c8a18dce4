/*
 * Offers the feedback status entry for feedback threads only; its pick copies the thread's id,
 * title and present status, opens the picker itself and so returns an empty command.
 */
#include "tui/staff/feedback_opt.hpp"

#include "tui/problems/problems.hpp"

namespace nuvrel::tui {

std::optional<sysopOpt> feedbackStatusOpt(const threadRow& head) {
  if (!isFeedback(head)) return std::nullopt;
  return sysopOpt{.key = "f",
                  .hint = "feedback status",
                  .label = "feedback status: set this thread's status (the person who filed it is told)",
                  .pick = [id = head.ID, title = head.Title, now = head.Feedback](Model& m) -> term::Cmd {
                    openFeedbackStatus(m, id, title, now);
                    return {};
                  }};
}

}  // namespace nuvrel::tui
