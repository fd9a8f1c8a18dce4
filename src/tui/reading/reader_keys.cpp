// The reader's keys: moving over the posts (growing the window a page at a time), paging, going
// back, boosting, replying, editing and hiding one's own post after a question on the footer, and
// the keys that hand the selected post or the thread to the other subsystems; and the footer hints
// that say which of these apply.
#include <algorithm>

#include "base/strutil.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/writes.hpp"
#include "tui/draw/geometry.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/people/people.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/link_picker.hpp"
#include "tui/reading/reader.hpp"
#include "tui/staff/staff.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

// The entries laid out now, less one: the last one a move may select.
int64_t lastShown(readerState& r, const Model& m) {
  // The result of visible is dropped. The call comes first because the next line reads shown, so
  // the bound matches the entries laid out for the current page size.
  r.visible(postPage(m));
  // With shown at 20 and 7 posts this gives 6. An empty thread gives -1, so callers raise the
  // bound to 0 before they clamp with it.
  return std::min<int64_t>(r.shown, static_cast<int64_t>(r.posts.size())) - 1;
}

term::Cmd boost(Model& m, readerState& r) {
  const int64_t id = r.id;
  // The wanted state is fixed at the key press. The callback captures it and the id by value and
  // never touches the reader, so it still works if the reader has changed by the time it runs.
  const bool want = !r.head.Boosted;
  return gateWrite(m, "boosting", "thread:" + std::to_string(id),
                   [id, want](Model& mm) {
                     applyBoost(mm, id, want);
                     return cmdBoost(mm, id, want);
                   },
                   {});
}

}  // namespace

// Any one of the three marks is enough. Replying and editing both refuse such a post, and the hint
// for writing to the author is left out.
bool gone(const postRow& p) { return p.Hidden || p.Deleted || p.Muted != postMute::none; }

bool mineHandle(const Model& m, std::string_view handle) {
  const std::string me = cleanHandle(m.d.Handle);
  // Without the empty check, a member with no handle would match every post whose author is empty.
  return !me.empty() && strutil::EqualFold(handle, me);
}

// A hidden or deleted post never counts as the member's own here, whoever wrote it, which also
// keeps the edit and hide hints off it.
bool mine(const Model& m, const postRow& p) { return !p.Hidden && !p.Deleted && mineHandle(m, p.Author); }

bool editOpen(const Model& m, const postRow& p) {
  // A window of zero or less sets no limit.
  if (m.editWindow.count() <= 0) return true;
  const auto created = Time(std::chrono::milliseconds(p.Created));
  // The end of the window is included: with 15 minutes, a post exactly 15 minutes old may still be
  // edited. A Created time ahead of the clock gives a negative age and passes too.
  return now(m.d) - created <= m.editWindow;
}

// Returns true for every movement key, even when the selection was already at its end, so that
// key() looks no further. False means the key is not a movement.
bool readerState::move(Model& m, keyID k) {
  int64_t last = lastShown(*this, m);
  switch (k) {
    case keyDown:
      // Growing happens only from the last entry laid out while more posts exist. With a page of
      // 20, last at 19 and 50 posts, Down asks for 40 entries, and last is read again so that sel
      // can step to 20.
      if (sel >= last && static_cast<int64_t>(posts.size()) > last + 1) {
        shown = last + 1 + postPage(m);
        last = lastShown(*this, m);
      }
      // The upper bound is raised to 0 because std::clamp must not get a high bound below its low
      // one, which a last of -1 would be. In an empty thread sel rests at 0.
      sel = std::clamp<int64_t>(sel + 1, 0, std::max<int64_t>(0, last));
      follow = true;
      return true;
    case keyUp:
      sel = std::clamp<int64_t>(sel - 1, 0, std::max<int64_t>(0, last));
      follow = true;
      return true;
    case keyFirst:
      sel = 0;
      follow = true;
      return true;
    case keyLast:
      // This is the last entry laid out, not the end of the thread: a further Down from here is
      // what grows the window.
      sel = std::max<int64_t>(0, last);
      follow = true;
      return true;
    case keyPageDown:
      // Half the height, and at least one line, so a very small pane still moves: 21 lines scroll
      // by 10, and 1 line by 1.
      scrollBy(std::max<int>(1, static_cast<int>(lh / 2)));
      return true;
    case keyPageUp:
      scrollBy(-std::max<int>(1, static_cast<int>(lh / 2)));
      return true;
    default:
      return false;
  }
}

term::Cmd readerState::key(Model& m, keyID k) {
  // Conversations leave here with their own key handling, so everything below may assume a thread.
  if (conv) return convKey(m, k);
  if (move(m, k)) return {};
  switch (k) {
    case keyOpen: {
      // The agents' rows get the key first. Only when they do not use it does it show or hide a
      // hidden post's text.
      auto [cmd, used] = aqOpenKey(m, *this);
      return used ? cmd : toggleHidden(m);
    }
    case keyBack:
      // On the wide Home the list beside the thread is the place to go back to.
      if (m.panes && m.stack.size() == 1 && m.geo.tier == Tier::Wide) {
        closeReader(m);
        return {};
      }
      // In the other layouts the reader stays open and only the focus moves.
      m.focus = paneList;
      return {};
    case keyBoost:
      return boost(m, *this);
    case keyReply:
      return reply(m);
    case keyEdit:
      return edit(m);
    case keyHide:
      return askDelete(m);
    case keyAppeal:
      return appeal(m);
    case keyAct:
      return openThreadSysop(m, *this);
    case keyReport:
      return startReport(m, *this);
    case keyFollow:
      return followKey(m);
    case keyStatus:
      return statusKey(m, *this);
    case keyPrice:
      return negotiateKey(m, *this);
    case keyWrite:
      return writeToAuthor(m, *this);
    case keyConfirm:
      return confirmBugKey(m, *this);
    case keyLink:
      return linkKey(m);
    case keyHelped:
      return helpedKey(m, *this);
    case keyDebate:
      return openDebate(m, *this);
    default:
      return {};
  }
}

term::Cmd readerState::reply(Model& m) {
  if (conv) {
    // A conversation takes a reply only once loaded. The form is about no single post, hence the
    // 0.
    if (loaded) openDock(newDMReplyComposer(m, id, conv->with), 0, "");
    return {};
  }
  auto [p, has] = selPost();
  // Tested before the hidden and deleted marks, so an agents' row always gets this notice.
  if (has && p.AQ != aqPost) {
    notice(m, "The agents' answers take no replies. Select the question or a reply to answer it.");
    return {};
  }
  if (has && gone(p)) {
    notice(m, "You cannot reply to a hidden, deleted or muted post.");
    return {};
  }
  // With nothing selected the reply goes to the thread itself: no post is passed and the form's
  // post id is 0.
  openDock(newReplyComposer(m, id, has ? &p : nullptr), has ? p.ID : 0, "replying");
  return {};
}

term::Cmd readerState::edit(Model& m) {
  auto [p, has] = selPost();
  if (!has) return {};
  // This test must come before ownership: mine is false for a deleted post, so the member's own
  // one would otherwise be called somebody else's.
  if (gone(p)) {
    notice(m, "This post can no longer be edited.");
  } else if (!mine(m, p)) {
    notice(m, "You can only edit your own posts.");
  } else if (!editOpen(m, p)) {
    notice(m, "The edit window for this post has closed.");
  } else {
    openDock(newEditComposer(m, id, p), p.ID, "editing");
  }
  return {};
}

std::vector<std::string> readerState::hints(const drawCtx& dc) const {
  const Model& m = dc.m;
  std::vector<std::string> out;
  // Empty texts are dropped here, so a key or helper with no hint to give leaves no blank entry.
  auto add = [&](std::string h) {
    if (!h.empty()) out.push_back(std::move(h));
  };
  auto own = [&](keyID k) { add(hintText(k)); };
  auto in = [&](keyID k, helpCtx c) { add(hintFor(k, c)); };
  const bool links = !linkChoices().empty();
  auto [p, has] = selPost();
  if (conv) {
    for (keyID k : {keyBack, keyQuit, keyDown}) in(k, ctxConversation);
    if (loaded) in(keyReply, ctxConversation);
    if (has && reportRefusal(m, true, p).empty()) own(keyReport);
    if (links) in(keyLink, ctxConversation);
    for (keyID k : {keyNew, keyMute, keyProfile, keyGo, keyHelp}) in(k, ctxConversation);
    // Leaving here keeps the thread's hints, such as boosting and editing, out of a conversation.
    return out;
  }
  for (keyID k : {keyBack, keyQuit, keyDown, keyNew, keyBoost}) own(k);
  if (loaded && !posts.empty()) own(keyReply);
  for (auto& h : aqHints(m, *this)) add(std::move(h));
  if (isSysop(m) && !head.DistrictKey.empty()) in(keyAct, ctxReader);
  if (loaded && canPinRow(m, head)) add(pinHint(head.Pinned));
  if (loaded && !debateKeys(m, *this).empty()) in(keyDebate, ctxReader);
  if (has) {
    if (mine(m, p)) {
      if (editOpen(m, p)) own(keyEdit);
      own(keyHide);
    }
    if (p.Hidden) {
      if (hid.contains(p.ID)) {
        add("enter hide");
      } else if (canShowHidden(m, p)) {
        add("enter show");
      }
      // An appeal is offered only when a notice to the member exists for this post and is still
      // open to one. A hidden post gets no report hint, since that belongs to the other branch.
      if (const noticeRow* n = noticeForPost(m, p.ID); n != nullptr && appealOpen(*n)) own(keyAppeal);
    } else if (reportRefusal(m, false, p).empty()) {
      own(keyReport);
    }
    if (canSetStatus(m, *this)) in(keyStatus, ctxReader);
    if (head.Market && head.Listing && negotiator(m) != nullptr) in(keyPrice, ctxReader);
    if (isBugReport(head)) own(keyConfirm);
    if (head.Market && !mine(m, p) && !gone(p)) own(keyWrite);
    if (links) own(keyLink);
  }
  for (keyID k : {keyGo, keyHelp, keyMail, keyMute, keyProfile, keyFollow}) own(k);
  return out;
}

}  // namespace nuvrel::tui
