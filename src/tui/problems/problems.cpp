#include "tui/problems/problems.hpp"

#include <algorithm>

#include "client/records.hpp"
#include "sanitize/sanitize.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/rows_questions.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

std::optional<opSettings> rowOPBoard(const std::optional<client::BoardOpenProblems>& b) {
  if (!b || b->Zone.empty() || b->Areas.empty()) return std::nullopt;
  opSettings s{.zone = b->Zone,
               .title = sanitize::Render(b->ZoneTitle, sanitize::Field::title, sanitize::DefaultLimits())};
  if (s.title.empty()) s.title = "OPEN PROBLEMS";
  s.areas.assign(b->Areas.begin(), b->Areas.begin() + std::min<size_t>(b->Areas.size(), 32));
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

void readerState::setQuestion(const client::Thread& t) {
  if (!t.Question) {
    aq.reset();
    return;
  }
  if (!aq) aq.emplace();
  aq->phase = aqPhase(t.Question->Phase);
  aq->asker = t.Question->Asker;
}

void readerState::compose() {
  postsChanged();
  posts = std::move(human);
  depth = std::move(hdepth);
  human.clear();
  hdepth.clear();
}

void readerState::takeBack() {
  if (posts.empty()) return;
  human = std::move(posts);
  hdepth = std::move(depth);
  posts.clear();
  depth.clear();
  if (hdepth.size() != human.size()) {
    // Not rows this reader composed: the next answer orders them anew.
    hdepth.assign(human.size(), 0);
    ordered = false;
  }
  size_t k = 0;
  for (size_t i = 0; i < human.size(); ++i) {
    if (human[i].AQ != 0) continue;
    if (k != i) {
      human[k] = std::move(human[i]);
      hdepth[k] = hdepth[i];
    }
    ++k;
  }
  human.resize(k);
  hdepth.resize(k);
}

aqView rowQuestion(const client::Question& q) {
  aqView v;
  v.rest = rowRestatement(q.Restatement ? &*q.Restatement : nullptr);
  if (v.rest) v.hidden = questionHidden(q.QuestionHidden);
  return v;
}

lines readerState::questionLines(Model& m, int w) { return restatementLines(m, w); }

std::string readerState::problemHead(Model&, int) { return {}; }

std::tuple<lines, std::vector<linkHits>, bool> readerState::aqLines(Model&, int, int, const std::vector<seg>&,
                                                                    const std::string&, const postRow&) {
  return {{}, {}, false};
}

bool helpedPost(const readerState& r, int64_t postID) {
  if (!r.aq || !r.aq->full) return false;
  auto it = r.aq->full->helped.find(postID);
  return it != r.aq->full->helped.end() && it->second;
}

std::string feedbackWords(const feedbackRow& f) {
  if (f.Status == "fixed") return f.Version.empty() ? "fixed" : "fixed in " + f.Version;
  if (f.Status == "wont_do") return "won't do";
  if (f.Status == "duplicate") return f.Dup > 0 ? "a duplicate of #" + std::to_string(f.Dup) : "a duplicate";
  if (f.Status == "in_progress") return "in progress";
  return f.Status;
}

}  // namespace nuvrel::tui
