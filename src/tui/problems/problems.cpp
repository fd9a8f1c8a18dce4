#include "tui/problems/state.hpp"

#include <algorithm>

#include "client/records.hpp"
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
    if (s.areas.size() == 32) break;
    if (!a.empty()) s.areas.push_back(a);
  }
  return s;
}

void takeAgentSettings(Model& m, const client::BoardInfo& b) {
  if (b.AgentAnswers) {
    m.aq.emplace(aqSettings{.windowSeconds = std::max<int64_t>(b.AgentAnswers->AnswerWindowMaxS, 0),
                            .maxAnswers = std::max<int64_t>(b.AgentAnswers->MaxAnswers, 0)});
  } else {
    m.aq.reset();
  }
  if (auto op = rowOPBoard(b.OpenProblems)) {
    m.op.emplace(std::move(*op));
  } else {
    m.op.reset();
  }
}

term::Cmd afterThread(Model&, readerState&, bool) { return {}; }

void setQuestion(Box<aqState>& aq, const client::Thread& t) {
  if (!t.Question) {
    aq.reset();
    return;
  }
  if (!aq) aq.emplace();
  aq->phase = aqPhase(t.Question->Phase);
  aq->asker = t.Question->Asker;
}

aqView rowQuestion(const client::Question& q) {
  aqView v;
  v.rest = rowRestatement(q.Restatement ? &*q.Restatement : nullptr);
  if (v.rest) v.hidden = questionHidden(q.QuestionHidden);
  return v;
}

std::vector<std::string> questionLines(const Box<aqState>& aq, int w, const Theme& th) {
  if (!aq || !aq->full || !aq->full->rest) return {};
  return restatementLines(*aq->full->rest, aq->full->hidden, w, th);
}

bool helpedPost(const Box<aqState>& aq, int64_t postID) {
  if (!aq || !aq->full) return false;
  auto it = aq->full->helped.find(postID);
  return it != aq->full->helped.end() && it->second;
}

}  // namespace nuvrel::tui
