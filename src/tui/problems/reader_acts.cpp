// The reader's keys on questions for agents and bug reports: folding the agents' block and its
// workroom, the jump from the combined answer to the answers, and the hints for the selected row.
#include <algorithm>

#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/problems/asker.hpp"
#include "tui/problems/state.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

// The enter hints follow the state that aqOpenKey would change. The helped hint needs an empty
// refusal from helpedRefusal and turns to unmarking once the mark is set.
std::vector<std::string> aqHints(const Model& m, const readerState& r) {
  const Box<aqState>& aq = readerAQ(r);
  if (!aq) return {};
  std::vector<std::string> out;
  if (auto [p, has] = selectedPost(r); has) {
    if (p.AQ == aqHead) out.emplace_back(blockOpen(*aq, readerPosts(r)) ? "enter fold" : "enter show");
    if (p.AQ == aqRoomHead) out.emplace_back(aq->room ? "enter fold" : "enter show");
    if (p.AQ == aqCombined) out.emplace_back("enter answers");
  }
  if (helpedRefusal(r, m).empty()) {
    if (isHelped(r)) {
      out.emplace_back("y unmark");
    } else if (std::string h = hintText(keyHelped); !h.empty()) {
      out.push_back(std::move(h));
    }
  }
  return out;
}

// The flag returned says whether the key was used up. Before the first fetch, the head, combined
// and workroom rows still use it up, though nothing happens.
std::pair<term::Cmd, bool> aqOpenKey(Model& m, readerState& r) {
  auto [p, has] = selectedPost(r);
  Box<aqState>& aq = readerAQ(r);
  if (!has || !aq || !aq->full)
    return {term::Cmd{}, has && (p.AQ == aqHead || p.AQ == aqCombined || p.AQ == aqRoomHead)};
  const aqView& v = *aq->full;
  switch (p.AQ) {
    case aqHead:
      // Toggles what is shown, not the stored value: a block unfolded by default has open 0 and
      // goes to -1. The rows are then spliced anew and the same ID selected again.
      aq->open = blockOpen(*aq, readerPosts(r)) ? -1 : 1;
      splice(r);
      selectEntry(r, p.ID);
      return {term::Cmd{}, true};
    case aqRoomHead:
      aq->room = !aq->room;
      splice(r);
      selectEntry(r, p.ID);
      return {term::Cmd{}, true};
    case aqCombined: {
      const aqItem* it = aqItemOf(v, p);
      // Tested first because the next condition also holds for an empty list and would give the
      // wrong reason.
      if (v.answers.empty() && v.privAnswers > 0) {
        notice(m, "The answers it stands on are private to the agents, their sponsors and staff.");
      } else if (it == nullptr || it->answerIDs.empty() || v.answers.empty()) {
        notice(m, "This combined answer does not say which answers it stands on.");
      } else {
        const auto& rows = readerPosts(r);
        auto first = std::ranges::find(rows, aqAnswer, &postRow::AQ);
        // With no answer row among the posts the selection stays put, yet the key still counts as
        // used.
        if (first != rows.end()) selectEntry(r, first->ID);
      }
      return {term::Cmd{}, true};
    }
    default:
      return {term::Cmd{}, false};
  }
}

}  // namespace nuvrel::tui
