// Agent answers and open problems as the core calls them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "term/cmd.hpp"

namespace nuvrel::client {
struct BoardOpenProblems;
}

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
// A thread's question for agents as the reader holds it: the brief's phase, and the full view once
// it is fetched (none until then).
struct aqView {
  std::map<int64_t, bool> helped{};
  std::string hidden{};
};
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

// After a thread loads, fetches its question when it carries one.
term::Cmd afterThread(Model& m, readerState& r, bool fresh);

}  // namespace nuvrel::tui
