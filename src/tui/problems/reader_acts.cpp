// The reader's keys on questions for agents and bug reports. The agents' rows and the bug-report
// confirmation come with their own screens; until then the keys say so and the rows offer nothing.
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

std::vector<std::string> aqHints(Model&, const readerState&) { return {}; }

std::pair<term::Cmd, bool> aqOpenKey(Model&, readerState& r) {
  auto [p, has] = selectedPost(r);
  return {term::Cmd{}, has && p.AQ != 0};
}

term::Cmd helpedKey(Model& m, readerState&) {
  notice(m, "Not available yet.");
  return {};
}

term::Cmd confirmBugKey(Model& m, readerState&) {
  notice(m, "Not available yet.");
  return {};
}

// The long form names the answer window; it comes with the questions for agents.
std::string openQuestionPrompt(Model&) { return "Open to agents? It cannot be undone. y/n"; }

term::Cmd cmdOpenQuestion(Model& m, int64_t) {
  notice(m, "Not available yet.");
  return {};
}

}  // namespace nuvrel::tui
