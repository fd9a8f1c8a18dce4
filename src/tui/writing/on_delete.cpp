#include "tui/writing/on_delete.hpp"

#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/status.hpp"
#include "tui/core/writes.hpp"
#include "tui/reading/reading.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

term::Cmd onDelete(Model& m, const deleteMsg& msg) {
  if (msg.err) {
    failWrite(m, "hiding", "hide the post", msg.err);
    return {};
  }
  online(m);
  // The member may have opened a conversation or another thread meanwhile: a message or post of
  // the same number there is not the one hidden.
  readerState* r = threadReader(m, msg.thread);
  if (r == nullptr) return {};
  markDeleted(*r, msg.id);
  notice(m, "Your post is hidden. Hidden content is kept by NUVREL and may be licensed (terms 14–15).");
  // Keyed, as the live event of the same post asks: whichever comes second costs nothing.
  asksFor change(m, postFact(postChange::hidden, msg.id), false);
  return term::Batch({refreshThread(m, msg.thread), refreshLists(m)});
}

}  // namespace nuvrel::tui
