#include "tui/reading/reader.hpp"

#include <algorithm>
#include <utility>

#include "base/vecutil.hpp"
#include "client/records.hpp"
#include "tui/agents/agents.hpp"
#include "tui/agents/listings.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/threadorder.hpp"
#include "tui/draw/theme.hpp"
#include "tui/draw/titles.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/people/people.hpp"
#include "tui/problems/problems.hpp"
#include "tui/writing/composer.hpp"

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

term::Cmd openThread(Model& m, const threadRow& row) {
  newReader(m, row);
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

void readerState::setThread(const client::Thread& t) {
  auto [cur, had] = selPost();
  const int64_t was = had ? cur.ID : 0;
  head = rowThread(t);
  std::vector<postRow> rows;
  rows.reserve(t.Posts.size());
  for (const auto& p : t.Posts) rows.push_back(rowPost(p));
  auto ordered = ThreadOrder(rows, [](const postRow& p) { return p.ID; }, [](const postRow& p) { return p.Parent; });
  human = std::move(ordered.items);
  hdepth.assign(ordered.depths.begin(), ordered.depths.end());
  setQuestion(t);
  setBrigade(*this, t);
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

void readerState::build(Model& m, int w) {
  const Theme& th = paneTheme(m);
  lines out;
  std::map<int64_t, linkHits> zones;
  if (!conv) {
    if (!head.ThreadAd.empty()) out.push_back(row(w, false, adTitleSegs(head.ThreadAd, th), {}, th.Selected));
    vecutil::Append(out, titleLines(head.Title, head.TitleHidden, head.TitleRule, w, term::Style(th.Primary).Bold(),
                           term::Style(th.Dim).Bold()));
    if (!head.Tags.empty()) {
      std::string tags;
      for (const auto& t : head.Tags) tags += (tags.empty() ? "#" : " #") + t;
      vecutil::Append(out, wrapStyled(tags, w, th.Accent));
    }
    vecutil::Append(out, wrapStyled(metaLine(head), w, th.Dim));
    if (head.Feedback) vecutil::Append(out, wrapStyled("Status: " + feedbackWords(*head.Feedback), w, th.Accent));
    if (head.Listing) {
      vecutil::Append(out, wrapStyled("Listing: " + listingLine(head.Listing), w, th.Accent));
      auto [pl, ph] = photoLines(th, head.Listing->Photos, w);
      for (size_t k = 0; k < pl.size(); ++k) {
        if (!ph[k].empty()) zones[static_cast<int64_t>(out.size())] = std::move(ph[k]);
        out.push_back(std::move(pl[k]));
      }
    }
    vecutil::Append(out, questionLines(m, w));
    vecutil::Append(out, brigadeHead(m, *this, w));
    if (std::string ph = problemHead(m, w); !ph.empty()) out.push_back(std::move(ph));
    out.emplace_back();
  }
  starts.clear();
  ends.clear();
  auto state = [&](std::string_view text) { out.push_back(textLine(w, text, th.Dim)); };
  if (!loaded) {
    state(failed ? (conv ? "Could not load this conversation." : "Could not load this thread.") : "Loading…");
  } else if (posts.empty()) {
    state(conv ? "No messages yet." : "This thread has no posts.");
  }
  const int n = visible(postPage(m));
  keep.emplace();
  for (int i = 0; i < n; ++i) {
    starts.push_back(static_cast<int64_t>(out.size()));
    auto [ls, hs] = postLinesHits(m, w, i, posts[i]);
    for (size_t k = 0; k < hs.size() && k < ls.size(); ++k) {
      if (!hs[k].empty()) zones[static_cast<int64_t>(out.size() + k)] = std::move(hs[k]);
    }
    vecutil::Append(out, ls);
    ends.push_back(static_cast<int64_t>(out.size()));
    if (!conv) vecutil::Append(out, branchLines(m, *this, posts[i].ID, depth[i], i == 0, w));
    out.emplace_back();
  }
  bodies = std::move(*keep);
  keep.reset();
  if (n < static_cast<int>(posts.size())) {
    const int64_t rest = static_cast<int64_t>(posts.size()) - n;
    state(plural(rest, "more post not shown.", "more posts not shown.") + " Keep moving down to show more.");
  }
  lines_ = std::move(out);
  hits = std::move(zones);
}

paneSplit readerState::split(int w, int h) const {
  if (!dock) return {h, 0, false};
  auto [n, fits] = dock->dockHeight(w, h);
  if (fits) return {h - n, n, false};
  return {h, 0, true};
}

void readerState::sync(Model& m, int w, int h) {
  hdr.clear();
  if (conv) {
    hdr = convHeader(m, *this, w);
    if (static_cast<int>(hdr.size()) > h - 1) hdr.resize(static_cast<size_t>(std::max(0, h - 1)));
  }
  const paneSplit sp = split(w, h - static_cast<int>(hdr.size()));
  const int b = sp.thread;
  if (dock) dock->full = sp.full;
  const bool widthChanged = lw != 0 && lw != w;
  if (widthChanged || h != pane) userScrolled = false;
  pane = h;
  const int64_t oldAnchor = anchor;
  build(m, w);
  const bool selLaid = sel >= 0 && sel < static_cast<int64_t>(starts.size());
  if ((widthChanged || keepAnchor) && selLaid) scroll = starts[sel] - oldAnchor;
  keepAnchor = false;
  if (selLaid && (widthChanged || (lh != 0 && b != lh && !userScrolled))) follow = true;
  lw = w;
  lh = b;
  if (follow && selLaid) {
    const int64_t top = sel == 0 ? 0 : starts[sel];
    const int64_t end = ends[sel];
    if (scroll > top) scroll = top;
    if (end > scroll + b) scroll = std::max(top, end - b);
    follow = false;
  }
  scroll = clampI(scroll, 0, std::max<int64_t>(0, static_cast<int64_t>(lines_.size()) - b));
  if (selLaid) anchor = starts[sel] - scroll;
}

lines readerState::threadView(int t) const {
  if (t <= 0) return {};
  const auto n = static_cast<int64_t>(lines_.size());
  const int64_t first = clampI(scroll, 0, std::max<int64_t>(0, n - t));
  lines out(lines_.begin() + first, lines_.begin() + std::min(n, first + t));
  return fillLines(std::move(out), t);
}

lines readerState::view(Model& m, int w, int h, bool) {
  if (!dock) {
    lines out = hdr;
    vecutil::Append(out, threadView(h - static_cast<int>(hdr.size())));
    return out;
  }
  const paneSplit sp = split(w, h - static_cast<int>(hdr.size()));
  if (sp.full) return fillLines(dock->view(m, w, h), h);
  lines out = hdr;
  vecutil::Append(out, threadView(sp.thread));
  vecutil::Append(out, dock->dockView(m, w, sp.dock));
  return out;
}

void readerState::scrollBy(int n) {
  scroll = clampI(scroll + n, 0, std::max<int64_t>(0, static_cast<int64_t>(lines_.size()) - lh));
  // The selection follows the entry at the top of the view, but only the way the view went: at the
  // last page the top entry may lie above a selection further down.
  for (int64_t i = static_cast<int64_t>(starts.size()) - 1; i >= 0; --i) {
    if (starts[i] <= scroll) {
      if ((n > 0 && i > sel) || (n < 0 && i < sel)) sel = i;
      return;
    }
  }
}

void readerState::scrollThread(int n) {
  scroll = clampI(scroll + n, 0, std::max<int64_t>(0, static_cast<int64_t>(lines_.size()) - lh));
  userScrolled = true;
}

void readerState::openDock(std::shared_ptr<composer> c, int64_t postID, std::string word) {
  c->docked = true;
  dock = std::move(c);
  mark = postID;
  markWord = std::move(word);
  follow = true;
  userScrolled = false;
}

std::shared_ptr<overlay> readerState::dockForm() const { return dock; }

void readerState::closeDock() {
  dock.reset();
  mark = 0;
  markWord.clear();
  follow = true;
  userScrolled = false;
}

}  // namespace nuvrel::tui
