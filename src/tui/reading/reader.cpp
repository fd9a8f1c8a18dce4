#include "tui/reading/reader.hpp"

#include <algorithm>
#include <ranges>
#include <unordered_set>
#include <utility>

#include "base/vecutil.hpp"
#include "client/digest.hpp"
#include "client/records_threads.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/theme.hpp"
#include "tui/draw/threadorder.hpp"
#include "tui/draw/titles.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/people/people.hpp"
#include "tui/problems/problems.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

int64_t clampI(int64_t v, int64_t lo, int64_t hi) { return std::max(lo, std::min(v, hi)); }


std::string placePath(const threadRow& h) {
  std::string p = h.District;
  if (!h.Nuvrel.empty()) p += " / " + h.Nuvrel;
  if (!h.Subnuvrel.empty()) p += " / " + h.Subnuvrel;
  return p;
}

std::string metaLine(const threadRow& h) {
  std::vector<std::string> items;
  if (h.Pinned) items.emplace_back("pinned");
  if (!h.District.empty()) items.push_back(placePath(h));
  items.push_back(plural(h.Replies, "reply", "replies"));
  items.push_back(plural(h.Boosts, "boost", "boosts"));
  if (h.Boosted) items.emplace_back("you boosted");
  std::string out;
  for (const auto& it : items) out += (out.empty() ? "" : " · ") + it;
  return out;
}

}  // namespace

readerState::readerState() = default;
readerState::~readerState() = default;

int postPage(const Model& m) { return m.d.MaxPosts <= 0 ? 200 : m.d.MaxPosts; }

readerState& newReader(Model& m, const threadRow& row) {
  readerState& r = m.reader.emplace();
  r.id = row.ID;
  r.head = row;
  r.loading = true;
  m.focus = paneReader;
  return r;
}

term::Cmd openThread(Model& m, const threadRow& row, int64_t post) {
  newReader(m, row).selectID = post;
  return cmdThread(m, row.ID);
}

readerState& newConvReader(Model& m, int64_t id, std::string with, std::string withKey, bool bot, std::string ad) {
  readerState& r = m.reader.emplace();
  r.id = id;
  r.loading = true;
  r.follow = true;
  r.conv = convView{std::move(with), std::move(withKey), bot, std::move(ad), {}, false};
  m.focus = paneReader;
  return r;
}

void readerState::compose() {
  postsChanged();
  auto [rows, depths] = aqRows(aq, human);
  posts = std::move(human);
  depth = std::move(hdepth);
  human.clear();
  hdepth.clear();
  if (rows.empty() || posts.empty()) return;
  // The agents' block stands right after the question, the thread's first post.
  posts.insert(posts.begin() + 1, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  depth.insert(depth.begin() + 1, depths.begin(), depths.end());
}

void readerState::takeBack() {
  if (posts.empty()) return;
  human = std::move(posts);
  hdepth = std::move(depth);
  posts.clear();
  depth.clear();
  if (hdepth.size() != human.size()) {
    // Not rows this reader composed: the next answer orders them anew.
    hdepth.assign(human.size(), 0);
    ordered = false;
  }
  size_t k = 0;
  for (size_t i = 0; i < human.size(); ++i) {
    if (human[i].AQ != aqPost) continue;
    if (k != i) {
      human[k] = std::move(human[i]);
      hdepth[k] = hdepth[i];
    }
    ++k;
  }
  human.resize(k);
  hdepth.resize(k);
}

lines readerState::problemHead(const Model& m, int w) const { return op ? problemHeadLines(m, *op, w) : lines{}; }

std::tuple<lines, std::vector<linkHits>, bool> readerState::aqLines(const drawCtx& dc, int w, int i,
                                                                    const std::vector<seg>& lead,
                                                                    const std::string& indent, const postRow& p) const {
  return tui::aqLines(dc, *this, w, i, lead, indent, p);
}

void readerState::setThread(const client::Thread& t, const std::vector<uint64_t>* sums) {
  client::Thread own = t;
  setThread(std::move(own), sums);
}

void readerState::setThread(client::Thread&& t, const std::vector<uint64_t>* sums) {
  auto [cur, had] = selPost();
  const int64_t was = had ? cur.ID : 0;
  head = rowThread(t);
  std::vector<uint64_t> made;
  if (sums == nullptr || sums->size() != t.Posts.size()) {
    made.reserve(t.Posts.size());
    for (const auto& p : t.Posts) made.push_back(client::json::Digest(p));
    sums = &made;
  }
  takeBack();
  takePosts(std::move(t.Posts), *sums);
  // The records' text is in the rows now: what is left of them goes before the rest is laid out.
  std::vector<client::Post>().swap(t.Posts);
  setQuestion(aq, t);
  setBrigade(brig, t);
  conf = rowConfirm(t.Confirmations ? &*t.Confirmations : nullptr);
  if (t.OpenProblem) {
    op.emplace(*t.OpenProblem);
  } else {
    op.reset();
  }
  compose();
  loaded = true;
  loading = false;
  failed = false;
  pruneHidden();
  const auto n = static_cast<int64_t>(posts.size());
  sel = clampI(sel, 0, std::max<int64_t>(0, n - 1));
  if (was != 0) {
    for (int64_t i = n - 1; i >= 0; --i) {
      if (posts[i].ID == was) {
        sel = i;
        break;
      }
    }
  }
  if (selectID != 0) {
    auto it = std::find_if(posts.begin(), posts.end(), [&](const postRow& p) { return p.ID == selectID; });
    if (it != posts.end()) {
      sel = it - posts.begin();
      follow = true;
      selectID = 0;
    }
  }
}

namespace {

// More added posts than this are ordered with the rest, which then costs less.
constexpr size_t maxAdded = 64;

// The post's text moves into the row.
postRow madeRow(client::Post& p) { return rowPost(std::move(p)); }

}  // namespace

bool readerState::takeAdded(std::vector<client::Post>& ps, const std::vector<uint64_t>& sums) {
  const size_t had = taken.size();
  if (!ordered || ps.size() < had || ps.size() - had > maxAdded) return false;
  if (human.size() != had || hdepth.size() != had) return false;
  std::vector<size_t> changed;
  for (size_t i = 0; i < had; ++i) {
    // A post keeps its place in the reply tree while it has the same id and answers the same post.
    if (ps[i].ID != taken[i].id || ps[i].ParentPost != taken[i].parent) return false;
    if (sums[i] != taken[i].sum) changed.push_back(i);
  }
  // A new post that an earlier post already answers would move that post, and one whose id is taken
  // has no place of its own: the tree is ordered anew.
  for (size_t i = had; i < ps.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (ps[j].ParentPost == ps[i].ID || ps[j].ID == ps[i].ID) return false;
    }
  }
  for (size_t i : changed) {
    human[takenAt[i]] = madeRow(ps[i]);
    taken[i].sum = sums[i];
  }
  // Each new post is the last answer to its parent: it goes right below the parent's replies, or at
  // the end when it answers the thread.
  for (size_t i = had; i < ps.size(); ++i) {
    auto& p = ps[i];
    size_t at = human.size();
    int64_t d = 0;
    if (p.ParentPost && *p.ParentPost != p.ID) {
      auto parent = std::ranges::find_if(human, [&](const postRow& r) { return r.ID == *p.ParentPost; });
      if (parent != human.end()) {
        const auto pi = static_cast<size_t>(parent - human.begin());
        d = hdepth[pi] + 1;
        at = pi + 1;
        while (at < human.size() && hdepth[at] >= d) ++at;
      }
    }
    for (size_t& k : takenAt) {
      if (k >= at) ++k;
    }
    taken.push_back({p.ID, p.ParentPost, sums[i]});
    human.insert(human.begin() + static_cast<std::ptrdiff_t>(at), madeRow(p));
    hdepth.insert(hdepth.begin() + static_cast<std::ptrdiff_t>(at), d);
    takenAt.push_back(at);
  }
  return true;
}

bool readerState::takePosts(std::vector<client::Post>&& ps, const std::vector<uint64_t>& sums) {
  if (takeAdded(ps, sums)) return true;
  const size_t n = ps.size();
  std::vector<size_t> idx(n);
  for (size_t i = 0; i < n; ++i) idx[i] = i;
  // Ordered by the posts themselves: the rows are made once, in place, with no second set beside them.
  auto order = ThreadOrder(idx, [&](size_t i) { return ps[i].ID; }, [&](size_t i) { return ps[i].ParentPost; });
  human.clear();
  human.shrink_to_fit();
  human.reserve(n);
  takenAt.assign(n, 0);
  for (size_t i : order.items) {
    takenAt[i] = human.size();
    human.push_back(madeRow(ps[i]));
  }
  hdepth.assign(order.depths.begin(), order.depths.end());
  taken.clear();
  taken.reserve(n);
  for (size_t i = 0; i < n; ++i) taken.push_back({ps[i].ID, ps[i].ParentPost, sums[i]});
  // A post at the top of a walk that answers a post of the thread sits in a cycle of parents, and
  // ids given twice share their replies: the order then depends on the whole set, so every later
  // answer is ordered anew.
  std::unordered_set<int64_t> ids;
  ids.reserve(n);
  for (const auto& p : ps) ids.insert(p.ID);
  ordered = ids.size() == n && std::ranges::none_of(std::views::iota(size_t{0}, n), [&](size_t j) {
    const auto& parent = human[j].Parent;
    return hdepth[j] == 0 && parent && *parent != human[j].ID && ids.contains(*parent);
  });
  return false;
}

std::pair<postRow, bool> readerState::selPost() const {
  if (sel < 0 || sel >= static_cast<int64_t>(posts.size())) return {postRow{}, false};
  return {posts[sel], true};
}

int readerState::visible(int page) {
  const auto n = static_cast<int64_t>(posts.size());
  if (conv) {
    shown = n;  // every message is laid out: the moves read the window's end from here
    return static_cast<int>(n);
  }
  if (page <= 0) page = 200;
  shown = std::max<int64_t>(shown, page);
  if (sel >= shown) shown = page * (sel / page + 1);
  return static_cast<int>(std::min(shown, n));
}

const styledLine& paneLines::operator[](size_t k) const {
  static const styledLine none;
  if (k < head.size()) return head[k];
  if (k >= base && k - base < win.size()) return win[k - base];
  if (k < total && k + tail.size() >= total) return tail[k + tail.size() - total];
  return none;
}

lines paneLines::all() const {
  lines out;
  out.reserve(total);
  for (size_t k = 0; k < total; ++k) out.push_back((*this)[k]);
  return out;
}

void readerState::build(Model& m, int w) {
  const size_t n = static_cast<size_t>(visible(postPage(m)));
  layOut(drawCtx(m), w, n, lh > 0 ? lh : pane);
}

void readerState::layOut(const drawCtx& dc, int w, size_t n, int64_t height) const {
  auto& d = last.in(dc);
  clockReading reading(dc.reads());
  measure(dc, w, n);
  place(dc, w, height);
  d.laidDues = reading.end();
  d.laidKey = frameKeyOf(dc, w);
}

void readerState::measure(const drawCtx& dc, int w, size_t n) const {
  auto& d = last.in(dc);
  const Model& m = dc.m;
  const Theme& th = paneTheme(m);
  const frameKey fk = frameKeyOf(dc, w);
  if (fk != d.measured.key) {
    // Another width, theme, colour profile or width mode: every entry is laid out again.
    d.laid.clear();
    d.keptFrom = d.keptTo = 0;
  }
  lines out;
  std::map<int64_t, linkHits> zones;
  if (!conv) {
    headLaid& k = d.headKept;
    if (k.key != fk || k.head != head || k.conf != conf) {
      ++d.heads;
      k = {.key = fk, .head = head, .conf = conf};
      if (!head.ThreadAd.empty()) k.rows.push_back(row(w, false, adTitleSegs(head.ThreadAd, th), {}, th.Selected));
      vecutil::Append(k.rows, titleLines(head.Title, head.TitleHidden, head.TitleRule, w,
                                         term::Style(th.Primary).Bold(), term::Style(th.Dim).Bold()));
      if (!head.Tags.empty()) {
        std::string tags;
        for (const auto& t : head.Tags) tags += (tags.empty() ? "#" : " #") + t;
        vecutil::Append(k.rows, wrapStyled(tags, w, th.Accent));
      }
      vecutil::Append(k.rows, wrapStyled(metaLine(head), w, th.Dim));
      if (head.Feedback) vecutil::Append(k.rows, wrapStyled("Status: " + feedbackWords(head.Feedback), w, th.Accent));
      if (conf && isBugReport(head)) vecutil::Append(k.rows, wrapStyled(conf->line(), w, th.Accent));
      if (head.Listing) {
        vecutil::Append(k.rows, wrapStyled("Listing: " + listingLine(head.Listing), w, th.Accent));
        auto [pl, ph] = photoLines(th, head.Listing->Photos, w);
        for (size_t j = 0; j < pl.size(); ++j) {
          if (!ph[j].empty()) k.zones[static_cast<int64_t>(k.rows.size())] = std::move(ph[j]);
          k.rows.push_back(std::move(pl[j]));
        }
      }
    }
    out = k.rows;
    zones = k.zones;
    vecutil::Append(out, questionLines(dc, aq, w, th));
    vecutil::Append(out, brigadeHead(m, brig, w));
    vecutil::Append(out, problemHead(m, w));
    out.emplace_back();
  }
  auto state = [&](lines& to, std::string_view text) { vecutil::Append(to, wrapStyled(text, w, th.Dim)); };
  if (!loaded) {
    state(out, failed ? (conv ? "Could not load this conversation." : "Could not load this thread.") : "Loading…");
  } else if (posts.empty()) {
    state(out, conv ? "No messages yet." : "This thread has no posts.");
  }
  const measureKey key{fk, postsGen, posts.data(), posts.size(), out.size()};
  // A conversation's owner puts new messages in place of the old ones: a set of other messages that
  // came to lie where the last one did is told apart by its ids.
  bool moved = key != d.measured || d.laid.size() > n ||
               (conv && !std::ranges::equal(d.laid, posts | std::views::take(d.laid.size()), {}, &laidEntry::id,
                                            &postRow::ID));
  if (moved) {
    // Entries are found again by post: a post put in or taken out moves those after it.
    // An answer's post may stand both as an agents' row and as a thread post: found by kind too.
    const auto entryKey = [](int64_t id, int8_t kind) { return static_cast<uint64_t>(id) << 3 ^ static_cast<uint64_t>(kind); };
    std::unordered_map<uint64_t, size_t> was;
    was.reserve(d.laid.size());
    for (size_t k = 0; k < d.laid.size(); ++k) was.emplace(entryKey(d.laid[k].id, d.laid[k].kind), k);
    std::vector<laidEntry> next(n);
    for (size_t i = 0; i < n; ++i) {
      const postRow& p = posts[i];
      if (auto it = was.find(entryKey(p.ID, p.AQ)); it != was.end()) {
        next[i] = std::move(d.laid[it->second]);
        was.erase(it);
      }
      laidEntry& e = next[i];
      const int indent = indentFor(i < depth.size() ? depth[i] : 0, w);
      if (!keptFits(m, e, p, w, indent)) {
        layEntry(dc, w, static_cast<int>(i), e);
        // Laid only to be measured when far from the selection.
        if (i + 64 < static_cast<size_t>(sel) || i > static_cast<size_t>(sel) + 64) e.held.reset();
      }
      e.branch = conv ? lines{} : branchLines(m, brig, p.ID, i < depth.size() ? depth[i] : 0, i == 0, w);
    }
    d.laid = std::move(next);
    d.keptFrom = 0;
    d.keptTo = d.laid.size();
  } else {
    d.laid.reserve(n);
    for (size_t i = d.laid.size(); i < n; ++i) {
      laidEntry& e = d.laid.emplace_back();
      layEntry(dc, w, static_cast<int>(i), e);
      e.held.reset();
      if (!conv) e.branch = branchLines(m, brig, posts[i].ID, i < depth.size() ? depth[i] : 0, i == 0, w);
      moved = true;
    }
    // Hidden posts and the agents' rows that follow the clock are laid out every time, and an agents'
    // row whose question or fold changed; a changed height moves the rest.
    for (size_t i = 0; i < n; ++i) {
      laidEntry& e = d.laid[i];
      if (e.keepable && (e.kind == 0 || keptFits(m, e, posts[i], w, e.indent))) continue;
      const size_t had = e.height;
      layEntry(dc, w, static_cast<int>(i), e);
      moved = moved || e.height != had;
    }
  }
  d.measured = key;
  lines tail;
  if (n < posts.size()) {
    const auto rest = static_cast<int64_t>(posts.size() - n);
    std::string text =
        plural(rest, "more post not shown.", "more posts not shown.") + " Keep moving down to show more.";
    tailLaid& k = d.tailKept;
    if (k.key != fk || k.text != text) {
      ++d.heads;
      k = {.key = fk, .text = std::move(text)};
      state(k.rows, k.text);
    }
    tail = k.rows;
  }
  d.lines_.head = std::move(out);
  d.lines_.tail = std::move(tail);
  d.headHits = std::move(zones);
  if (moved || d.starts.size() != n || d.lines_.total == 0) positions(dc);
}

void readerState::positions(const drawCtx& dc) const {
  auto& d = last.in(dc);
  d.starts.resize(d.laid.size());
  d.ends.resize(d.laid.size());
  auto at = static_cast<int64_t>(d.lines_.head.size());
  for (size_t i = 0; i < d.laid.size(); ++i) {
    d.starts[i] = at;
    at += static_cast<int64_t>(d.laid[i].height);
    d.ends[i] = at;
    at += static_cast<int64_t>(d.laid[i].branch.size()) + 1;
  }
  d.lines_.total = static_cast<size_t>(at) + d.lines_.tail.size();
}

void readerState::place(const drawCtx& dc, int w, int64_t height) const {
  auto& d = last.in(dc);
  const Model& m = dc.m;
  const size_t n = d.laid.size();
  d.lines_.win.clear();
  d.lines_.base = d.lines_.head.size();
  d.hits = d.headHits;
  if (n == 0) return;
  // The entries on view, and as many again either side kept for the next keys.
  const int64_t top = std::max<int64_t>(scroll, 0), bottom = top + std::max<int64_t>(height, 1);
  auto first = static_cast<size_t>(std::upper_bound(d.starts.begin(), d.starts.end(), top) - d.starts.begin());
  if (first > 0) --first;
  size_t last = first;
  while (last + 1 < n && d.starts[last + 1] < bottom) ++last;
  const size_t span = last - first + 1;
  const size_t keepFrom = first > span ? first - span : 0, keepTo = std::min(n, last + 1 + span);
  for (size_t i = d.keptFrom; i < std::min(d.keptTo, n); ++i) {
    if (i < keepFrom || i >= keepTo) d.laid[i].held.reset();
  }
  d.keptFrom = keepFrom;
  d.keptTo = keepTo;
  bool moved = false;
  for (size_t i = first; i <= last; ++i) {
    laidEntry& e = d.laid[i];
    const postRow& p = posts[i];
    // What the entries on view read of the clocks counts for the drawing; those further away are
    // laid out only to be measured.
    const bool kept = e.held && keptFits(m, e, p, w, e.indent) && e.held->look == lookOf(dc, w, static_cast<int>(i), p);
    if (!kept && (e.keepable || !e.held)) {  // else laid out by this build's measure
      const size_t had = e.height;
      layEntry(dc, w, static_cast<int>(i), e);
      moved = moved || e.height != had;
    }
    dc.readsUntil(e.dues);
  }
  if (moved) positions(dc);
  d.lines_.base = static_cast<size_t>(d.starts[first]);
  for (size_t i = first; i <= last; ++i) {
    const laidEntry& e = d.laid[i];
    const heldLines& h = *e.held;
    for (size_t k = 0; k < h.rows.size(); ++k) {
      if (k < h.hits.size() && !h.hits[k].empty()) {
        d.hits[static_cast<int64_t>(d.lines_.base + d.lines_.win.size())] = h.hits[k];
      }
      d.lines_.win.push_back(h.rows[k]);
    }
    vecutil::Append(d.lines_.win, e.branch);
    d.lines_.win.emplace_back();
  }
}

paneSplit readerState::split(int w, int h) const {
  if (!dock) return {h, 0, false};
  auto [n, fits] = dockHeight(*dock, w, h);
  if (fits) return {h - n, n, false};
  return {h, 0, true};
}

void readerState::sync(Model& m, int w, int h) {
  const drawCtx dc(m);
  clockReading reading(dc.reads());
  hdr.clear();
  if (conv) {
    hdr = convHeader(m, *this, w);
    if (static_cast<int>(hdr.size()) > h - 1) hdr.resize(static_cast<size_t>(std::max(0, h - 1)));
  }
  const paneSplit sp = split(w, h - static_cast<int>(hdr.size()));
  const int b = sp.thread;
  if (dock) setDockFull(*dock, sp.full);
  const bool widthChanged = lw != 0 && lw != w;
  if (widthChanged || h != pane) userScrolled = false;
  pane = h;
  const int64_t oldAnchor = anchor;
  measure(dc, w, static_cast<size_t>(visible(postPage(m))));
  const bool selLaid = sel >= 0 && sel < static_cast<int64_t>(last->starts.size());
  if ((widthChanged || keepAnchor) && selLaid) scroll = last->starts[sel] - oldAnchor;
  keepAnchor = false;
  if (selLaid && (widthChanged || (lh != 0 && b != lh && !userScrolled))) follow = true;
  lw = w;
  lh = b;
  if (follow && selLaid) {
    const int64_t top = sel == 0 ? 0 : last->starts[sel];
    const int64_t end = last->ends[sel];
    if (scroll > top) scroll = top;
    if (end > scroll + b) scroll = std::max(top, end - b);
    follow = false;
  }
  scroll = clampI(scroll, 0, std::max<int64_t>(0, static_cast<int64_t>(last->lines_.size()) - b));
  if (selLaid) anchor = last->starts[sel] - scroll;
  place(dc, w, b);
  last.edit().laidDues = reading.end();
  last.edit().laidKey = frameKeyOf(dc, w);
}

void readerState::refresh(const drawCtx& dc) const {
  const int w = static_cast<int>(lw);
  if (w <= 0 || (last->laidKey == frameKeyOf(dc, w) && duesStand(dc, last->laidDues))) return;
  layOut(dc, w, static_cast<size_t>(std::clamp<int64_t>(shown, 0, static_cast<int64_t>(posts.size()))), lh);
}

lines readerState::threadView(int t) const {
  if (t <= 0) return {};
  const auto n = static_cast<int64_t>(last->lines_.size());
  const int64_t first = clampI(scroll, 0, std::max<int64_t>(0, n - t));
  lines out;
  out.reserve(static_cast<size_t>(t));
  for (int64_t k = first; k < std::min(n, first + t); ++k) out.push_back(last->lines_[static_cast<size_t>(k)]);
  return fillLines(std::move(out), t);
}

lines readerState::view(const drawCtx& dc, int w, int h, bool) const {
  refresh(dc);
  if (!dock) {
    lines out = hdr;
    vecutil::Append(out, threadView(h - static_cast<int>(hdr.size())));
    return out;
  }
  const paneSplit sp = split(w, h - static_cast<int>(hdr.size()));
  if (sp.full) return fillLines(composerOverlay(*dock).view(dc, w, h), h);
  lines out = hdr;
  vecutil::Append(out, threadView(sp.thread));
  vecutil::Append(out, dockView(*dock, dc, w, sp.dock));
  return out;
}

void readerState::scrollBy(int n) {
  scroll = clampI(scroll + n, 0, std::max<int64_t>(0, static_cast<int64_t>(last->lines_.size()) - lh));
  // The selection stays where the member sees it: on its post while that post's first line (its
  // marker) is in view, else on the first post whose first line is, else on the post filling the view.
  const auto laid = static_cast<int64_t>(last->starts.size());
  auto inView = [&](int64_t i) { return last->starts[i] >= scroll && last->starts[i] < scroll + lh; };
  if (sel >= 0 && sel < laid && inView(sel)) return;
  for (int64_t i = 0; i < laid; ++i) {
    if (inView(i)) {
      sel = i;
      return;
    }
    if (last->starts[i] <= scroll) sel = i;
  }
}

void readerState::scrollThread(int n) {
  scroll = clampI(scroll + n, 0, std::max<int64_t>(0, static_cast<int64_t>(last->lines_.size()) - lh));
  userScrolled = true;
}

void readerState::openDock(std::shared_ptr<composer> c, int64_t postID, std::string word) {
  markDocked(*c);
  dock = std::move(c);
  mark = postID;
  markWord = std::move(word);
  follow = true;
  userScrolled = false;
}

std::shared_ptr<const overlay> readerState::dockForm() const { return composerOverlay(dock); }

std::shared_ptr<overlay> readerState::dockForm() { return composerOverlay(dock); }

void readerState::closeDock() {
  dock.reset();
  mark = 0;
  markWord.clear();
  follow = true;
  userScrolled = false;
}

}  // namespace nuvrel::tui
