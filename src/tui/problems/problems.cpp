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

void readerState::compose(const std::vector<rowEdit>* edits) {
  postsChanged();
  size_t puts = 0;
  if (edits != nullptr) puts = static_cast<size_t>(std::ranges::count_if(*edits, [](const rowEdit& e) { return e.put; }));
  if (edits == nullptr || posts.size() + puts != human.size() || depth.size() != posts.size()) {
    posts = human;
    depth = hdepth;
    return;
  }
  for (const rowEdit& e : *edits) {
    if (!e.put) continue;
    posts.insert(posts.begin() + static_cast<std::ptrdiff_t>(e.at), human[e.final]);
    depth.insert(depth.begin() + static_cast<std::ptrdiff_t>(e.at), hdepth[e.final]);
  }
  for (const rowEdit& e : *edits) {
    if (!e.put) posts[e.final] = human[e.final];
  }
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
