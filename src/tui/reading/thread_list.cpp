/*
 * Keeps the rows of one thread list in step with its query: the sort, tag, nuvrel and listing
 * search. A query change goes through reload(), which raises gen and asks for a first page; the
 * answer comes back through update(), where a page with another uid or gen is dropped. A cached
 * page may show first, until the service's page settles the query and copies it into the ok
 * fields. If the service fails instead, those fields and good_ bring back the last query that
 * worked. A thread the member just wrote is pinned on top across these row changes.
 */
#include "tui/core/apicmd.hpp"
#include "tui/draw/line.hpp"
#include "tui/reading/thread_list.hpp"

#include <algorithm>
#include <utility>

#include "cache/folder.hpp"
#include "client/api.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/density.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/readstate.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

// The threads of a page as rows, with the member's read marks laid over them.
std::vector<threadRow> pageRows(const Model& m, const client::ThreadPage& p) {
  std::vector<threadRow> rs = rowThreads(p.Threads);
  for (auto& r : rs) maskRead(m, r);
  return rs;
}

}  // namespace

threadList::threadList(int64_t uid, listKind kind, std::string slug, std::string title)
    : listScope{.uid = uid, .kind = kind, .slug = std::move(slug), .title = std::move(title)} {}

std::string threadList::name() const {
  switch (kind) {
    case listHome: return "HOME";
    case listHot: return "HOT";
    case listMix: return "MIX";
    default: return "THREAD LIST";
  }
}

// An empty sort means the model's default, so a list whose sort was not changed follows that
// default.
std::string threadList::curSort(const Model& m) const { return sort.empty() ? m.defaultSort : sort; }

std::string threadList::nuvrelLabel(Model& m) const {
  if (nuvrel.empty()) return {};
  if (nuvrel == "none") return "general";
  return nuvrelTitleOf(m, slug, nuvrel);
}

std::string threadList::location(Model& m) {
  static constexpr std::string_view dot = " \u00b7 ";
  std::string out = kind == listHome ? std::string("Home") : title;
  if (kind != listHome) {
    // Empty labels are left out. A list titled Tools, narrowed to the general area and the tag x,
    // with no place, subnuvrel or search label and the sort new, reads "Tools / general · new ·
    // #x".
    for (const std::string& part : {placeLabel(m, slug, place), nuvrelLabel(m), subLabel(*this)}) {
      if (!part.empty()) out += " / " + part;
    }
  }
  out += std::string(dot) + curSort(m);
  if (!tag.empty()) out += std::string(dot) + "#" + tag;
  if (std::string l = ls.label(); !l.empty()) out += std::string(dot) + l;
  return out;
}

std::string threadList::what() const {
  if (kind == listHome) return "load the feed";
  if (kind == listHot) return "load the hot threads";
  return "load the thread list";
}

bool threadList::nuvrelScoped() const {
  // True for a real nuvrel as a whole: the general area ("none") and a list inside a subnuvrel do
  // not count.
  return kind == listDistrict && subnuvrel.empty() && !nuvrel.empty() && nuvrel != "none";
}

bool threadList::hasNuvrels(const Model& m) const {
  if (kind != listDistrict) return false;
  // A list already narrowed, even to the general area, counts at once. Otherwise the nuvrels
  // already known are tried, then the count on the district's row, so nothing is requested here.
  if (!nuvrel.empty()) return true;
  if (const auto* known = nuvrelsKnown(m, slug); known && !known->empty()) return true;
  const districtRow* d = districtOf(m, slug);
  return d != nullptr && d->NuvrelCount > 0;
}

// ---- loading ----

term::Cmd threadList::uncovered(Model& m) {
  if (!stale) return {};
  stale = false;
  return refreshList(m, *this, false);
}

term::Cmd threadList::init(Model& m) {
  if (kind == listMix) return {};
  // Rows already loaded count as fresh, so a cached page answering the reload below is dropped in
  // onPage and cannot replace them.
  if (loaded) fresh = true;
  std::vector<term::Cmd> cmds{reload(m)};
  if (kind == listDistrict && !vocabLoaded) cmds.push_back(cmdVocab(m, uid, slug));
  if (inSubnuvrel(*this)) {
    cmds.push_back(cmdSubDetail(m, subnuvrel));
  } else if (kind == listDistrict && !nuvrel.empty() && nuvrel != "none") {
    cmds.push_back(cmdMissingSubTree(m, slug, nuvrel));
  }
  return join(std::move(cmds));
}

// A district list's page that only the service answers: a subnuvrel's threads or a listing search.
term::Cmd threadList::firstPageCmd(Model& m, const std::string& cursor, bool more) {
  // Without a service there is no command.
  if (!m.d.API) return {};
  std::string s = curSort(m);
  if (!subnuvrel.empty()) return cmdSubnuvrelThreads(m, uid, gen, slug, nuvrel, subnuvrel, s, tag, cursor);
  client::ListingQuery q = ls.query(*this, cursor);
  // The command holds its own copies of the query, uid and gen and does not touch the list. If the
  // query changes before the answer comes, the old gen makes onPage drop it.
  return [api = m.d.API, c = ctx(m.d), id = uid, g = gen, q, more]() -> term::Msg {
    listMsg out{.uid = id, .gen = g, .more = more, .fresh = true};
    takeAnswer(api->SearchListings(c, q), out.page, out.err);
    return out;
  };
}

term::Cmd threadList::reload(Model& m) {
  // From here on, answers to earlier requests no longer match and are ignored, so each reload must
  // raise gen before it builds its command.
  ++gen;
  loading = true;
  // A first page asked now holds every change marked before it: its answer need not ask again.
  stale = false;
  failed = false;
  // A next page still under way carries the old gen, so its answer would be dropped without
  // clearing this flag.
  loadingMore = false;
  std::string s = curSort(m);
  switch (kind) {
    case listHome: return cmdFeed(m, uid, gen, s);
    case listHot: return cmdDiscover(m, uid, gen, s);
    case listZone: return cmdZoneThreads(m, uid, gen, slug, s, "");
    // The mix asks for nothing here, so no answer would come to end the loading state.
    case listMix: loading = false; return {};
    case listDistrict: break;
  }
  if (!subnuvrel.empty() || ls.active()) return firstPageCmd(m, "", false);
  return cmdDistrictThreads(m, uid, gen, slug, s, tag, nuvrel, place);
}

term::Cmd threadList::fetchMore(Model& m) {
  // gen stays as it is: a further page belongs to the same query, and a reload in between makes
  // its answer void.
  loadingMore = true;
  std::string s = curSort(m);
  switch (kind) {
    case listHot: return cmdMoreDiscover(m, uid, gen, s, next);
    case listZone: return cmdZoneThreads(m, uid, gen, slug, s, next);
    case listDistrict:
      if (!subnuvrel.empty() || ls.active()) return firstPageCmd(m, next, !next.empty());
      return cmdMore(m, uid, gen, slug, s, tag, nuvrel, place, next);
    default: return cmdMore(m, uid, gen, "", s, tag, nuvrel, place, next);
  }
}

// Unlike maybeMore, this does not look at the filter or the cursor, so a member can load more
// threads while a filter hides the loaded ones.
term::Cmd threadList::loadMore(Model& m) { return canLoadMore() ? fetchMore(m) : term::Cmd{}; }

term::Cmd threadList::maybeMore(Model& m) {
  if (kind == listMix) {
    if (!m.panes || !nearEnd() || !filter.empty()) return {};
    return homeMixMore(m);
  }
  // While a filter is set, moving through the rows does not load further pages.
  if (!filter.empty() || !canLoadMore() || !nearEnd()) return {};
  return fetchMore(m);
}

// ---- answers ----

term::Cmd threadList::update(Model& m, const term::Msg& msg) {
  if (const auto* p = msg.as<listMsg>()) return onPage(m, *p);
  if (const auto* l = msg.as<liveListMsg>()) return onLive(m, *l);
  if (const auto* v = msg.as<vocabMsg>()) return onVocab(m, *v);
  return {};
}

term::Cmd threadList::onPage(Model& m, const listMsg& msg) {
  if (msg.uid != uid || msg.gen != gen) return {};
  if (msg.err) {
    // A failed cached read changes nothing; the service's answer decides.
    if (!msg.fresh) return {};
    if (msg.more) {
      // A failed further page leaves the rows and the query alone, so it can be asked for again.
      loadingMore = false;
    } else {
      loading = false;
      // With rows from an earlier load the list stays usable, so it counts as failed just when it
      // never loaded.
      failed = !loaded;
      // The query goes back to the last one the service answered. If the tag went from a to b and
      // b fails, the tag is a again and agrees with the rows.
      sort = okSort;
      tag = okTag;
      nuvrel = okNuvrel;
      ls = okLs;
      // The failed query's cached rows go; the last good query's come back.
      if (good_) {
        // The rows are moved out and good_ is emptied before setRows, so the restored rows are not
        // kept a second time.
        goodRows g = std::exchange(*good_, {});
        good_.reset();
        setRows(std::move(g.rows), std::move(g.next));
      }
    }
    fail(m, what(), msg.err);
    return {};
  }
  std::vector<threadRow> rs = pageRows(m, msg.page);
  if (msg.more) {
    loadingMore = false;
    online(m);
    appendRows(std::move(rs), msg.page.NextCursor);
    return {};
  }
  // A cached page that comes after the service's page is older and must not overwrite it. Query
  // changes clear fresh, which lets the new query's cached page show.
  if (!msg.fresh && fresh) return {};
  if (msg.fresh) {
    fresh = true;
    loading = false;
    okSort = sort;
    okTag = tag;
    okNuvrel = nuvrel;
    okLs = ls;
    noteFresh(m, msg.offline);
    good_.reset();
  } else if (loaded && !good_ && (sort != okSort || tag != okTag || nuvrel != okNuvrel || ls != okLs)) {
    good_ = goodRows{rows, next};
  }
  moved = msg.page.Moved;
  slow = msg.page.SlowMode;
  // Both values are taken before setRows: it replaces the rows the cursor is on, and rs is moved
  // into it.
  const int64_t was = selectedID();
  const bool held = holdsWritten(rs);
  setRows(std::move(rs), msg.page.NextCursor);
  keepWritten(was, held);
  // A short page can leave the cursor near the end at once, so the next page may be asked for
  // here.
  std::vector<term::Cmd> cmds{maybeMore(m)};
  // reload() cleared stale, so a mark found now was set while this page was under way, and the
  // page may lack that change.
  if (msg.fresh && stale) {
    stale = false;
    cmds.push_back(refreshList(m, *this, false));
  }
  return join(std::move(cmds));
}

term::Cmd threadList::onLive(Model& m, const liveListMsg& msg) {
  // A failed live reload is dropped without a message, and the rows stay.
  if (msg.uid != uid || msg.err || msg.gen != gen) return {};
  // The default sort can change without raising gen, so the query itself is compared as well.
  if (msg.sort != curSort(m) || msg.tag != tag || msg.nuvrel != nuvrel) return {};
  noteFresh(m, msg.offline);
  stale = false;
  const int64_t was = selectedID();
  std::vector<threadRow> rs = pageRows(m, msg.page);
  const bool held = holdsWritten(rs);
  applyLive(std::move(rs), msg.page.NextCursor, msg.replace);
  keepWritten(was, held);
  return {};
}

bool threadList::holdsWritten(const std::vector<threadRow>& rs) const {
  return written && std::ranges::find(rs, written->ID, &threadRow::ID) != rs.end();
}

void threadList::pinWritten(threadRow r) {
  // The id is read first because r is moved into the rows below.
  const int64_t id = r.ID;
  written = r;
  putFirst(std::move(r));
  // If the cursor did not land on the row, the filter hides it, so the filter is cleared and the
  // rows are worked out again with the cursor on this id.
  if (selectedID() == id || filter.empty()) return;
  filter.clear();
  refilter(id);
}

// A list that does not hold the thread's place, or not on its first page, would otherwise leave
// the cursor on another thread beside the reader that shows this one.
void threadList::keepWritten(int64_t was, bool held) {
  if (!written) return;
  // The pin ends when the page holds the thread or the cursor was elsewhere. Otherwise the new
  // rows have dropped the pinned row, and it is put back.
  if (held || was != written->ID) {
    written.reset();
    return;
  }
  putFirst(*written);
}

term::Cmd threadList::onVocab(Model& m, const vocabMsg& msg) {
  // gen is not compared: the tags belong to the district, whatever the query is. After a failure
  // vocabLoaded stays false, so the next init asks again.
  if (msg.uid != uid) return {};
  if (msg.err) {
    fail(m, "load the tags", msg.err);
    return {};
  }
  online(m);
  vocab = cleanTags(msg.d.Tags);
  vocabLoaded = true;
  return {};
}

// ---- the row set ----

std::string threadList::needle() const { return ls.active() ? std::string() : cache::lowerHandle(filter); }

std::string searchText(const threadRow& r) {
  std::string s = r.Title + " " + r.Author + " " + r.District + " ";
  for (size_t i = 0; i < r.Tags.size(); ++i) s += (i > 0 ? " " : "") + r.Tags[i];
  return cache::lowerHandle(s);
}

// ---- query changes ----

term::Cmd threadList::toggleSort(Model& m) {
  std::string s = curSort(m);
  // Steps to the next sort and wraps at the end: with new, top and hot, hot leads to new. An
  // unknown sort, or a single one, changes nothing and asks for nothing.
  auto it = std::ranges::find(m.boardSorts, s);
  if (it == m.boardSorts.end()) return {};
  ++it;
  std::string to = it == m.boardSorts.end() ? m.boardSorts.front() : *it;
  if (to == s) return {};
  sort = to;
  fresh = false;
  return reload(m);
}

term::Cmd threadList::setNuvrel(Model& m, const std::string& to) {
  if (to == nuvrel) return {};
  nuvrel = to;
  // Tested after nuvrel is set, as the new place decides whether a listing search still applies.
  if (!marketList(m, *this)) ls = {};
  fresh = false;
  return reload(m);
}

term::Cmd threadList::setTag(Model& m, const std::string& to) {
  if (to == tag) return {};
  tag = to;
  fresh = false;
  return reload(m);
}

void boostRow(threadRow& r, bool boosted) {
  // A repeated call must not count twice: 4 boosts become 5, and a second boost leaves 5. Taking
  // one back stops at 0.
  if (r.Boosted == boosted) return;
  r.Boosted = boosted;
  r.Boosts = boosted ? r.Boosts + 1 : std::max<int64_t>(r.Boosts - 1, 0);
}

void threadList::setBoost(int64_t id, bool boosted) {
  for (auto& r : rows) {
    // The state is tested here too, so that touched() runs just for a row that changes.
    if (r.ID != id || r.Boosted == boosted) continue;
    boostRow(r, boosted);
    touched();
  }
}

void threadList::clearUnread(int64_t id, int64_t last) {
  for (auto& r : rows) {
    // A post newer than the last one read keeps the mark: with last at 40, a row whose last post
    // is 45 stays unread.
    if (r.ID != id || r.LastPost > last || r.Unread == 0) continue;
    r.Unread = 0;
    touched();
  }
}

// ---- fitting ----

int threadList::footLines(int w) const {
  return ((editing || !filter.empty()) ? 1 : 0) + static_cast<int>(searchLines(w).size());
}

void threadList::sync(Model& m, int w, int h) {
  // Worked out before the height below, which subtracts it: a district list with h 24, 2 such
  // lines and 1 foot line has 20 lines for rows, as the button takes one.
  brigN = kind == listDistrict ? static_cast<int>(brigadeListLines(slow, moved, w, modelTheme(m)).size()) : 0;
  listNav::sync(shownCount(), w >= oneLineFrom() ? 1 : 2, threadGap(m), h - btnRows() - brigN - footLines(w));
}

// ---- empty texts and buttons ----

std::vector<std::string> threadList::emptyText(const Model&) const {
  // An empty result means there are rows to show, and listItems relies on that. The load state
  // comes first, then the reasons for having no rows, with the search, tag and place tested before
  // the nuvrel, so the text names the narrowest one.
  if (std::string head = loadHead(*this, "Could not load this list."); !head.empty()) return {head};
  if (rows.empty()) {
    if (kind == listHome && pane) {
      return {"You are not subscribed to anything yet.", "",
              "Pick a zone or district in the directory (or press g b) and press S to subscribe. Hot shows what is busy."};
    }
    if (kind == listMix) {
      return {"Nothing to mix yet.", "",
              "Subscribe to districts (S in the directory), follow people (f), or wait for the board to fill."};
    }
    if (kind == listHome) return {"Your feed is empty.", "", "Press gb to browse and subscribe to districts."};
    if (kind == listHot) return {"No threads on the board yet."};
    if (kind == listZone) return {"No threads in this zone yet."};
    if (ls.active() && subnuvrel.empty()) {  // the rows came from the listing search
      std::vector<std::string> out{"No listings match the filter."};
      for (std::string& hint : ls.clearHints()) {
        out.emplace_back();
        out.push_back(std::move(hint));
      }
      return out;
    }
    if (!tag.empty()) return {"No threads have this tag.", "", "Press t and pick (all threads) to clear the tag."};
    if (!place.empty()) {
      return {"No threads here yet.", "", "Press n to post the first one, or go back and pick a bigger place."};
    }
    if (inSubnuvrel(*this)) return {"No threads in " + subLabel(*this) + " yet.", "", "Press n to post the first one."};
    if (subnuvrel == "none") return {"No threads of this nuvrel are outside its subnuvrels."};
    if (nuvrel == "none") return {"No threads in the general area."};
    if (!nuvrel.empty()) return {"No threads in this nuvrel yet."};
    return {"No threads yet."};
  }
  if (vis.empty() && !next.empty()) return {"No threads match the filter.", "", "Press L to load more threads."};
  if (vis.empty()) return {"No threads match the filter."};
  return {};
}

std::optional<buttonSpan> threadList::button(Model&, int w) {
  if (kind != listDistrict) return std::nullopt;
  // 14 cells is the width of "[ New thread ]"; the second button starts at 16, two cells further
  // on.
  return buttonSpan{.row = 0, .x0 = 0, .x1 = std::min(14, w)};
}

term::Cmd threadList::pressButton(Model& m) { return startThread(m); }

std::optional<tui::listItems> threadList::listItems(Model& m, int, int) {
  if (!emptyText(m).empty()) return std::nullopt;
  tui::listItems it = items(shownCount());
  it.top = btnRows() + brigN;
  return it;
}

std::string threadList::secondButton(const Model& m) const {
  if (nuvrelScoped()) {
    const auto* known = nuvrelsKnown(m, slug);
    bool listed = known != nullptr && std::ranges::find(*known, nuvrel, &nuvrelRow::Slug) != known->end();
    // The button also shows while the nuvrel is not among the known ones, since whether it has
    // subnuvrels may not be known yet.
    if (nuvrelHasSubs(m, slug, nuvrel) || !listed || nuvrelSubsOpen(m, slug, nuvrel)) return "[ Subnuvrels ]";
    return {};
  }
  if (inSubnuvrel(*this) && subManage(m, subnuvrel)) return "[ Manage ]";
  return {};
}

std::optional<buttonSpan> threadList::button2(Model& m, int w) const {
  std::string label = secondButton(m);
  if (label.empty() || w <= 16) return std::nullopt;
  // "[ Manage ]" is 10 cells, so it spans 16 to 26, or 16 to 20 when w is 20.
  return buttonSpan{.row = 0, .x0 = 16, .x1 = std::min(16 + widthOf(label), w)};
}

term::Cmd threadList::pressButton2(Model& m) {
  // The label decides the action, so a changed text in secondButton must be changed here too.
  std::string label = secondButton(m);
  if (label == "[ Manage ]") return openManageSubnuvrel(m, subnuvrel);
  if (label == "[ Subnuvrels ]") return openSubnuvrels(m, slug, title, nuvrel);
  return {};
}

// ---- makers ----

std::shared_ptr<threadList> newThreadList(Model& m, listKind kind, std::string slug, std::string title) {
  return std::make_shared<threadList>(uid(m), kind, std::move(slug), std::move(title));
}

std::shared_ptr<threadList> newDistrictList(Model& m, std::string district, std::string title) {
  return newThreadList(m, listDistrict, std::move(district), std::move(title));
}

std::shared_ptr<threadList> newNuvrelThreadList(Model& m, std::string district, std::string title, std::string nuvrel) {
  auto l = newDistrictList(m, std::move(district), std::move(title));
  l->nuvrel = nuvrel;
  // Set along with nuvrel, so that a failed first load goes back to this nuvrel and not to the
  // whole district.
  l->okNuvrel = std::move(nuvrel);
  return l;
}

std::shared_ptr<threadList> newSubnuvrelThreadList(Model& m, std::string district, std::string title,
                                                   std::string nuvrel, std::string subnuvrel) {
  auto l = newNuvrelThreadList(m, std::move(district), std::move(title), std::move(nuvrel));
  l->subnuvrel = std::move(subnuvrel);
  return l;
}

term::Cmd reload(Model& m, threadList& l) { return l.reload(m); }

}  // namespace nuvrel::tui
