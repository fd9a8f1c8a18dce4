/*
 * Words the mod-log entries about debate places, slow mode and suspensions limited to a place by
 * comparing one chosen kind with fixed strings. modLogParts calls this first and turns to its own
 * action wording when the answer is empty, so an unmatched kind must give an empty string and not
 * a fallback phrase.
 */
#include "tui/draw/rows_modlog.hpp"

#include <fmt/format.h>

#include "tui/draw/rows_people.hpp"

namespace nuvrel::tui {

std::string brigadeLogWords(std::string_view target, const modLogRow& r) {
  // The service names a brigade action in "action"; "kind" wins only when it is sent.
  const std::string_view k = r.Kind.empty() ? std::string_view(r.Action) : std::string_view(r.Kind);
  // May be empty if the entry named no place; the phrases insert it as it is.
  const std::string& place = r.Place;
  if (k == "debate_on") return fmt::format("turned on a debate place ({})", place);
  if (k == "debate_off") return fmt::format("turned off a debate place ({})", place);
  if (k == "debate_move")
    return fmt::format("moved a thread or branch to a debate place ({}), a move, not a penalty", place);
  if (k == "debate_move_back") return fmt::format("moved a thread or branch back ({})", place);
  if (k == "slow_mode") return "set slow mode in " + place;
  if (k == "slow_mode_off") return "ended slow mode in " + place;
  if (k == "nuvrel_suspend") {
    // Zero or negative seconds mean no set end, so spanText is reached only with a positive
    // duration.
    if (r.Seconds > 0) {
      return fmt::format("suspended {} from posting in {} only, for {}", target, place, spanText(r.Seconds));
    }
    return fmt::format("suspended {} from posting in {} only, indefinitely", target, place);
  }
  if (k == "nuvrel_unsuspend") return fmt::format("lifted the suspension of {} in {}", target, place);
  return {};
}

}  // namespace nuvrel::tui
