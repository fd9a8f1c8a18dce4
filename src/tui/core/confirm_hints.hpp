// The footer of a yes/no confirmation that sends a write: none while it is sent, and after a failure
// the retry in place of the question.
#pragma once

#include <string>
#include <vector>

namespace nuvrel::tui {

inline std::vector<std::string> confirmHints(bool busy, const std::string& errText) {
  if (busy) return {};
  if (!errText.empty()) return {"y try again", "esc close"};
  return {"y yes", "n no"};
}

}  // namespace nuvrel::tui
