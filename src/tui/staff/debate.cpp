// The debate chooser of the reader (key d): moving the thread or a branch to its place's debate place,
// suggesting it, moving it back, and switching the debate place, each a form of the staff engine.
#include <algorithm>
#include <optional>

#include "client/api.hpp"
#include "tui/core/model.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/writes.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"
#include "tui/staff/brigade.hpp"
#include "tui/staff/staff.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

using enum sysopStep;

namespace {

// Builds the chooser for the open thread's debate place and the forms its entries open.
// debateChoices collects moves, undos and the on/off switch by the rights of the member and the
// state of the thread, and openDebateChooser puts them in an overlay. Picking an entry builds a
// form from values copied when the list was made; the form asks, sends one request and, for moves
// and undos, hands the thread ids to afterMove for reloading. The server call sits in each form's
// run, so nothing is written before the form is confirmed.
constexpr const char* chooserFoot =
    "Nothing is hidden or deleted: a move keeps every post, author and time. A staff move is logged as a move, not "
    "a penalty.";
// The undo entries use their number as the key, so they stop at the last single digit.
constexpr size_t maxUndoKeys = 9;

// "#<id>", or nothing for a thread number of 0 or less (the words around it stay).
std::string ref(int64_t id) { return id > 0 ? "#" + std::to_string(id) : std::string{}; }

// The selected post when it is a reply the chooser may name: an ordinary post, not the first, not muted.
std::optional<postRow> selectedReply(const readerState& r) {
  auto [p, has] = selectedPost(r);
  if (!has || p.AQ != aqPost || p.Muted != postMute::none) return std::nullopt;
  const auto& posts = readerPosts(r);
  auto first = std::ranges::find(posts, aqPost, &postRow::AQ);
  // The opening post is the first row of the ordinary kind, not simply the first row, so other
  // rows ahead of it do not count. It is refused here because moving it is the whole thread's
  // move.
  if (p.ID == (first == posts.end() ? 0 : first->ID)) return std::nullopt;
  return p;
}

// The entries depend on two separate questions: whose thread it is and whose reply is selected.
// The author with someone else's reply selected gets "t" and "r"; with their own reply selected,
// "t" and "b". Staff who did not write the thread get "t" and also "s", and "b" whenever a reply
// qualifies.
void addMoves(const Model& m, const readerState& r, const std::string& place, std::vector<sysopOpt>& out) {
  const threadRow& h = readerHead(r);
  const int64_t id = h.ID;
  const std::string ids = std::to_string(id);
  const bool staff = isSysop(m), author = iAmAuthor(m, r);
  const auto reply = selectedReply(r);
  const bool own = reply && mine(m, *reply);
  if (staff || author) {
    // The closure holds copies, not the reader state, because it runs later, when the entry is
    // picked. The post id 0 stands for the whole thread.
    out.push_back({"t", "move thread", "thread: move this whole thread to " + place, [id, ids, place](Model& mm) {
                     return moveForm(mm, id, 0,
                                     "Move thread #" + ids + " to " + place +
                                         "? It keeps its posts, authors and times; a pointer stays here for a week.",
                                     "Thread moved to " + place + ".");
                   }});
  }
  if (reply && (staff || own)) {
    const int64_t post = reply->ID;
    const std::string title = h.Title;
    out.push_back({"b", "move branch", "branch: move the selected reply and the replies under it to " + place,
                   [id, post, place, title](Model& mm) {
                     return moveForm(mm, id, post,
                                     "Move post #" + std::to_string(post) + " and the replies under it to " + place +
                                         "? They become a new thread there, \"Re: " + title +
                                         "\"; everyone whose reply moves is told.",
                                     "Moved to " + place + ".");
                   }});
  }
  if (!author) {
    out.push_back({"s", "suggest move", "suggest: suggest moving this thread to " + place, [id, ids, place](Model&) {
                     return suggestForm(id, 0,
                                        "Suggest moving thread #" + ids + " to " + place +
                                            "? Its author is told privately and decides; staff see it too. Nobody "
                                            "sees who suggested it.");
                   }});
  }
  if (reply && !own) {
    const int64_t post = reply->ID;
    out.push_back({"r", "suggest reply",
                   "suggest the reply: suggest moving the selected reply and the replies under it",
                   [id, post, place](Model&) {
                     return suggestForm(id, post,
                                        "Suggest moving post #" + std::to_string(post) +
                                            " and the replies under it to " + place +
                                            "? Its author is told privately and decides; staff see it too.");
                   }});
  }
}

void addUndos(const readerState& r, std::vector<sysopOpt>& out) {
  const client::ThreadDebate* d = readerDebate(r);
  // The single "u" entry is for a thread that itself sits in a debate place after a move; the
  // numbered entries below are for branches that left this thread.
  if (d != nullptr && d->InDebatePlace && d->MovedFrom && d->MovedFrom->CanUndo) {
    const client::MovePointer p = *d->MovedFrom;
    const std::string from = placeWord(p.From);
    out.push_back({"u", "move back", "back: move it back to " + from,
                   [p, from](Model& mm) { return undoForm(mm, "Move this back to " + from + "?", p); }});
  }
  size_t n = 0;
  for (const client::MovePointer& p : readerBranches(r)) {
    if (!p.CanUndo) continue;
    // Only branches that can be undone are counted, so the keys have no holes: if the first of
    // three cannot be undone, the other two get "1" and "2". From the tenth on they are left out.
    if (++n > maxUndoKeys) break;
    const std::string what = "the " + std::to_string(p.Count) + " posts in " + ref(p.ThreadID);
    out.push_back({std::to_string(n), "move posts back", "back: move " + what + " back here",
                   [p, what](Model& mm) { return undoForm(mm, "Move " + what + " back into this thread?", p); }});
  }
}

void addSwitch(const Model& m, const readerState& r, std::vector<sysopOpt>& out) {
  if (!canSwitchDebate(m, r)) return;
  const threadRow& h = readerHead(r);
  auto target = debatePlaceOf(m, h.DistrictKey, h.NuvrelKey, h.SubnuvrelKey);
  if (!target) return;
  const client::ThreadDebate* d = readerDebate(r);
  // A thread with no debate data, or with no debate place named, is offered "on"; otherwise the
  // entry turns the place off. The same flag goes into the request as Enabled, so question and
  // write agree.
  const bool on = d == nullptr || d->Place.empty();
  const std::string& label = target->label;
  client::DebatePlaceInput in = target->in;
  in.Enabled = on;
  std::string text = on ? "on: turn on a debate place for " + label
                        : "off: turn the debate place of " + label + " off (it stays, read-only)";
  // label is a reference into the local target, but the capture copies the string, so the closure
  // stays valid after this method returns.
  out.push_back({on ? "o" : "f", on ? "debate on" : "debate off", std::move(text),
                 [in, label, on](Model&) { return debatePlaceForm(debateSwitchQuestion(label, on), in); }});
}

}  // namespace

// The move entries need a named debate place and a thread that is not a market one; the undo and
// switch entries check their own conditions. The result may be empty. Each entry needs its own
// key: the letters t, b, s, r, u, o and f and the digits 1 to 9 are taken here.
std::vector<sysopOpt> debateChoices(const Model& m, const readerState& r) {
  std::vector<sysopOpt> out;
  const client::ThreadDebate* d = readerDebate(r);
  if (d != nullptr && !d->Place.empty() && !readerHead(r).Market) addMoves(m, r, placeWord(d->Place), out);
  addUndos(r, out);
  addSwitch(m, r, out);
  return out;
}

// Takes the keys from the same list the chooser shows, so the two cannot disagree about what is on
// offer.
std::vector<std::string> debateKeys(const Model& m, const readerState& r) {
  std::vector<std::string> out;
  for (const sysopOpt& o : debateChoices(m, r)) out.push_back(o.key);
  return out;
}

void openDebateChooser(Model& m) {
  // A conversation in the reader has no thread to move, so the chooser does not open on one.
  if (!m.reader || readerConv(*m.reader)) return;
  const threadRow& h = readerHead(*m.reader);
  auto c = std::make_shared<sysopChooser>();
  c->head = "Thread #" + std::to_string(h.ID) + ": " + h.Title;
  c->screen = "DEBATE";
  c->name = "Debate place";
  c->foot = chooserFoot;
  c->opts = debateChoices(m, *m.reader);
  m.overlay = std::move(c);
}

// Staff get a note step before the confirmation, others only the confirmation. This is settled
// when the form is built.
std::shared_ptr<sysopForm> memberForm(Model& m, std::string head) {
  auto f = newSysopForm(std::move(head), isSysop(m) ? std::vector{stepNote, stepConfirm} : std::vector{stepConfirm});
  f->screen = "DEBATE";
  return f;
}

// A post of 0 moves the whole thread; any other id moves that post with the replies under it.
// After the write only the source thread is named for reloading.
std::shared_ptr<sysopForm> moveForm(Model& m, int64_t thread, int64_t post, std::string question, std::string done) {
  auto f = memberForm(m, "Move to the debate place");
  f->ask = [q = std::move(question)](const sysopInput&) { return q + " y/n"; };
  f->run = [thread, post](client::API& api, const Context& c, const sysopInput& in) {
    return writeErr(api.MoveToDebate(c, thread, client::MoveInput{.PostID = post, .Note = in.note}));
  };
  f->done = std::move(done);
  f->after = [thread](Model& mm) { return afterMove(mm, {thread}); };
  return f;
}

// A suggestion changes no thread or list on screen, so this form has no note step and no after
// step.
std::shared_ptr<sysopForm> suggestForm(int64_t thread, int64_t post, std::string question) {
  auto f = newSysopForm("Suggest a move", {stepConfirm});
  f->screen = "DEBATE";
  f->ask = [q = std::move(question)](const sysopInput&) { return q + " y/n"; };
  f->run = [thread, post](client::API& api, const Context& c, const sysopInput&) {
    return writeErr(api.SuggestMove(c, thread, post));
  };
  f->done = "Suggested. The author decides; nobody sees who suggested it.";
  return f;
}

std::shared_ptr<sysopForm> undoForm(Model& m, std::string question, client::MovePointer p) {
  auto f = memberForm(m, "Move it back");
  f->ask = [q = std::move(question)](const sysopInput&) { return q + " y/n"; };
  f->run = [id = p.ID](client::API& api, const Context& c, const sysopInput& in) {
    return writeErr(api.UndoMove(c, id, in.note));
  };
  f->done = "Moved back.";
  // An undo changes both threads, the one the posts return to and the one they leave, so both ids
  // are passed on; the reader may be showing either.
  f->after = [from = p.FromThreadID, to = p.ThreadID](Model& mm) { return afterMove(mm, {from, to}); };
  return f;
}

// Refreshes the lists and the moderation log, and reloads a thread only when the reader shows it.
// After an undo between threads 12 and 40 with 12 open, 12 is reloaded and 40 is not.
term::Cmd afterMove(Model& m, const std::vector<int64_t>& ids) {
  std::vector<term::Cmd> out{refreshLists(m), refreshModLogIfOpen(m)};
  // 0 means that no thread is shown, either because there is no reader or because it holds a
  // conversation.
  const int64_t shown = m.reader && !readerConv(*m.reader) ? readerHead(*m.reader).ID : 0;
  for (int64_t id : ids) {
    if (shown != 0 && id == shown) out.push_back(cmdRefreshThread(m, id));
  }
  return join(std::move(out));
}

}  // namespace nuvrel::tui
