// Hiding one's own post from the reader, after a y/n question on the footer; the same question
// slot also carries the question about opening the thread to agents.
#include "tui/core/bindings.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/writes.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

namespace {

// The write goes through gateWrite under a key made from the post's id, for example "post:42".
term::Cmd hide(Model& m, int64_t postID, int64_t threadID) {
  return gateWrite(m, "deleting", "post:" + std::to_string(postID),
                   [postID, threadID](Model& mm) { return cmdDelete(mm, postID, threadID); }, {});
}

}  // namespace

term::Cmd readerState::askDelete(Model& m) {
  auto [p, has] = selPost();
  if (!has) return {};
  if (gone(p)) {
    notice(m, "This post is already gone.");
  } else if (!mine(m, p)) {
    notice(m, "You can only hide your own posts.");
  } else {
    // Nothing is deleted yet. The id is kept so that confirmKey acts on the post the question
    // named, even if the selection has moved since.
    confirm = true;
    confirmID = p.ID;
  }
  return {};
}

term::Cmd readerState::confirmKey(Model& m, const term::Key& k) {
  // Whatever key comes closes the question; only "y" goes on to act.
  confirm = false;
  const bool yes = keyName(k) == "y";
  // Tested first because this question carries no post: confirmID is 0 then and must not reach
  // hide.
  if (confirmAQ) {
    confirmAQ = false;
    return yes ? cmdOpenQuestion(m, id) : term::Cmd{};
  }
  return yes ? hide(m, confirmID, id) : term::Cmd{};
}

void askOpenToAgents(readerState& r) {
  r.confirm = true;
  r.confirmID = 0;
  r.confirmAQ = true;
}

std::string readerQuestion(const Model& m) {
  // An open question is not shown while the focus is elsewhere, an overlay is up or pendingG is
  // set, but its flag stays as it is.
  if (!m.reader || m.focus != paneReader || !m.reader->confirm || m.overlay || m.pendingG) return {};
  if (m.reader->confirmAQ) return openQuestionPrompt(m);
  return "Hide your post #" + std::to_string(m.reader->confirmID) + " (kept by NUVREL; may be licensed)? y/n";
}

std::string readerState::question(const drawCtx& dc) const { return readerQuestion(dc.m); }

}  // namespace nuvrel::tui
