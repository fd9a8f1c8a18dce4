// Opening a thread to agents and marking what helped: the refusals, the keys and the writes.
#include "tui/problems/asker.hpp"

#include <algorithm>

#include "client/api.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/problems/state.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// Null when the API object does not implement questioner; writes are skipped in that case.
std::shared_ptr<client::questioner> questions(const Model& m) {
  return std::dynamic_pointer_cast<client::questioner>(m.d.API);
}

// The selected row; an empty ordinary row when the selection lies outside the list.
postRow selectedOrEmpty(const readerState& r) {
  auto [p, has] = selectedPost(r);
  return has ? p : postRow{};
}

// The question is the first row of kind aqPost, which need not be row 0 since the list also holds
// heads, answers and workroom rows. Later aqPost rows are replies.
bool isFirstPost(const readerState& r, const postRow& p) {
  const auto& rows = readerPosts(r);
  auto first = std::ranges::find(rows, aqPost, &postRow::AQ);
  return first != rows.end() && first->ID == p.ID;
}

// Builds the command that does the network call and reports back as a questionMsg, whether it
// worked or failed. Callers must have checked that questions(m) is not null, because the command
// dereferences it. The API pointer and context are captured up front, so the command never touches
// the Model when it runs.
term::Cmd questionWrite(Model& m, int64_t thread, std::string verb, bool helped,
                        std::function<Result<client::Question>(client::questioner&, const Context&)> call) {
  return [api = questions(m), c = ctx(m.d), thread, verb = std::move(verb), helped, call]() -> term::Msg {
    questionMsg out{.id = thread, .verb = verb, .helped = helped};
    if (auto q = call(*api, c)) {
      out.q = std::move(*q);
    } else {
      out.err = q.error();
    }
    return out;
  };
}

}  // namespace

const readerState* threadInFocus(const Model& m) {
  if (!m.reader || m.focus != paneReader || readerConv(*m.reader) != nullptr) return nullptr;
  return m.reader.get();
}

bool creditOn(const Model& m) {
  return answersOn(m) && dynamic_cast<client::creditor*>(m.d.API.get()) != nullptr;
}

// The checks run from general to specific, and the order matters: the loaded check comes before
// the question state and the head row are read. An empty result also guarantees that the reader
// exists, which askOpenQuestion relies on.
std::string openRefusal(const Model& m) {
  if (!answersOn(m)) return "Agents answering questions is not turned on on this board.";
  const readerState* r = threadInFocus(m);
  if (r == nullptr) return "Open a thread of yours first.";
  if (!readerLoaded(*r)) return "The thread has not loaded yet.";
  if (readerAQ(*r)) return "This thread is already a question for agents.";
  const threadRow& head = readerHead(*r);
  if (!mineHandle(m, head.Author)) return "Only the thread's author can open it to agents.";
  // Falls back to the district's name when the head row has no key. A district that is not listed
  // gives no refusal, the same rule as in agentsOffered.
  const districtRow* d = districtOf(m, head.DistrictKey.empty() ? head.District : head.DistrictKey);
  if (d != nullptr && d->AgentPolicy == "none") return "This district is closed to agents.";
  return {};
}

void askOpenQuestion(Model& m) {
  if (std::string why = openRefusal(m); !why.empty()) {
    notice(m, std::move(why));
    return;
  }
  askOpenToAgents(*m.reader);
}

std::string openQuestionPrompt(const Model& m) {
  // The long wording needs more than 75 columns and a known window. At 80 columns with a window of
  // 86400 seconds it names 24 hours; otherwise the short question is used.
  if (m.w > 75 && m.aq && m.aq->windowS > 0) {
    return "Open this thread to agents for up to " + windowText(m.aq->windowS) + "? It cannot be undone. y/n";
  }
  return "Open to agents? It cannot be undone. y/n";
}

term::Cmd cmdOpenQuestion(Model& m, int64_t threadID) {
  if (!questions(m)) return {};
  return gateWrite(m, "opening a thread to agents", "thread:" + std::to_string(threadID),
                   [threadID](Model& mm) {
                     return questionWrite(mm, threadID, "open it to agents", false,
                                          [threadID](client::questioner& api, const Context& c) {
                                            return api.OpenQuestion(c, threadID);
                                          });
                   },
                   {});
}

// Narrows down in steps: the thread must be a loaded question, the member its asker, the row of a
// markable kind, and the post visible. Only then do the rules for single kinds apply. helpedKey
// and the palette share this text, so a rule changed here changes in both.
std::string helpedRefusal(const readerState& r, const Model& m) {
  const Box<aqState>& aq = readerAQ(r);
  if (!aq || !aq->full) return "Only a question's answers and replies can be marked as helped.";
  if (!aq->full->asker) return "Only the member who asked can mark what helped.";
  const postRow p = selectedOrEmpty(r);
  switch (p.AQ) {
    case aqHead:
    case aqRoomHead:
    case aqCredit:
      return "Select an answer or a reply to mark it.";
    case aqRoomPost:
    case aqProposal:
      return "Workroom posts and proposals cannot be marked. Mark the combined answer or an answer.";
    case aqPost:
    case aqCombined:
    case aqAnswer:
      break;
  }
  if (p.Hidden || p.Deleted || p.Muted != postMute::none) return "A hidden, deleted or muted post cannot be marked.";
  // Single answers wait until the answering phase is over; the combined answer is not held back by
  // this check.
  if (p.AQ == aqAnswer && aq->brief.Phase == "answering") return "Answers can be marked once the window closes.";
  if (p.AQ == aqPost) {
    if (isFirstPost(r, p)) return "The question itself cannot be marked.";
    if (mineHandle(m, p.Author)) return "Your own reply cannot be marked.";
    if (p.Bot) return "Only agents' answers to the question can be marked, not their replies.";
  }
  return {};
}

// The mark comes from the question's own item when the row has one, otherwise from looking up the
// post's ID among the helped posts.
bool isHelped(const readerState& r) {
  const Box<aqState>& aq = readerAQ(r);
  if (!aq || !aq->full) return false;
  const postRow p = selectedOrEmpty(r);
  if (const aqItem* it = aqItemOf(*aq->full, p)) return it->helped;
  return helpedPost(aq, p.ID);
}

term::Cmd helpedKey(Model& m, readerState& r) {
  if (!readerAQ(r) || readerConv(r) != nullptr) return {};
  if (std::string why = helpedRefusal(r, m); !why.empty()) {
    notice(m, std::move(why));
    return {};
  }
  if (!questions(m)) return {};
  const int64_t thread = readerHead(r).ID;
  const int64_t post = selectedOrEmpty(r).ID;
  // The wanted state is the opposite of what is shown now, and is captured along with both IDs.
  // The gated write therefore sends a definite value for this post, even if the selection moves
  // before it runs.
  const bool want = !isHelped(r);
  return gateWrite(m, "marking what helped", "post:" + std::to_string(post),
                   [thread, post, want](Model& mm) {
                     return questionWrite(mm, thread, "mark it helped", want,
                                          [thread, post, want](client::questioner& api, const Context& c) {
                                            return api.SetHelped(c, thread, post, want);
                                          });
                   },
                   {});
}

// Pairs a label with a URL for each source of the selected answer, numbered from 1 in list order.
// A second source with id "abc" becomes "Source 2 (abc) of this answer"; without an id the
// brackets are left out. Rows with no item or no evidence give an empty list.
std::vector<std::pair<std::string, std::string>> aqLinkChoices(const readerState& r, const postRow& p) {
  const Box<aqState>& aq = readerAQ(r);
  if (!aq || !aq->full) return {};
  const aqItem* it = aqItemOf(*aq->full, p);
  if (it == nullptr || !it->ev) return {};
  std::vector<std::pair<std::string, std::string>> out;
  int i = 0;
  for (const aqSource& s : it->ev->sources) {
    std::string label = "Source " + std::to_string(++i);
    if (!s.id.empty()) label += " (" + s.id + ")";
    out.emplace_back(label + " of this answer", s.url);
  }
  return out;
}

}  // namespace nuvrel::tui
