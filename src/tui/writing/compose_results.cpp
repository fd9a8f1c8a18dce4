#include "tui/writing/compose_results.hpp"

#include <algorithm>

#include "client/errors.hpp"
#include "client/ops_agents.hpp"
#include "sanitize/sanitize.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/readstate.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/writes.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/people/people.hpp"
#include "tui/reading/reading.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

void failed(Model& m, composer& c, const Error& err) {
  if (client::IsOffline(err)) {
    m.offline = true;
    c.errText = offlineText(c.doing());
  } else if (c.mode == modeAppeal) {
    c.errText = appealErrLine(m, err);
  } else {
    c.errText = writeFailText(m, err);
  }
}

term::Cmd postSaved(Model& m, const composer& c, const client::Post& p) {
  readerState* r = threadReader(m, c.threadID);
  if (r == nullptr) return {};
  selectEntry(*r, p.ID);
  notice(m, c.mode == modeEdit ? "Your edit was saved." : "Your reply was posted.");
  // Keyed, as the live event of the same post asks: whichever comes second costs nothing.
  asksFor change(m, postFact(c.mode == modeEdit ? postChange::edited : postChange::written, p.ID), false);
  return join({refreshThread(m, c.threadID), refreshLists(m)});
}

term::Cmd succeeded(Model& m, composer& c, const composeDoneMsg& msg) {
  online(m);
  if (c.mode != modeAppeal) forgetSuspension(m);
  c.close(m);  // the caller holds the composer while what follows reads it
  if (msg.appeal) {
    notice(m, "Appeal sent.");
    return refreshNotices(m);
  }
  if (msg.dm) return onDMSent(m, c, msg);
  if (msg.thread) {
    term::Cmd shown = threadPosted(m, *msg.thread);
    notice(m, "Your thread was posted.");
    return shown;
  }
  if (msg.post) return postSaved(m, c, *msg.post);
  return {};
}

}  // namespace

term::Cmd threadPosted(Model& m, const client::Thread& t) {
  // The list's reload names the first post, as the thread's live event does.
  asksFor change(m, t.Posts.empty() ? std::string() : postFact(postChange::written, t.Posts.front().ID), false);
  term::Cmd list = showWritten(m, t);
  // What the member just wrote is not new to them, however much of it the reader shows.
  int64_t last = 0;
  for (const client::Post& p : t.Posts) last = std::max(last, p.ID);
  term::Cmd read = last > 0 ? markRead(m, "thread", t.ID, last) : term::Cmd{};
  return join({cmdRefreshThread(m, t.ID), std::move(list), std::move(read)});
}

term::Cmd onComposeDone(Model& m, const composeDoneMsg& msg) {
  // Found by id: a result for a form no longer shown is dropped.
  const auto c = stillOpen<composer>(m, msg.c);
  if (!c) return {};
  auto after = holdNotice(m, msg.c);
  c->busy = false;
  term::Cmd out;
  if (msg.err && client::IsAckRequired(msg.err) && !c->ackRetried && c->mode != modeEdit) {
    c->ackRetried = true;
    out = askAckChanged(m, *c, msg.err);
  } else if (msg.err) {
    failed(m, *c, msg.err);
  } else {
    out = succeeded(m, *c, msg);
  }
  after(m);
  return out;
}

term::Cmd onDMSent(Model& m, composer& c, const composeDoneMsg& msg) {
  notice(m, "Your message was sent.");
  if (c.mode == modeDMReply) {
    if (readerState* r = convReader(m, c.convID)) {
      selectEntry(*r, msg.dm->ID);
      return join({refreshConv(m, c.convID), refreshMail(m, false), refreshUnread(m)});
    }
    return refreshMail(m, false);
  }
  if (msg.dm->ConversationID == 0) return refreshMail(m, false);
  // Mail first: opening it closes any reader, and the conversation opens beside its list.
  term::Cmd mail = goMail(m);
  const std::string shown = sanitize::Render(msg.to, sanitize::Field::handle, sanitize::DefaultLimits());
  readerState& r = newConvReader(m, msg.dm->ConversationID, shown, msg.to, false, "");
  selectEntry(r, msg.dm->ID);
  return join({std::move(mail), cmdConv(m, msg.dm->ConversationID)});
}

}  // namespace nuvrel::tui
