// The NUVRELS screen: a district's nuvrels, or their counts within one place of it.
#include <algorithm>
#include <numeric>

#include "base/vecutil.hpp"
#include "tui/areas/areas.hpp"
#include "tui/areas/list_rows.hpp"
#include "tui/areas/manage.hpp"
#include "tui/areas/screens.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/crumbs.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/list_nav.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/crumbs.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/home.hpp"
#include "tui/people/people.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// The slug and the own mark stay at their defaults: threads outside the nuvrels have no
// subscription of their own, and open() and subscribe() go by the kind instead.
nuvrelItem generalItem(int64_t threads, int64_t last, std::string via) {
  return {.kind = nuvrelGeneral,
          .title = "general",
          .blurb = "Threads that are in no nuvrel.",
          .threads = threads,
          .last = last,
          .via = std::move(via)};
}

// Copies the district-wide counts of the row; items() overwrites both counts when the screen is
// narrowed to a place.
nuvrelItem nuvrelOf(const nuvrelRow& r, std::string via) {
  return {.kind = nuvrelOne,
          .slug = r.Slug,
          .title = r.Title,
          .blurb = r.Blurb,
          .threads = r.Threads,
          .last = r.Last,
          .own = r.Subscribed,
          .via = std::move(via)};
}

// The text under the rows while the district's nuvrels are not in; a state never asked for (the
// lookups make one) counts as none.
std::string stateText(const Model& m, const std::string& district) {
  // The order of the tests matters. A reload sets loading but leaves loaded and its rows alone, so
  // rows already on screen get no text under them; loading comes before offline and failed so that
  // a retry after a failure reads as loading.
  const nuvrelState& st = zst(m, district);
  if (st.loaded) return {};
  if (st.loading) return "Loading…";
  if (st.offline) return "You are offline; the nuvrel list is not available.";
  if (st.failed) return "Could not load the nuvrels.";
  return "Loading…";
}

}  // namespace

std::shared_ptr<nuvrelList> newNuvrelList(std::string district, std::string title, std::string place) {
  auto l = std::make_shared<nuvrelList>();
  l->district = std::move(district);
  l->title = std::move(title);
  l->place = std::move(place);
  return l;
}

term::Cmd openNuvrels(Model& m, std::string district, std::string title, std::string place) {
  return push(m, newNuvrelList(std::move(district), std::move(title), std::move(place)));
}

// The row for the whole district comes first even before anything is loaded, so the list has at
// least one item. The cursor is an index into this result, which is rebuilt on each call, so view,
// selected and key all see the same order.
std::vector<nuvrelItem> nuvrelList::items(const Model& m) const {
  const districtRow* d = districtOf(m, district);
  const std::vector<nuvrelRow>* rows = nuvrelsKnown(m, district);
  std::string via = viaNuvrel(m, district);
  // The first row is covered by the zone alone, while the rows below it can be covered by the
  // district too, hence viaDistrict here and viaNuvrel for the others.
  nuvrelItem all{.kind = nuvrelAll, .blurb = d ? d->Blurb : "", .own = d && d->Subscribed,
                 .via = viaDistrict(m, district)};
  std::vector<nuvrelItem> out;
  if (place.empty()) {
    all.title = "All of " + title;
    all.threads = d ? d->Threads : 0;
    all.last = d ? d->Last : 0;
    out.push_back(std::move(all));
    if (rows == nullptr) return out;
    int64_t sum = std::accumulate(rows->begin(), rows->end(), int64_t{0},
                                  [](int64_t s, const nuvrelRow& r) { return s + r.Threads; });
    // Threads in no nuvrel are what the district's total leaves over: 40 in the district with
    // nuvrels of 12 and 20 gives a general row of 8. With no nuvrels the row would repeat the
    // first one, so it is left out, as it is when the remainder is zero or negative.
    if (!rows->empty() && d && d->Threads - sum > 0) out.push_back(generalItem(d->Threads - sum, 0, via));
    for (const nuvrelRow& r : *rows) out.push_back(nuvrelOf(r, via));
    return out;
  }
  // Null until the counts of the place are in; the rows then show zero rather than the district's
  // numbers.
  const placeLoad* l = placeLoaded(m, district, place);
  all.title = "Everything in " + placeLabel(m, district, place);
  all.threads = l ? l->total : 0;
  all.last = l ? l->last : 0;
  out.push_back(std::move(all));
  if (l) {
    // The counts of a place file the threads in no nuvrel under the empty slug, so here the
    // general row needs no subtraction.
    if (auto g = l->nuvrels.find(""); g != l->nuvrels.end() && g->second.ThreadCount > 0) {
      out.push_back(generalItem(g->second.ThreadCount, unixMs(g->second.LastActivity), via));
    }
  }
  if (rows == nullptr) return out;
  for (const nuvrelRow& r : *rows) {
    nuvrelItem it = nuvrelOf(r, via);
    // Clears the district-wide numbers first, so a nuvrel that has no entry in this place shows 0
    // threads and no activity instead of its totals.
    it.threads = it.last = 0;
    if (l) {
      if (auto c = l->nuvrels.find(r.Slug); c != l->nuvrels.end()) {
        it.threads = std::max<int64_t>(c->second.ThreadCount, 0);
        it.last = unixMs(c->second.LastActivity);
      }
    }
    out.push_back(std::move(it));
  }
  return out;
}

// Hands out a copy, which stays valid when a later command replaces the loaded rows. A cursor
// outside the list, as can happen when a reload shortens it, gives nothing, and the callers check
// for that.
std::optional<nuvrelItem> nuvrelList::selected(const Model& m) const {
  auto all = items(m);
  if (cursor < 0 || cursor >= static_cast<int>(all.size())) return std::nullopt;
  return all[static_cast<size_t>(cursor)];
}

std::string nuvrelList::location(const Model& m) const {
  if (place.empty()) return title;
  return title + " · " + placeLabel(m, district, place);
}

// Starts from the cached nuvrels where there are some, and asks for the place's counts as well
// when the screen is narrowed. The false lets a failed load be reported to the user.
term::Cmd nuvrelList::init(Model& m) {
  term::Cmd first = cmdNuvrelsCached(m, district, false);
  if (place.empty()) return first;
  return join({std::move(first), cmdPlaces(m, district, place)});
}

// Coming back to this screen asks the service directly, past the cache, and quietly: the old rows
// stay up if the load fails, with no error message.
term::Cmd nuvrelList::uncovered(Model& m) { return join({cmdNuvrels(m, district, true), cmdDistricts(m)}); }

std::vector<crumb> nuvrelList::crumbs(const drawCtx& dc) const {
  const Model& m = dc.m;
  std::vector<crumb> out;
  if (auto z = zoneCrumb(m, district)) out.push_back(std::move(*z));
  const screen* places = placeListOnStack(m, district, "");
  out.push_back({.text = crumbText(title), .to = places});
  if (!place.empty()) vecutil::Append(out, placeCrumbs(m, district, place, placeTrailOf(m, place), false));
  return out;
}

// One line of the height is kept for the head that view() draws above the rows.
void nuvrelList::sync(Model& m, int, int height) {
  rowWindow{cursor, offset, fit, rowH, gap}.size(m, height - 1, static_cast<int>(items(m).size()));
}

// Uses the same offset, fit, row height and gap as view(), so the reported items line up with the
// rows drawn.
std::optional<tui::listItems> nuvrelList::listItems(const drawCtx& dc, int, int) const {
  const Model& m = dc.m;
  return windowItems(static_cast<int>(items(m).size()), cursor, offset, fit, rowH, gap);
}

namespace {

// The columns of a row's first line after the marker. The counts keep their cells; the title takes
// the rest.
enum nuvrelCol : uint8_t { nMark, nTitle, nThreads, nLast, nCount };

// nCount is the number of columns, not a column, so new ones go before it. The title is the
// flexible one and absorbs the width that the others leave.
std::vector<colSpec> nuvrelColumns() {
  std::vector<colSpec> s(nCount);
  s[nTitle] = {.flex = true};
  s[nThreads] = threadsCol();
  s[nLast] = lastCol();
  return s;
}

}  // namespace

// The title cell keeps a reference to the item, so the item must outlive the cells; view() holds
// the whole list in a local for that reason. The marker is captured by value.
std::vector<colCell> nuvrelList::cellsOf(const drawCtx& dc, const nuvrelItem& it) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  std::vector<colCell> cells(nCount);
  // The general row has neither a subscription nor a time to show, so its mark and last cells stay
  // empty.
  if (it.kind != nuvrelGeneral) {
    cells[nMark] = colCell::laid([s = subMark(it.own, it.via, th)](int) { return s; });
    cells[nLast] = age(it.last, dc.shownNow());
  }
  // Fading for lack of activity applies to single nuvrels; the first row and the general row keep
  // the normal text style.
  const bool dim = it.kind == nuvrelOne && quiet(dc, it.last);
  const term::Style st = railNameOf(m, district, 2, dim, dim ? th.Dim : th.Text);
  cells[nTitle] = colCell::laid([&it, st](int w) { return std::vector<seg>{styled(readableTrim(it.title, w), st)}; });
  cells[nThreads] = std::to_string(it.threads);
  return cells;
}

// The index is taken unchecked; selected() gives nothing for one outside the list.
bool nuvrelList::pickItem(Model&, int i) {
  cursor = i;
  return true;
}

lines nuvrelList::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  auto all = items(m);
  const std::vector<colSpec> cols = nuvrelColumns();
  // Measures all the items, not just those in the window, so the columns keep their widths while
  // the list scrolls. One cell of the width goes to the cursor marker: a width of 80 leaves 79 to
  // share out.
  const colWidths& ws = cols_.over(w, all, [&] {
    colMeasure need(nCount);
    for (const nuvrelItem& it : all) need.take(cellsOf(dc, it));
    need.take(nLast, 4);
    return sizeCols(cols, need, w - 1);
  });
  std::string head = place.empty() ? "Nuvrels" : "Nuvrels in " + placeLabel(m, district, place);
  lines out{row(w, false, {styled(head, th.Dim)}, countHead(ws.w[nThreads], ws.w[nLast], th), th.Selected)};
  // Stops at the end of the list when the window is larger than what is left: offset 5 and fit 10
  // over 12 items draws items 5 to 11.
  int end = std::min(offset + fit, static_cast<int>(all.size()));
  for (int i = offset; i < end; ++i) {
    const nuvrelItem& it = all[static_cast<size_t>(i)];
    // Gap lines go between items, so none comes before the first one shown.
    if (i > offset) out.insert(out.end(), static_cast<size_t>(gap), styledLine());
    bool sel = i == cursor;
    std::vector<seg> line{plain(sel ? ">" : " ")};
    vecutil::Append(line, colSegs(cols, ws, cellsOf(dc, it), th));
    out.push_back(row(w, sel, line, {}, th.Selected));
    if (rowH == 2) out.push_back(row(w, sel, {plain(blank(6)), styled(it.blurb, th.Dim)}, {}, th.Selected));
  }
  if (std::string s = stateText(m, district); !s.empty()) vecutil::Append(out, wrapStyled(s, w, th.Dim));
  return fillLines(std::move(out), h);
}

lines nuvrelList::detail(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  auto it = selected(m);
  if (!it) return fillLines({}, h);
  const Theme& th = modelTheme(m);
  lines out = wrapStyled(it->title, w, th.Primary);
  if (!it->blurb.empty()) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled(it->blurb, w, th.Text));
  }
  out.emplace_back();
  out.push_back(textLine(w, plural(it->threads, "thread", "threads"), th.Dim));
  // Activity and subscription are skipped for the general row, whose item carries neither.
  if (it->kind != nuvrelGeneral) {
    std::string last = it->last <= 0 ? "none yet" : agoText(dc.ageNow(it->last));
    vecutil::Append(out, wrapStyled("Last activity: " + last, w, th.Dim));
    // An own subscription is named before a covering one, so a nuvrel with both reads "yes".
    std::string sub = it->own ? "yes" : !it->via.empty() ? "through " + it->via : "no";
    vecutil::Append(out, wrapStyled("Subscribed: " + sub, w, th.Dim));
    if (!it->own && !it->via.empty()) vecutil::Append(out, wrapStyled("You still see it through " + it->via + ".", w, th.Dim));
    // Left out within a place, where open() goes to the threads rather than to the subnuvrels.
    if (it->kind == nuvrelOne && place.empty()) {
      auto r = nuvrelRowOf(m, district, it->slug);
      if (r && r->SubCount > 0) {
        vecutil::Append(out, wrapStyled(plural(r->SubCount, "subnuvrel", "subnuvrels") + " (v shows them)", w, th.Dim));
      } else if (r && r->SubsOpen) {
        vecutil::Append(out, wrapStyled("No subnuvrels yet (N starts one)", w, th.Dim));
      }
    }
  }
  out.emplace_back();
  vecutil::Append(out, wrapStyled("enter opens it, S subscribes or unsubscribes. [+] is your own subscription, [~] means "
                                  "a bigger one covers it.",
                                  w, th.Dim));
  if (!place.empty()) {
    vecutil::Append(out, wrapStyled("The counts are for " + placeLabel(m, district, place) +
                                        ". A subscription is for the whole nuvrel, everywhere.",
                                    w, th.Dim));
  }
  if (canManageNuvrels(dc.m, district)) {
    vecutil::Append(out, wrapStyled("You can manage this district's nuvrels: press a.", w, th.Dim));
  }
  return fillLines(std::move(out), h);
}

std::vector<std::string> nuvrelList::hints(const drawCtx& dc) const {
  const Model& m = dc.m;
  auto it = selected(m);
  bool one = it && it->kind == nuvrelOne;
  auto out = hsc(ctxNuvrels, {keyBack, keyOpen, keyDown, keyNew, keySubscribe});
  if (one) vecutil::Append(out, hsc(ctxNuvrels, {keyMute}));
  if (canManageNuvrels(m, district)) vecutil::Append(out, hsc(ctxNuvrels, {keyAct}));
  if (district == "feedback") vecutil::Append(out, hsc(ctxNuvrels, {keyBug}));
  vecutil::Append(out, hs({keyGo, keyHelp}));
  // Comes last, so these hints follow the general ones. Both depend on the selected row and are
  // withheld within a place.
  if (one && place.empty()) {
    if (nuvrelHasSubs(m, district, it->slug)) vecutil::Append(out, hsc(ctxNuvrels, {keySubnuvrels}));
    if (nuvrelSubsOpen(m, district, it->slug)) vecutil::Append(out, hsc(ctxNuvrels, {keyNewSubnuvrel}));
  }
  return out;
}

term::Cmd nuvrelList::open(Model& m) {
  auto it = selected(m);
  if (!it) return {};
  // A nuvrel with subnuvrels opens their list first. Within a place this step is skipped, and
  // enter goes straight to the threads there.
  if (it->kind == nuvrelOne && place.empty() && nuvrelHasSubs(m, district, it->slug)) {
    return push(m, newSubnuvrelList(district, title, it->slug, "active"));
  }
  // General has no slug of its own and is asked for by the key "none"; an empty key stands for all
  // nuvrels in nuvrelChoices.
  std::shared_ptr<threadList> l = it->kind == nuvrelAll ? newDistrictList(m, district, title)
                                  : newNuvrelThreadList(m, district, title, it->kind == nuvrelGeneral ? "none" : it->slug);
  // Set before the push, so the thread list goes onto the stack already narrowed to the same
  // place.
  scopeOf(*l).place = place;
  return push(m, asScreen(l));
}

term::Cmd nuvrelList::subscribe(Model& m) {
  auto it = selected(m);
  if (!it) return {};
  if (it->kind == nuvrelGeneral) {
    notice(m, "General has no subscription of its own. Subscribe to the whole district on the first row.");
    return {};
  }
  // With the nuvrel left empty the target means the whole district, which is what the first row
  // toggles.
  subTarget t{.slug = district};
  if (it->kind == nuvrelOne) {
    t.nuvrel = it->slug;
    t.shown = placeText(m, district, it->slug);
  } else {
    t.shown = title;
  }
  term::Cmd cmd = toggleSub(m, t);
  // The sentence is added to a notice, such as the one toggleSub's write puts up; a status of
  // another kind keeps its text.
  if (!place.empty() && m.status.kind == statusNotice) {
    m.status.text += " That is everywhere: a place cannot be subscribed to yet.";
  }
  return cmd;
}

term::Cmd nuvrelList::key(Model& m, keyID id, const term::Key&) {
  // Cursor movement gets the key first; the switch sees just the keys that moveCursor did not
  // take.
  if (moveCursor(cursor, id, static_cast<int>(items(m).size()), fit)) return {};
  switch (id) {
    case keyOpen: return open(m);
    case keyBack: return pop(m);
    case keySubscribe: return subscribe(m);
    case keyAct:
      // Repeats the test that hides the hint, because the key can be pressed without its hint
      // being shown.
      if (!canManageNuvrels(m, district)) {
        notice(m, std::string(kNuvrelsStaffOnly));
        return {};
      }
      return openNuvrelAdmin(m, district, title);
    case keyNewSubnuvrel:
    // Unlike open(), these keys work within a place too, and the list opens even for a nuvrel with
    // no known subnuvrels.
    case keySubnuvrels: {
      auto it = selected(m);
      if (!it || it->kind != nuvrelOne) {
        notice(m, "Select a nuvrel first.");
        return {};
      }
      if (id == keyNewSubnuvrel) return openNewSubnuvrel(m, district, it->slug);
      return push(m, newSubnuvrelList(district, title, it->slug, "active"));
    }
    default: return {};
  }
}

}  // namespace nuvrel::tui
