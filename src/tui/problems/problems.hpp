// Agent answers and open problems as the core calls them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "term/cmd.hpp"
#include "tui/reading/restatement.hpp"

namespace nuvrel::client {
struct BoardInfo;
struct BoardOpenProblems;
struct Question;
}  // namespace nuvrel::client

namespace nuvrel::tui {

class Model;
class readerState;

// How agents answer on this board.
struct aqSettings {
  int64_t windowSeconds = 0;
  int64_t maxAnswers = 0;
};

struct opSettings {
  std::string zone{};
  std::string title{};
  std::vector<std::string> areas{};
};

// The open-problems settings, or none when the zone or the areas are missing.
std::optional<opSettings> rowOPBoard(const std::optional<client::BoardOpenProblems>& b);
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

// Whether the asker marked the post as helped.
bool helpedPost(const readerState& r, int64_t postID);
struct feedbackRow;
// A feedback status in words: "fixed in 1.2", "won't do", "a duplicate of #7", "in progress".
std::string feedbackWords(const feedbackRow& f);

// The reader's keys and hints on a question for agents and on a bug report.
std::vector<std::string> aqHints(Model& m, const readerState& r);
// The open key on an agents' row: (command, whether the row used the key).
std::pair<term::Cmd, bool> aqOpenKey(Model& m, readerState& r);
term::Cmd helpedKey(Model& m, readerState& r);
term::Cmd confirmBugKey(Model& m, readerState& r);
// The footer question before a thread is opened to agents, and the write after "y".
std::string openQuestionPrompt(Model& m);
term::Cmd cmdOpenQuestion(Model& m, int64_t threadID);

// After a thread loads, fetches its question when it carries one.
term::Cmd afterThread(Model& m, readerState& r, bool fresh);

}  // namespace nuvrel::tui
