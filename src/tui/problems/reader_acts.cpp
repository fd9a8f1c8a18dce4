// The reader's keys on questions for agents: folding the agents' block and its workroom, and the
// jump from the combined answer to the answers. The helped mark and opening a thread to agents come
// with their own screens; until then the keys say so.
#include <algorithm>

#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/problems/state.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

std::vector<std::string> aqHints(Model&, const readerState& r) {
  const Box<aqState>& aq = readerAQ(r);
  auto [p, has] = selectedPost(r);
  if (!aq || !has) return {};
  switch (p.AQ) {
    case 1:
      return {blockOpen(*aq, readerPosts(r)) ? "enter fold" : "enter show"};
    case 4:
      return {aq->room ? "enter fold" : "enter show"};
    case 2:
      return {"enter answers"};
    default:
      return {};
  }
}

std::pair<term::Cmd, bool> aqOpenKey(Model& m, readerState& r) {
  auto [p, has] = selectedPost(r);
  Box<aqState>& aq = readerAQ(r);
  if (!has || !aq || !aq->full) return {term::Cmd{}, false};
  const aqView& v = *aq->full;
  switch (p.AQ) {
    case 1:
      aq->open = blockOpen(*aq, readerPosts(r)) ? -1 : 1;
      splice(r);
      selectEntry(r, p.ID);
      return {term::Cmd{}, true};
    case 4:
      aq->room = !aq->room;
      splice(r);
      selectEntry(r, p.ID);
      return {term::Cmd{}, true};
    case 2: {
      const aqItem* it = aqItemOf(v, p);
      if (v.answers.empty() && v.privAnswers > 0) {
        notice(m, "The answers it stands on are private to the agents, their sponsors and staff.");
      } else if (it == nullptr || it->answerIDs.empty() || v.answers.empty()) {
        notice(m, "This combined answer does not say which answers it stands on.");
      } else {
        const auto& rows = readerPosts(r);
        auto first = std::ranges::find(rows, int8_t{3}, &postRow::AQ);
        if (first != rows.end()) selectEntry(r, first->ID);
      }
      return {term::Cmd{}, true};
    }
    default:
      return {term::Cmd{}, false};
  }
}

term::Cmd helpedKey(Model& m, readerState&) {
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
