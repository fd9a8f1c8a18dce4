#include "tui/writing/on_delete.hpp"

#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/status.hpp"
#include "tui/core/writes.hpp"
#include "tui/reading/reader.hpp"
#include "tui/writing/refresh_lists.hpp"

namespace nuvrel::tui {

namespace {

void markDeleted(std::vector<postRow>& rows, int64_t id) {
  for (auto& p : rows) {
    if (p.ID != id) continue;
    p.Deleted = true;
    p.Body.clear();
  }
}

}  // namespace

term::Cmd onDelete(Model& m, const deleteMsg& msg) {
  if (msg.err) {
    failWrite(m, "hiding", "hide the post", msg.err);
    return {};
  }
  online(m);
  // The member may have opened a conversation or another thread meanwhile: a message or post of
  // the same number there is not the one hidden.
  if (!m.reader || m.reader->conv || m.reader->id != msg.thread) return {};
  readerState& r = *m.reader;
  markDeleted(r.posts, msg.id);
  r.postsChanged();
  notice(m, "Your post is hidden. Hidden content is kept by NUVREL and may be licensed (terms 14–15).");
  // Keyed, as the live event of the same post asks: whichever comes second costs nothing.
  asksFor change(m, postFact(postChange::hidden, msg.id), false);
  return term::Batch({refreshThread(m, r.id), refreshLists(m)});
}

}  // namespace nuvrel::tui
