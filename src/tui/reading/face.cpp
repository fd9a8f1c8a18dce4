// What reading.hpp offers other features of the reader and the thread lists, over their state.
#include "tui/reading/reading.hpp"

#include <algorithm>

#include "client/records_threads.hpp"
#include "tui/core/model.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

// ---- the reader ----

term::Cmd showWritten(Model& m, const client::Thread& t) {
  readerState& r = newReader(m, rowThread(t));
  r.id = t.ID;
  r.fresh = true;
  if (!t.Posts.empty()) r.selectID = t.Posts.front().ID;
  r.setThread(t);
  // Opens at its top: following the selected first post would show the end of a long one.
  r.follow = false;
  // The list that has the keys, Home's feed too, selects the thread at once, whether or not it lists
  // the thread's place: a cursor left on another thread would open that one.
  threadList* l = listOnTop(m);
  if (l == nullptr) return {};
  threadRow row = rowThread(t);
  row.Unread = 0;  // not new to its author, as the reader marks it read
  l->pinWritten(std::move(row));
  return reloadAfterWrite(m, *l);
}

readerState* threadReader(Model& m, int64_t thread) {
  return m.reader && !m.reader->conv && m.reader->id == thread ? m.reader.get() : nullptr;
}

readerState* convReader(Model& m, int64_t conv) {
  return m.reader && m.reader->conv && m.reader->id == conv ? m.reader.get() : nullptr;
}

const threadRow& readerHead(const readerState& r) { return r.head; }
threadRow& readerHead(readerState& r) { return r.head; }
void setConfirmations(readerState& r, const client::ConfirmationSummary& s) { r.conf = rowConfirm(&s); }

const client::ProblemRef* readerProblem(const readerState& r) { return r.op.get(); }

convView* readerConv(readerState& r) { return r.conv ? &*r.conv : nullptr; }
const convView* readerConv(const readerState& r) { return r.conv ? &*r.conv : nullptr; }

bool readerLoaded(const readerState& r) { return r.loaded; }

std::pair<postRow, bool> selectedPost(const readerState& r) { return r.selPost(); }

const std::vector<postRow>& readerPosts(const readerState& r) { return r.posts; }

Box<aqState>& readerAQ(readerState& r) { return r.aq; }
const Box<aqState>& readerAQ(const readerState& r) { return r.aq; }
const Box<brigadeView>& readerBrigade(const readerState& r) { return r.brig; }

void splice(readerState& r) {
  std::optional<std::pair<int64_t, int8_t>> keep;
  if (r.sel >= 0 && r.sel < static_cast<int64_t>(r.posts.size())) keep.emplace(r.posts[r.sel].ID, r.posts[r.sel].AQ);
  r.takeBack();
  r.compose();
  ++r.aqGen;
  // The agents' rows come and go above the posts: what is selected keeps its place on the screen.
  r.keepAnchor = r.lw != 0;
  const auto n = static_cast<int64_t>(r.posts.size());
  r.sel = std::clamp<int64_t>(r.sel, 0, std::max<int64_t>(n - 1, 0));
  // A post the thread was opened at may be one of the agents' rows alone.
  if (r.selectID != 0) {
    if (auto it = std::ranges::find(r.posts, r.selectID, &postRow::ID); it != r.posts.end()) {
      r.sel = it - r.posts.begin();
      r.follow = true;
      r.selectID = 0;
      return;
    }
  }
  if (!keep) return;
  // An answer's post id may stand twice (as the row of an item and as a thread post): the id first
  // found, as the kind it had when there is one.
  auto same = std::ranges::find_if(r.posts, [&](const postRow& p) { return p.ID == keep->first && p.AQ == keep->second; });
  if (same == r.posts.end()) same = std::ranges::find(r.posts, keep->first, &postRow::ID);
  if (same != r.posts.end()) r.sel = same - r.posts.begin();
}

std::pair<lines, std::vector<linkHits>> readerBodyRows(const drawCtx& dc, const readerState& r, int w, int tw,
                                                       const std::string& indent, std::string_view body) {
  return r.bodyRows(dc, w, tw, indent, bodyText(body));
}

void selectEntry(readerState& r, int64_t id) {
  auto it = std::ranges::find_if(r.posts, [&](const postRow& p) { return p.ID == id; });
  if (it != r.posts.end()) {
    r.sel = it - r.posts.begin();
  } else {
    r.selectID = id;
  }
  r.follow = true;
}

void markDeleted(readerState& r, int64_t post) {
  for (auto& p : r.posts) {
    if (p.ID != post) continue;
    p.Deleted = true;
    p.Body.clear();
  }
  r.postsChanged();
}

int laidWidth(const readerState& r) { return static_cast<int>(r.lw); }

void scrollHalfPage(readerState& r, int dir) { r.scrollThread(dir * std::max(1, static_cast<int>(r.lh / 2))); }

// ---- thread lists ----

screen* asScreen(threadList* l) { return l; }
const screen* asScreen(const threadList* l) { return l; }
std::shared_ptr<screen> asScreen(std::shared_ptr<threadList> l) { return l; }
threadList* asList(screen* s) { return dynamic_cast<threadList*>(s); }
const threadList* asList(const screen* s) { return dynamic_cast<const threadList*>(s); }
std::shared_ptr<threadList> asList(const std::shared_ptr<screen>& s) {
  return std::dynamic_pointer_cast<threadList>(s);
}

const listScope& scopeOf(const threadList& l) { return l; }
listScope& scopeOf(threadList& l) { return l; }

const threadRow* selectedRow(const threadList& l) { return l.selected(); }
int listCursor(const threadList& l) { return l.cursor; }
const std::string& listFilter(const threadList& l) { return l.filter; }
const std::vector<std::string>* listVocab(const threadList& l) { return l.vocabLoaded ? &l.vocab : nullptr; }

term::Cmd setNuvrel(Model& m, threadList& l, const std::string& to) { return l.setNuvrel(m, to); }

const listSearch& listingOf(const threadList& l) { return l.ls; }

term::Cmd setListing(Model& m, threadList& l, const listSearch& ls) {
  l.ls = ls;
  l.fresh = false;
  return l.reload(m);
}

listLoad loadOf(const threadList& l) {
  return {.loaded = l.loaded, .loading = l.loading, .failed = l.failed, .more = !l.next.empty(), .all = l.allLoaded()};
}

const std::vector<threadRow>& listRows(const threadList& l) { return l.rows; }
std::vector<threadRow>& editRows(threadList& l) {
  l.touched();
  return l.rows;
}
uint64_t rowsRevision(const threadList& l) { return l.revision(); }

void takeMerged(threadList& l, const listLoad& load, int64_t keep) {
  l.loaded = load.loaded;
  l.loading = load.loading;
  l.failed = load.failed;
  l.next = load.more ? "more" : "";
  l.rowsReplaced(keep);
  l.keepWritten(keep, l.holdsWritten(l.rows));
}

void showInPanes(threadList& l) { l.pane = true; }
void setBlur(threadList& l, bool blur) { l.blur = blur; }

term::Cmd reloadStale(Model& m, threadList& l) {
  if (!l.stale) return {};
  l.stale = false;
  return l.reload(m);
}

term::Cmd reloadAfterWrite(Model& m, threadList& l) {
  if (l.loaded && !l.loading && !l.ls.active()) return refreshList(m, l, false);
  l.fresh = l.loaded;
  return l.reload(m);
}

term::Cmd loadMore(Model& m, threadList& l) { return l.loadMore(m); }
bool canLoadMore(const threadList& l) { return l.canLoadMore(); }

}  // namespace nuvrel::tui
