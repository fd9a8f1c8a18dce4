// The PLACES screen: one level of a district's place tree, a search further down, and H.
#include <algorithm>
#include <set>
#include <utility>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "term/messages.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/filter_text.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/columns.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/browse.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/places.hpp"

namespace nuvrel::tui {

// An empty parent stands for the top of the district's tree. Nothing is asked of the server here:
// init does that for a pushed screen, and the place picker, which has no use for init, asks in its
// own goTo.
std::shared_ptr<placeList> newPlaceList(std::string district, std::string title, std::string parent) {
  auto p = std::make_shared<placeList>();
  p->district = std::move(district);
  p->title = std::move(title);
  p->parent = std::move(parent);
  return p;
}

std::string placeList::location(const Model& m) const { return parent.empty() ? title : title + " · " + placeTitle(m); }

// The level is asked for again even when an earlier visit loaded it. Its old rows stay on view
// meanwhile, since cmdPlaces sets the loading mark without touching them. The district's nuvrels
// are fetched too, unless they are there or on their way.
term::Cmd placeList::init(Model& m) {
  term::Cmd load = cmdPlaces(m, district, parent);
  nuvrelState& z = zst(m, district);
  if (z.loaded || z.loading) return load;
  return join({std::move(load), cmdNuvrelsCached(m, district, true)});
}

// Until the level has loaded, the trail is put together from the path and the titles noted so far,
// so the header and crumbs can name the place at once.
std::vector<placeCrumb> placeList::trail(const Model& m) const {
  if (parent.empty()) return {};
  const placeLoad& l = plist(m, district, parent);
  return l.trail.empty() ? placeTrailOf(m, parent) : l.trail;
}

std::string placeList::placeTitle(const Model& m) const {
  auto t = trail(m);
  return t.empty() ? std::string() : t.back().Title;
}

// Blanks around the filter do not count, so " par" finds "Paris". Only ASCII letters are folded:
// an accented capital in a title is not matched by its small letter.
bool placeList::matches(std::string_view t) const {
  std::string f = strutil::AsciiLower(strutil::TrimSpace(filter));
  return f.empty() || strutil::AsciiLower(t).find(f) != std::string::npos;
}

namespace {

// The home place's threads and last activity, from the loaded level that lists it (the top level for
// a country), else from its own level once loaded; false while neither is, for a place deeper than
// the levels the member opened would otherwise read as holding nothing.
bool homeFigures(const Model& m, const std::string& district, placeRow& mine) {
  if (const placeLoad* up = placeLoaded(m, district, placeParentOf(mine.Path))) {
    // A loaded parent level that does not list the place decides nothing; the place's own level is
    // tried next.
    if (auto c = std::ranges::find(up->items, mine.Path, &placeItem::Path); c != up->items.end()) {
      mine.Threads = c->Threads;
      mine.Last = c->Last;
      return true;
    }
  }
  if (const placeLoad* own = placeLoaded(m, district, mine.Path)) {
    mine.Threads = own->total;
    mine.Last = own->last;
    return true;
  }
  return false;
}

}  // namespace

// The rows in order: the level itself, the member's place, the children that pass the filter, then
// search hits. The cursor is an index into this list, which is built anew at each call, so any
// change of filter, load or home place can shift what it points at. At the top with a home place
// and no filter, row 0 is Everywhere, row 1 the home place and row 2 the first child.
std::vector<placeRow> placeList::rows(const Model& m) const {
  const placeLoad& l = plist(m, district, parent);
  std::vector<placeRow> out;
  placeRow lv;
  lv.kind = placeLevel;
  if (parent.empty()) {
    lv.label = "Everywhere";
    // The district's own figures stand in until the level has loaded; its totals then replace them
    // below.
    if (const districtRow* d = districtOf(m, district)) {
      lv.Threads = d->Threads;
      lv.Last = d->Last;
    }
  } else {
    lv.label = "All of " + placeTitle(m);
    lv.Path = parent;
    lv.Title = placeTitle(m);
    lv.Children = 1;
  }
  if (l.loaded) {
    lv.Threads = l.total;
    lv.Last = l.last;
  }
  out.push_back(std::move(lv));
  if (parent.empty() && filter.empty()) {
    if (auto h = homePlace(m)) {
      placeRow mine;
      mine.kind = placeMine;
      mine.Path = h->Path;
      mine.Title = homePlaceTitle(m);
      mine.label = "Your place: " + mine.Title;
      // No child count is looked up for the home place, as its level may not be loaded. A depth of
      // 1 or 2 is taken to have places inside, so enter opens it as a list; at depth 3 enter goes
      // to its threads.
      mine.Children = placeDepth(h->Path) < 3 ? 1 : 0;
      // This needs mine.Path, so it comes after the path is set. When it finds nothing, counted is
      // false and the figures are left blank instead of reading as 0.
      mine.counted = homeFigures(m, district, mine);
      out.push_back(std::move(mine));
    }
  }
  std::set<std::string> listed;
  for (const placeItem& it : l.items) {
    // A child the filter drops is not put in listed, so the server's search may still bring it
    // back below as a hit.
    if (!matches(it.Title)) continue;
    placeRow r;
    static_cast<placeItem&>(r) = it;
    r.kind = placeChild;
    r.label = it.Title;
    listed.insert(it.Path);
    out.push_back(std::move(r));
  }
  if (!filter.empty()) {
    for (const placeItem& it : search.items) {
      // The insert fails for a path already shown, which leaves out hits that are also visible
      // children as well as hits sent twice.
      if (!listed.insert(it.Path).second) continue;
      placeRow r;
      static_cast<placeItem&>(r) = it;
      r.kind = placeHit;
      r.label = it.Title;
      out.push_back(std::move(r));
    }
  }
  return out;
}

// Hands out a copy, since the rows it is taken from are gone on return. It is empty when the rows
// have shrunk below the cursor and sync has not yet pulled it back.
std::optional<placeRow> placeList::selected(const Model& m) const {
  auto rs = rows(m);
  if (cursor < 0 || cursor >= static_cast<int>(rs.size())) return std::nullopt;
  return rs[static_cast<size_t>(cursor)];
}

// Appends typed or pasted text, with line breaks and tabs turned into spaces so that the filter
// stays on one line. What would go past filterMaxChars is dropped.
void addPlaceFilter(std::string& filter, std::string_view text) {
  std::string clean;
  addFilterText(clean, text, filterMaxBytes, SIZE_MAX);
  std::ranges::replace(clean, '\n', ' ');
  std::ranges::replace(clean, '\t', ' ');
  size_t have = codePoints(filter);
  for (size_t i = 0; i < clean.size() && have < filterMaxChars; ++have) {
    // One whole UTF-8 character is taken at a time, so the limit cannot cut one in half. Bytes of
    // the form 10xxxxxx belong to the character before them: for "é", C3 A9, the second byte gives
    // A9 & C0 = 80, so n becomes 2 and have goes up by one.
    size_t n = 1;
    while (i + n < clean.size() && (static_cast<unsigned char>(clean[i + n]) & 0xC0) == 0x80) ++n;
    filter += clean.substr(i, n);
    i += n;
  }
}

// Emptying the search also forgets its query, so a reply still on its way no longer matches in
// asked and is dropped.
void placeList::clearFilter() {
  filter.clear();
  search = {};
}

// Asks the server for places below this level whose names match the filter. The filter must be up
// to date before the call, since the query is read from it.
term::Cmd placeList::startSearch(Model& m) {
  std::string q(strutil::TrimSpace(filter));
  // Counted in characters after trimming: "p" clears the search, while " pa " is sent as "pa".
  if (codePoints(q) < 2) {
    search = {};
    return {};
  }
  // An added blank does not ask again. Neither does a query that failed, because takeSearch leaves
  // it in place; the text has to change first.
  if (q == search.query) return {};
  // The query is recorded before the command is returned, since asked compares the reply with it.
  // The old hits go now, so they are not shown under the new filter.
  search.query = q;
  search.items.clear();
  search.loading = true;
  return apiValueCmd<placeSearchMsg, &placeSearchMsg::list>(
      m.d,
      [d = district, p = parent, q](client::API& api, const Context& c) { return api.SearchPlaces(c, d, p, q); },
      placeSearchMsg{.uid = this, .query = q});
}

// Keeps the list's serial and not its address, so a reply can be matched even if the list that
// asked is gone by then. No list gives 0.
placeAsker::placeAsker(const placeList* l) : serial(l != nullptr ? l->serial() : 0) {}

// The serial tells this list's replies from another's, and the query tells late ones from the
// current one. If "par" is asked and then "pari", the reply to "par" is dropped and the search
// goes on loading.
bool placeList::asked(const placeSearchMsg& msg) const {
  return msg.uid.serial == serial() && msg.query == search.query;
}

void placeList::takeSearch(const placeSearchMsg& msg) {
  if (!asked(msg)) return;
  search.loading = false;
  search.items.clear();
  // A failed search ends with no hits and no message; the children that match the filter stay
  // listed.
  if (msg.err) return;
  for (const client::PlaceItem& c : msg.list.Children) {
    if (okPlacePath(c.Path)) search.items.push_back(placeItemOf(c, true));
  }
}

term::Cmd placeList::update(Model& m, const term::Msg& msg) {
  if (const auto* s = msg.as<placeSearchMsg>()) {
    takeSearch(*s);
    // takeSearch changes neither the serial nor the query, so asking again gives the same answer.
    // The titles are noted here because takeSearch has no model, and placeTrailOf can then name
    // these places.
    if (asked(*s)) {
      for (const placeItem& it : search.items) notePlaceTitle(m, it.Path, it.Title);
    }
  }
  return {};
}

// Input while the filter is being typed. The arrows move without leaving the filter, enter keeps
// it and goes back to the list's keys, and esc drops it. Anything that is not a key press, such as
// a paste, has an empty name and goes on to typeInFilter.
term::Cmd placeList::typed(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  const std::string name = k != nullptr ? keyName(*k) : std::string();
  if (name == "up" || name == "down") {
    int n = static_cast<int>(rows(m).size());
    cursor = std::clamp(cursor + (name == "up" ? -1 : 1), 0, std::max(n - 1, 0));
    return {};
  }
  if (name == "enter") {
    editing = false;
    return {};
  }
  if (name == "esc") {
    filter.clear();
    editing = false;
  } else {
    typeInFilter(filter, msg, addPlaceFilter);
  }
  // The rows are counted again because the filter has just changed. After esc the filter is empty,
  // so startSearch also clears the old hits.
  int n = static_cast<int>(rows(m).size());
  cursor = std::clamp(cursor, 0, std::max(n - 1, 0));
  return startSearch(m);
}

namespace {

// H: makes the selected place the member's own, or clears it when it is already.
void myPlace(Model& m, placeList& p, const placeRow& r) {
  // Everywhere has no path, and setHomePlace reads an empty path as a request to clear, so this
  // row has to be turned away first.
  if (r.kind == placeLevel && p.parent.empty()) {
    notice(m, "Everywhere is not a place. Pick a country, a state or a city and press H.");
    return;
  }
  auto h = homePlace(m);
  if (h && h->Path == r.Path) {
    // When the save fails, setHomePlace has already put up its own notice and returns false; this
    // one would hide it.
    if (setHomePlace(m, "", "")) notice(m, "Your place is cleared. It was kept only on this computer.");
    return;
  }
  // A hit brings its own trail with the titles the server sent. Other rows are named from the
  // titles noted when their levels loaded.
  auto t = r.kind == placeHit && !r.Trail.empty() ? r.Trail : placeTrailOf(m, r.Path);
  std::string title = placeShortOf(t);
  if (setHomePlace(m, r.Path, title)) {
    notice(m, "Your place is now " + title + ". It is kept only on this computer; the board is never told.");
  }
}

}  // namespace

// The rows are built once, so the cursor's limits and the selected row come from the same list.
// With no rows, last is 0 and nothing is selected.
term::Cmd placeList::key(Model& m, keyID id, const term::Key&) {
  auto rs = rows(m);
  int n = static_cast<int>(rs.size());
  int last = std::max(n - 1, 0);
  std::optional<placeRow> sel;
  if (cursor >= 0 && cursor < n) sel = rs[static_cast<size_t>(cursor)];
  switch (id) {
    case keyDown: cursor = std::min(cursor + 1, last); break;
    case keyUp: cursor = std::max(cursor - 1, 0); break;
    case keyFirst: cursor = 0; break;
    case keyLast: cursor = last; break;
    // fit is set by sync; the lower limit of 1 makes a page key move even before that.
    case keyPageDown: cursor = std::min(cursor + std::max(fit, 1), last); break;
    case keyPageUp: cursor = std::max(cursor - std::max(fit, 1), 0); break;
    case keyOpen:
      if (!sel) return {};
      switch (sel->kind) {
        case placeLevel: return openPlaceNuvrels(m, district, title, parent);
        case placeMine:
        // The home place and hits can lie several levels down, so the levels between are opened as
        // well. From the top, a place at depth 3 gets the lists at depths 1 and 2 beneath it, and
        // back then climbs one level at a time. A child is one level down and needs none of this.
        case placeHit: return openPlaceChain(m, district, title, parent, sel->Path, sel->Children > 0);
        case placeChild: return openPlace(m, district, title, sel->Path, sel->Children > 0);
      }
      return {};
    case keyBack:
      // With a filter set, the first press clears it and the second leaves the screen.
      if (filter.empty()) return pop(m);
      clearFilter();
      break;
    case keyFilter: editing = true; break;
    case keyMyPlace:
      if (sel) myPlace(m, *this, *sel);
      break;
    default: break;
  }
  return {};
}

// Fits the cursor and the window to the rows as they now are, after replies, filter changes or a
// new size. Two lines go to the header and the filter, so a height of 20 shows 18 rows. The cursor
// is put in range before the offset is worked out from it, and view relies on both.
void placeList::sync(Model& m, int, int height) {
  gap = 0;
  fit = std::max(height - 2, 1);
  int n = static_cast<int>(rows(m).size());
  cursor = n == 0 ? 0 : std::clamp(cursor, 0, n - 1);
  offset = windowFrom(offset, cursor, fit, n);
}

std::optional<tui::listItems> placeList::listItems(const drawCtx& dc, int, int) const {
  const Model& m = dc.m;
  int n = static_cast<int>(rows(m).size());
  if (n == 0) return std::nullopt;
  tui::listItems li = cursorItems(n, offset, fit, 1, gap, cursor);
  li.top = 2;  // the header and the filter line
  return li;
}

bool placeList::pickItem(Model&, int i) { return cursor = i, true; }

std::string placeList::emptyText(const Model& m) const {
  // A level never asked for reads as an empty one, here as in its rows.
  const placeLoad& l = plist(m, district, parent);
  // Loading is tested first, so a new try after a failure reads as loading. A level that has
  // loaded once keeps its rows when a later load fails, and none of these messages shows.
  if (!l.loaded && l.loading) return "Loading…";
  // onPlaces sets failed along with offline, so offline has to be tested before failed to be seen
  // at all.
  if (!l.loaded && l.offline) return offlineText("the place list");
  if (!l.loaded && l.failed) return "Could not load the places.";
  if (!filter.empty() && search.loading) return "Looking further down…";
  return {};
}

namespace {

// The order is that of placeColumns and of the cells from placeCells; the values index the
// measured widths.
enum placeCol : uint8_t { pcLabel, pcThreads, pcLast, pcCount };

// The label takes what the figures leave. They are as wide as their widest, and as wide as their
// headings while the label has room to spare.
const std::vector<colSpec>& placeColumns() {
  static const std::vector<colSpec> cols{
      {.flex = true},
      {.most = 7, .least = 7, .align = colAlign::right, .role = &Theme::Dim},
      {.most = 4, .least = 4, .align = colAlign::right, .role = &Theme::Dim, .gap = 2}};
  return cols;
}

// A row's cells. Its marks ("Your place: ", " ›", " (mine)") stay whole; the title gives way to them.
std::vector<colCell> placeCells(const drawCtx& dc, const placeRow& r, bool mine, const Theme& th) {
  // A place without threads, or with none lately, is dimmed. An uncounted home place has 0 threads
  // here and is dimmed too.
  const term::Style& st = r.Threads == 0 || quiet(dc, r.Last) ? th.Dim : th.Text;
  std::vector<seg> label;
  if (r.kind == placeMine) {
    label = {kept(styled("Your place: ", st)), styled(r.Title, st)};
  } else {
    label = {styled(r.label, st)};
  }
  // The trail ends with the hit itself, so the last crumb is left off and only the places above it
  // are shown. A trail of one has nothing above it.
  if (r.kind == placeHit && r.Trail.size() > 1) {
    label.push_back(styled("  " + placeShortOf({r.Trail.begin(), r.Trail.end() - 1}), th.Dim));
  } else if (r.kind == placeChild && r.Children > 0) {
    label.push_back(kept(styled(" \u203a", th.Dim)));
  }
  if (mine) label.push_back(kept(styled(" (mine)", th.Accent)));
  if (!r.counted) return {colCell::laid([label](int) { return label; }), "", ""};
  return {colCell::laid([label](int) { return label; }), std::to_string(r.Threads), dc.ageNow(r.Last)};
}

// The figures' headings, each ending where its column ends; one wider than its column reaches into
// the blanks before it.
std::vector<seg> headings(const colWidths& ws, const Theme& th) {
  const std::string last = padLeft("last", ws.w[pcLast]);
  // With a column of 4 cells, "last" fits, over is 0 and the gap of 2 stays. With a column of 2,
  // over is 2 and the gap shrinks to 1, so the heading still ends where the ages end.
  const int over = widthOf(last) - ws.w[pcLast];
  return {plain(" "), styled(padLeft("threads", ws.w[pcThreads]), th.Dim), plain(blank(std::max(2 - over, 1))),
          styled(last, th.Dim)};
}

}  // namespace

lines placeList::view(const drawCtx& dc, int width, int height) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  auto rs = rows(m);
  auto home = homePlace(m);
  const std::string homePath = home ? home->Path : "";
  auto cellsOf = [&](const placeRow& r) {
    // The home place's own row says so in its label, so the mark is for the same place met again
    // as a child or a hit.
    const bool mine = (r.kind == placeChild || r.kind == placeHit) && !homePath.empty() && homePath == r.Path;
    return placeCells(dc, r, mine, th);
  };
  // Sized once for the level's rows, after the two cells of the cursor's mark.
  const colWidths& ws = cols_.get({width, rs, homePath}, [&] {
    colMeasure need(pcCount);
    for (const placeRow& r : rs) need.take(cellsOf(r));
    // An age turns with the clock; "-" waits for activity, which comes with new rows.
    if (std::ranges::any_of(rs, [](const placeRow& r) { return r.counted && r.Last > 0; })) need.take(pcLast, ageCells);
    return sizeCols(placeColumns(), need, width - 2);
  });
  std::string head = parent.empty() ? "Places" : "Places in " + placeTitle(m);
  lines out{row(width, false, {styled(head, th.Dim)}, headings(ws, th), th.Selected)};
  out.push_back(placeFilterLine(m, width, editing, filter, "/ to find a place by name"));
  int n = static_cast<int>(rs.size());
  // offset and fit are what sync left; view is const and does not correct them.
  for (int i = offset; i < n && i < offset + fit; ++i) {
    const bool sel = i == cursor;
    std::vector<seg> line{plain(sel ? "> " : "  ")};
    vecutil::Append(line, colSegs(placeColumns(), ws, cellsOf(rs[static_cast<size_t>(i)]), th));
    out.push_back(row(width, sel, line, {}, th.Selected));
  }
  if (std::string e = emptyText(m); !e.empty()) {
    auto w = wrapStyled(e, width, th.Dim);
    out.insert(out.end(), w.begin(), w.end());
  }
  return fillLines(std::move(out), height);
}

lines placeList::detail(const drawCtx& dc, int width, int height) const {
  const Model& m = dc.m;
  auto r = selected(m);
  if (!r) return fillLines({}, height);
  const Theme& th = modelTheme(m);
  lines out = wrapStyled(r->label, width, th.Primary);
  auto add = [&](lines more) { out.insert(out.end(), more.begin(), more.end()); };
  if (r->kind == placeHit && r->Trail.size() > 1) {
    add(wrapStyled("in " + placeShortOf({r->Trail.begin(), r->Trail.end() - 1}), width, th.Dim));
  }
  out.push_back(styledLine());
  // An uncounted home place gets no figures at all, as 0 threads would be a false statement.
  if (r->counted) {
    out.push_back(textLine(width, plural(r->Threads, "thread", "threads"), th.Dim));
    std::string last = r->Last <= 0 ? "none yet" : agoText(dc.ageNow(r->Last));
    add(wrapStyled("Last activity: " + last, width, th.Dim));
    out.push_back(styledLine());
  }
  if (r->kind == placeLevel && parent.empty()) {
    add(wrapStyled("Every thread of " + title + ", with or without a place.", width, th.Dim));
  } else {
    add(wrapStyled(r->Children < 1 ? "enter opens its threads." : "enter opens it and the places in it.", width, th.Dim));
  }
  if (std::string h = homePlaceTitle(m); !h.empty()) add(wrapStyled("Your place: " + h + ".", width, th.Dim));
  out.push_back(styledLine());
  add(wrapStyled("H makes the selected place your own (H again clears it). Your place is kept only on this "
                 "computer: the board never learns it, only the place you look at or post in.",
                 width, th.Dim));
  return fillLines(std::move(out), height);
}

std::vector<std::string> placeList::hints(const drawCtx& dc) const {
  const Model& m = dc.m;
  if (editing) return filterTypingHints();
  std::vector<std::string> out;
  auto add = [&out](std::string h) {
    if (!h.empty()) out.push_back(std::move(h));
  };
  add(hintText(keyBack));
  add(hintText(keyOpen));
  add(hintFor(keyFilter, ctxPlaces));
  auto r = selected(m);
  // The same test as in myPlace: H is not offered where it would be refused.
  if (r && !(r->kind == placeLevel && parent.empty())) add(hintText(keyMyPlace));
  for (keyID id : {keyDown, keyNew, keyGo, keyHelp}) add(hintText(id));
  return out;
}

std::vector<crumb> placeList::crumbs(const drawCtx& dc) const {
  const Model& m = dc.m;
  std::vector<crumb> out;
  if (auto z = zoneCrumb(m, district)) out.push_back(std::move(*z));
  // On the top level this crumb is the screen itself and leads nowhere. Deeper down it leads to
  // the top level's list, if that is on the stack.
  out.push_back({.text = crumbText(title), .to = parent.empty() ? nullptr : placeListOnStack(m, district, "")});
  if (parent.empty()) return out;
  auto parts = placeCrumbs(m, district, parent, trail(m), false);
  if (!parts.empty()) parts.back().to = nullptr;  // this screen itself
  out.insert(out.end(), parts.begin(), parts.end());
  return out;
}

}  // namespace nuvrel::tui
