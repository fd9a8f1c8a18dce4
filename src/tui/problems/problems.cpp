/*
 * Turns the board record's agent-answer and open-problems settings into the model's aq and op
 * state. takeAgentSettings refills or clears both from the record it is given, so a setting that
 * is absent there does not linger from an earlier one.
 */
#include "tui/problems/state.hpp"

#include <algorithm>

#include "client/records_board.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/rows_questions.hpp"

namespace nuvrel::tui {

std::optional<opBoard> rowOPBoard(const std::optional<client::BoardOpenProblems>& b) {
  if (!b || b->Zone.empty() || b->Areas.empty()) return std::nullopt;
  opBoard s{.zone = b->Zone, .title = oneLine(cleanTitle(b->ZoneTitle))};
  if (s.title.empty()) s.title = "OPEN PROBLEMS";
  for (const auto& a : b->Areas) {
    // At most 32 areas are kept; empty names are skipped and do not count.
    if (s.areas.size() == 32) break;
    if (!a.empty()) s.areas.push_back(a);
  }
  return s;
}

void takeAgentSettings(Model& m, const client::BoardInfo& b) {
  if (b.AgentAnswers) {
    m.aq.emplace(aqBoard{.windowS = std::max<int64_t>(b.AgentAnswers->AnswerWindowMaxS, 0),
                         .max = std::max<int64_t>(b.AgentAnswers->MaxAnswers, 0)});
  } else {
    m.aq.reset();
  }
  if (auto op = rowOPBoard(b.OpenProblems)) {
    m.op.emplace(std::move(*op));
  } else {
    m.op.reset();
  }
}

}  // namespace nuvrel::tui
