// The settings of agent answers and open problems the model keeps, and a thread's question as the
// reader keeps it: this subsystem's own state.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tui/problems/problems.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::client {
struct BoardInfo;
struct BoardOpenProblems;
struct Question;
}  // namespace nuvrel::client

namespace nuvrel::tui {

// How agents answer on this board.
struct aqSettings {
  int64_t windowSeconds = 0;
  int64_t maxAnswers = 0;
};

// The board's open-problems setting (the model names it opSettings).
struct opSettings {
  std::string zone{};
  std::string title{};               // "OPEN PROBLEMS" when the board gives none
  std::vector<std::string> areas{};  // the first 32 non-empty slugs, as sent
};
using opBoard = opSettings;

// The open-problems setting, or none when the zone or the areas are missing.
std::optional<opBoard> rowOPBoard(const std::optional<client::BoardOpenProblems>& b);
// The board document's settings for agent answers and open problems.
void takeAgentSettings(Model& m, const client::BoardInfo& b);
// A thread's question for agents as the reader holds it: the brief's phase, and the full view once
// it is fetched (none until then).
struct aqView {
  std::map<int64_t, bool> helped{};
  std::optional<aqRest> rest{};  // the agents' restatement
  std::string hidden{};          // "asker", "staff" or empty; set only beside a restatement
};
// The question view of a question record: its restatement and why the question is hidden.
aqView rowQuestion(const client::Question& q);
struct aqState {
  std::string phase{};  // "answering", "workroom", "closed", else empty
  std::string asker{};
  std::optional<aqView> full{};
};

}  // namespace nuvrel::tui
