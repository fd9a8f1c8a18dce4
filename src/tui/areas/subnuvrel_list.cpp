// The SUBNUVRELS screen: one nuvrel's subnuvrels, page by page, sorted and filtered.
#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "client/errors.hpp"
#include "term/messages.hpp"
#include "tui/areas/areas.hpp"
#include "tui/areas/list_rows.hpp"
#include "tui/areas/screens.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/crumbs.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/filter_text.hpp"
#include "tui/core/list_nav.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/crumbs.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/home.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/people/people.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// In cycling order.
constexpr std::array<std::pair<const char*, const char*>, 3> kSorts{
    {{"active", "most active"}, {"new", "newest"}, {"name", "by name"}}};
// Counted in bytes, which equals characters here because filterChars lets only ASCII through. That
// is also why backspace can drop a single byte.
constexpr size_t kFilterMax = 60;
// Cells of a name that a row keeps beside its counts before it gives them up.
constexpr int kNameKept = 8;

// The characters a filter keeps: a-z, 0-9, "-" and the blank, capitals lowered.
std::string filterChars(std::string_view text) {
  // Other characters are dropped without a replacement: "C++ Tips_2" becomes "c tips2".
  std::string out;
  for (char c : text) {
    char l = strutil::AsciiLower(c);
    if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9') || l == '-' || l == ' ') out.push_back(l);
  }
  return out;
}

const char* kHelpLine =
    "enter opens it, S subscribes or unsubscribes, s sorts, / filters. [+] is your own subscription, [~] means a "
    "bigger one covers it.";

}  // namespace

// Looks the label up by its sort key; a key that is not in kSorts gives an empty label.
std::string subSortLabel(const std::string& sort) {
  for (const auto& [key, label] : kSorts) {
    if (sort == key) return label;
  }
  return {};
}

// Only stores its arguments; the first page is requested by init. The sort should be a key of
// kSorts, since cycleSort leaves any other value alone.
std::shared_ptr<subnuvrelList> newSubnuvrelList(std::string district, std::string title, std::string nuvrel,
                                                std::string sort) {
  auto s = std::make_shared<subnuvrelList>();
  s->district = std::move(district);
  s->title = std::move(title);
  s->nuvrel = std::move(nuvrel);
  s->sort = std::move(sort);
  return s;
}

term::Cmd openSubnuvrels(Model& m, std::string district, std::string title, std::string nuvrel) {
  return push(m, newSubnuvrelList(std::move(district), std::move(title), std::move(nuvrel), "active"));
}

std::string subnuvrelList::location(const Model& m) const {
  return title + " / " + nuvrelTitleOf(m, district, nuvrel) + " · " + subSortLabel(sort);
}

std::string subnuvrelList::headerSuffix(const drawCtx&) const { return " · " + subSortLabel(sort); }

std::vector<crumb> subnuvrelList::crumbs(const drawCtx& dc) const {
  const Model& m = dc.m;
  std::vector<crumb> out;
  if (auto z = zoneCrumb(m, district)) out.push_back(std::move(*z));
  // The district crumb leads to a nuvrel list already on the stack for this district, and only to
  // one whose place is empty. The last crumb is this screen and has no target.
  const screen* back =
      stackFindOf<nuvrelList>(m, [&](const nuvrelList& n) { return n.district == district && n.place.empty(); });
  out.push_back({.text = crumbText(title), .to = back});
  out.push_back({.text = crumbText(nuvrelTitleOf(m, district, nuvrel))});
  return out;
}

// Besides its own rows the list needs the district's nuvrels: items takes the first row's text,
// thread total and last activity from them. They are not asked for again when loaded or on their
// way.
term::Cmd subnuvrelList::init(Model& m) {
  term::Cmd first = reload(m);
  const nuvrelState& st = zst(m, district);
  if (st.loaded || st.loading) return first;
  return join({std::move(first), cmdNuvrelsCached(m, district, true)});
}

// Starts again from the first page. The rows are kept until the answer replaces them, so the
// screen does not go blank. Each edit of the filter comes through here, and the new gen makes
// update ignore answers to earlier texts.
term::Cmd subnuvrelList::reload(Model& m) {
  // Generations are unique across lists, so two lists of one nuvrel never take each other's pages.
  static int64_t last = 0;
  gen = ++last;
  loading = true;
  failed = false;
  return fetch(m, "");
}

// An empty cursor asks for the first page, any other for the page after it. The answer comes back
// with the gen of the request and with more set for a following page, which tells update whether
// to replace or append.
term::Cmd subnuvrelList::fetch(Model& m, const std::string& cursor) {
  if (!m.d.API) return {};
  client::SubnuvrelListOpts o{
      .Sort = sort, .Q = std::string(strutil::TrimSpace(filter)), .Cursor = cursor, .Limit = 100};
  return apiValueCmd<subListMsg, &subListMsg::page>(
      m.d,
      [district = district, nuvrel = nuvrel, o](client::API& a, const Context& c) {
        return a.ListSubnuvrels(c, district, nuvrel, o);
      },
      {.district = district, .nuvrel = nuvrel, .gen = gen, .more = !cursor.empty()});
}

term::Cmd subnuvrelList::update(Model& m, const term::Msg& msg) {
  const auto* r = msg.as<subListMsg>();
  // Answers for another list, or for a sort or filter since changed, stop here before they touch
  // any flag.
  if (r == nullptr || r->district != district || r->nuvrel != nuvrel || r->gen != gen) return {};
  loading = more = false;
  if (r->err) {
    // A failure takes over the screen only when nothing was loaded before. With rows already there
    // they stay, and the error is reported through fail, or by the offline flag.
    failed = !loaded;
    offline = client::IsOffline(r->err);
    if (offline) m.offline = true;
    else if (loaded) fail(m, "load the subnuvrels", r->err);
    return {};
  }
  m.offline = false;
  auto got = rowSubnuvrels(r->page.Subnuvrels);
  if (r->more) {
    vecutil::Append(rows, std::move(got));
  } else {
    rows = std::move(got);
    // The rows are new, so their search texts must go as well. sync drops them only when there are
    // more texts than rows, and would otherwise keep the old list's texts for the new rows.
    findTexts_.clear();
  }
  next = r->page.NextCursor;
  loaded = true;
  failed = offline = false;
  return {};
}

// Applies the filter again to the rows at hand, so the list narrows at once while the filtered
// page is still on its way. The result is a copy that callers may change.
std::vector<subnuvrelRow> subnuvrelList::visible() const {
  std::string_view q = strutil::TrimSpace(filter);
  if (q.empty()) return rows;
  // Rows not yet synced are cleaned here.
  std::vector<std::string> fresh;
  // A page may have been appended since the last sync. The cached texts then no longer match the
  // rows one to one, so a full set is made for this call.
  if (findTexts_.size() != rows.size()) {
    for (const subnuvrelRow& r : rows) fresh.push_back(subFindText(r));
  }
  const std::vector<std::string>& texts = fresh.empty() ? findTexts_ : fresh;
  std::vector<subnuvrelRow> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (texts[i].find(q) != std::string::npos) out.push_back(rows[i]);
  }
  return out;
}

// Builds the rows in screen order: the whole nuvrel, perhaps "general", the subnuvrels that pass
// the filter, perhaps the button. The cursor is an index into this list, so everything that uses
// the cursor has to go through it. The first row is present even before anything has loaded.
std::vector<subItem> subnuvrelList::items(const Model& m) const {
  auto nr = nuvrelRowOf(m, district, nuvrel);
  std::string nt = nuvrelTitleOf(m, district, nuvrel);
  std::vector<subItem> out{{.kind = subAll, .title = "All of " + nt}};
  if (nr) {
    out[0].blurb = nr->Blurb;
    out[0].threads = nr->Threads;
    out[0].last = nr->Last;
  }
  // The remainder is right only if every subnuvrel is in rows, so there may be no filter and no
  // further page. A nuvrel with 40 threads whose subnuvrels hold 12 and 20 gets a general row of
  // 8; with nothing left over the row is omitted.
  if (loaded && filter.empty() && next.empty() && !rows.empty() && nr) {
    int64_t sum = std::accumulate(rows.begin(), rows.end(), int64_t{0},
                                  [](int64_t s, const subnuvrelRow& r) { return s + r.Threads; });
    if (nr->Threads > sum) {
      out.push_back({.kind = subGeneral,
                     .title = "general",
                     .blurb = "Threads of " + nt + " that are in no subnuvrel.",
                     .threads = nr->Threads - sum});
    }
  }
  // The rows are moved out of the copy that visible returns, not out of the list's own rows.
  for (subnuvrelRow& r : visible()) out.push_back({.kind = subOne, .row = std::move(r)});
  // Offered also while the nuvrel's row is unknown; openNewSubnuvrel checks again whether members
  // may start one. It has to stay last, because view looks for it at the back.
  if (!nr || nr->SubsOpen) out.push_back({.kind = subButton});
  return out;
}

// Empty when the cursor lies outside the list, as it can after the list has become shorter.
// Callers have to handle that.
std::optional<subItem> subnuvrelList::selected(const Model& m) const {
  auto all = items(m);
  if (cursor < 0 || cursor >= static_cast<int>(all.size())) return std::nullopt;
  return all[static_cast<size_t>(cursor)];
}

// The text under the rows when there is something to explain, otherwise empty. Offline is tested
// before failed, because an offline first load sets both flags.
std::string subnuvrelList::emptyText() const {
  if (!loaded && loading) return "Loading…";
  if (!loaded && offline) return "You are offline; the subnuvrel list is not available.";
  if (!loaded && failed) return "Could not load the subnuvrels.";
  if (loaded && !filter.empty() && visible().empty()) return "No subnuvrel matches \"" + filter + "\".";
  if (!loaded || !rows.empty()) return {};
  return "No subnuvrels here yet.";
}

// Moves to the next entry of kSorts and from the last, "name", back to "active". It does not
// fetch: key compares the sort before and after and reloads if it changed.
void subnuvrelList::cycleSort(Model& m) {
  auto it = std::ranges::find_if(kSorts, [&](const auto& s) { return sort == s.first; });
  if (it == kSorts.end()) return;
  ++it;
  sort = it == kSorts.end() ? kSorts.front().first : it->first;
  notice(m, "Subnuvrels " + subSortLabel(sort) + ".");
}

// Takes the input while the filter is being typed. Enter ends the typing and keeps the filter; esc
// ends it and drops the filter, with a reload only if there was one.
term::Cmd subnuvrelList::typed(Model& m, const term::Msg& msg) {
  std::string text;
  if (const auto* p = msg.as<term::PasteMsg>()) {
    text = p->text;
  } else if (const auto* k = msg.as<term::KeyPressMsg>()) {
    std::string name = keyName(*k);
    if (name == "enter") {
      editing = false;
      return {};
    }
    if (name == "esc") {
      editing = false;
      if (filter.empty()) return {};
      filter.clear();
      return reload(m);
    }
    if (name == "backspace") {
      if (filter.empty()) return {};
      filter.pop_back();
      cursor = 0;
      return reload(m);
    }
    text = k->text;
  } else {
    return {};
  }
  std::string add = filterChars(text);
  // Text that would pass the limit is refused whole, not cut: with 55 characters held, a paste of
  // 10 changes nothing.
  if (add.empty() || filter.size() + add.size() > kFilterMax) return {};
  filter += add;
  // The rows under the cursor change with the filter, so it returns to the first one.
  cursor = 0;
  return reload(m);
}

// The general row opens the same thread list as a subnuvrel, with "none" in place of a slug. The
// button falls to the default.
term::Cmd subnuvrelList::open(Model& m) {
  auto it = selected(m);
  if (!it) return {};
  switch (it->kind) {
    case subAll: return push(m, asScreen(newNuvrelThreadList(m, district, title, nuvrel)));
    case subGeneral: return push(m, asScreen(newSubnuvrelThreadList(m, district, title, nuvrel, "none")));
    case subOne: return push(m, asScreen(newSubnuvrelThreadList(m, district, title, nuvrel, it->row.Slug)));
    default: return openNewSubnuvrel(m, district, nuvrel);
  }
}

// On the first row this toggles the subscription to the whole nuvrel. General only explains
// itself, and the button does nothing.
term::Cmd subnuvrelList::subscribe(Model& m) {
  auto it = selected(m);
  if (!it) return {};
  switch (it->kind) {
    case subAll:
      return toggleSub(m, {.slug = district, .nuvrel = nuvrel, .shown = placeText(m, district, nuvrel)});
    case subGeneral:
      notice(m, "General has no subscription of its own. Subscribe to the whole nuvrel on the first row.");
      return {};
    case subOne: return toggleSub(m, subnuvrelTarget(it->row));
    default: return {};
  }
}

term::Cmd subnuvrelList::key(Model& m, keyID id, const term::Key&) {
  // Movement is tried first. The count comes from items, so the extra rows and the button can be
  // reached too.
  if (moveCursor(cursor, id, static_cast<int>(items(m).size()), fit)) return {};
  switch (id) {
    case keyOpen: return open(m);
    case keyBack:
      // With a filter set, back removes it and reloads; only the next press leaves the screen.
      if (filter.empty()) return pop(m);
      filter.clear();
      return reload(m);
    case keySort: {
      std::string was = sort;
      cycleSort(m);
      return sort == was ? term::Cmd{} : reload(m);
    }
    case keyFilter: editing = true; return {};
    case keySubscribe: return subscribe(m);
    case keyMore:
      // One page at a time, and none during a reload, since until its answer arrives the cursor in
      // next still belongs to the previous listing.
      if (next.empty() || more || loading) return {};
      more = true;
      return fetch(m, next);
    case keyNewSubnuvrel: return openNewSubnuvrel(m, district, nuvrel);
    default: return {};
  }
}

std::vector<std::string> subnuvrelList::hints(const drawCtx& dc) const {
  const Model& m = dc.m;
  // While a filter is typed, letters are text and not commands, so the usual keys are not offered.
  if (editing) return filterTypingHints();
  auto out = hsc(ctxSubnuvrels, {keyBack, keyOpen, keyNewSubnuvrel, keyDown, keySubscribe, keySort, keyFilter});
  auto it = selected(m);
  // The button row subscribes to nothing.
  if (it && it->kind == subButton) dropHints(out, ctxSubnuvrels, {keySubscribe});
  if (it && it->kind == subOne) vecutil::Append(out, hsc(ctxSubnuvrels, {keyMute}));
  if (!next.empty()) vecutil::Append(out, hsc(ctxSubnuvrels, {keyMore}));
  vecutil::Append(out, hsc(ctxSubnuvrels, {keyNew}));
  vecutil::Append(out, hs({keyGo, keyHelp}));
  return out;
}

// Prepares what drawing needs. Text i belongs to row i, so after an appended page only the new
// rows at the end are cleaned.
void subnuvrelList::sync(Model& m, int, int height) {
  // The texts are cleaned once per row, not once per frame.
  if (findTexts_.size() > rows.size()) findTexts_.clear();
  for (size_t i = findTexts_.size(); i < rows.size(); ++i) findTexts_.push_back(subFindText(rows[i]));
  // The heading takes one line and the filter, while it shows, another: a height of 20 leaves 18
  // for the items.
  rowWindow{cursor, offset, fit, rowH, gap}.size(m, height - 1 - (filterShown() ? 1 : 0), static_cast<int>(items(m).size()));
}

// Uses the same offset, fit, row height and gap as view, so the positions it reports match the
// drawn rows.
std::optional<tui::listItems> subnuvrelList::listItems(const drawCtx& dc, int, int) const {
  const Model& m = dc.m;
  return windowItems(static_cast<int>(items(m).size()), cursor, offset, fit, rowH, gap);
}

bool subnuvrelList::pickItem(Model&, int i) {
  cursor = i;
  return true;
}

namespace {

// The columns of a row's first line after the marker.
enum subCol : uint8_t { sMark, sName, sMarks, sTitle, sThreads, sLast, sCount };

constexpr std::string_view kNewButton = "[ New subnuvrel ]";

// Where the list lacks room the marks keep a readable part, then go; then the counts give way whole,
// the age first, and last the name, which keeps its first cells (the button's label whole while it
// shows). A title, where the rows carry one, keeps up to a sixth of the row before the marks give
// way to it; without titles the column stays empty.
std::vector<colSpec> subColumns(bool button, bool titles, int titleLeast) {
  // The column with the lowest yields number gives way first: marks 1, age 2, thread count 3, name
  // 4.
  std::vector<colSpec> s(sCount);
  s[sName] = {.least = button ? widthOf(kNewButton) : kNameKept, .yields = 4};
  s[sMarks] = {.least = 3, .yields = 1, .gap = 2};
  s[sTitle] = {.flex = true, .least = titleLeast, .role = &Theme::Dim, .gap = titles ? 2 : 0};
  s[sThreads] = threadsCol(3);
  s[sLast] = lastCol(2);
  return s;
}

// A text in its own style, cut as a title, or as a name where it is one (a slug).
colCell styledCell(std::string text, const term::Style& st, bool name = false) {
  // The cut is made when the column's final width is known. Text and style are captured by value,
  // so the cell does not depend on the caller's variables.
  return colCell::laid([text = std::move(text), st, name](int w) {
    return std::vector<seg>{styled(name ? nameTrim(text, w) : readableTrim(text, w), st)};
  });
}

// A subnuvrel's marks, two blanks apart, each whole in the width or left out; a debate place's name is
// cut readably after its words.
colCell marksCell(const subnuvrelRow& r, const Theme& th) {
  // Captures the row and the theme by reference, so both must outlive the cell. view keeps its
  // items until all rows are drawn.
  return colCell::laid([&r, &th](int w) {
    std::vector<seg> out;
    int used = 0;
    auto add = [&](const std::string& text, const term::Style& st) {
      const int lead = out.empty() ? 0 : 2;
      // A mark that does not fit is skipped, yet a later one may still go in. In 20 cells "new"
      // takes 3, and "waiting for review" would need 2 + 18 more, so it is left out.
      if (used + lead + widthOf(text) > w) return false;
      if (lead > 0) out.push_back(plain("  "));
      out.push_back(styled(text, st));
      used += lead + widthOf(text);
      return true;
    };
    if (r.New) add("new", th.Accent);
    if (r.Held) add("waiting for review", th.Warning);
    if (const std::string words = "debate place for "; !r.DebateFor.empty() && !add(words + r.DebateFor, th.Accent)) {
      // The fixed words are 17 cells, so with 30 cells and no earlier mark the name gets 13. If
      // nothing readable is left of it, the whole mark is dropped.
      const int room = w - used - (out.empty() ? 0 : 2) - widthOf(words);
      if (std::string cut = readableTrim(r.DebateFor, room); !cut.empty()) add(words + cut, th.Accent);
    }
    return out;
  });
}

}  // namespace

// Gives the cells of one row, indexed by subCol. view uses it both to measure the columns and to
// draw, so a cell changed here stays in step with its width. Cells that are not set stay empty.
std::vector<colCell> subnuvrelList::cellsOf(const drawCtx& dc, const subItem& it, bool titles) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  std::vector<colCell> cells(sCount);
  auto mark = [&](std::vector<seg> s) { cells[sMark] = colCell::laid([s = std::move(s)](int) { return s; }); };
  const term::Style name = railNameOf(m, district, 2, false, th.Text);
  if (it.kind == subButton) {
    cells[sName] = styledCell(std::string(kNewButton), mayStartSubnuvrel(m) ? th.Accent : th.Dim);
    return cells;
  }
  if (it.kind == subOne) {
    const subnuvrelRow& r = it.row;
    mark(subMark(r.Subscribed, viaSubnuvrel(m, district, nuvrel), th));
    cells[sName] = styledCell(r.shown(), quiet(dc, r.Last) ? th.Dim : name, true);
    cells[sMarks] = marksCell(r, th);
    if (titles) cells[sTitle] = r.Title;
    cells[sThreads] = std::to_string(r.Threads);
    cells[sLast] = age(r.Last, dc.shownNow());
    return cells;
  }
  // General gets no mark because it cannot be subscribed to on its own.
  if (it.kind == subAll) mark(subMark(nuvrelSubscribed(m, district, nuvrel), viaNuvrel(m, district), th));
  cells[sName] = styledCell(it.title, name);
  cells[sThreads] = std::to_string(it.threads);
  if (it.kind == subAll) cells[sLast] = age(it.last, dc.shownNow());
  return cells;
}

lines subnuvrelList::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  auto all = items(m);
  // A one-line row carries the subnuvrel's title where there is room for it.
  const bool titles = rowH == 1 && w >= 60;
  const bool button = !all.empty() && all.back().kind == subButton;
  // Widths are measured over all items, not just those in the window, so the columns hold still
  // while scrolling. They are worked out again only when the width, the titles switch or the items
  // change.
  const colWidths& ws = cols_.get({w, titles, all}, [&] {
    colMeasure need(sCount);
    for (const subItem& it : all) need.take(cellsOf(dc, it, titles));
    need.take(sLast, 4);
    // One cell is kept for the cursor sign in front of each row. At a width of 90 the title column
    // is promised at most 15 cells, or less if the widest title is shorter.
    return sizeCols(subColumns(button, titles, std::min(need.widest(sTitle), w / 6)), need, w - 1);
  });
  const std::vector<colSpec> cols = subColumns(button, titles, 0);
  lines out{row(w, false, {styled("Subnuvrels", th.Dim)}, countHead(ws.w[sThreads], ws.w[sLast], th), th.Selected)};
  int end = std::min(offset + fit, static_cast<int>(all.size()));
  for (int i = offset; i < end; ++i) {
    const subItem& it = all[static_cast<size_t>(i)];
    // The gap goes between items only, so none is drawn above the first.
    if (i > offset) out.insert(out.end(), static_cast<size_t>(gap), styledLine());
    bool sel = i == cursor;
    std::vector<seg> line{plain(sel ? ">" : " ")};
    vecutil::Append(line, colSegs(cols, ws, cellsOf(dc, it, titles), th));
    out.push_back(row(w, sel, line, {}, th.Selected));
    if (rowH == 1) continue;
    std::vector<seg> second{plain(blank(6))};
    if (it.kind == subOne) {
      // Rows of two lines carry the title here, together with the description, which is why the
      // title column is used only for one-line rows.
      second.push_back(styled(fitJoined({it.row.Title, it.row.Blurb}, " \u00b7 ", w - 6), th.Dim));
    } else {
      second.push_back(styled(it.kind == subButton ? newSubnuvrelLine(m) : it.blurb, th.Dim));
    }
    out.push_back(row(w, sel, second, {}, th.Selected));
  }
  if (std::string e = emptyText(); !e.empty()) vecutil::Append(out, wrapStyled(e, w, th.Dim));
  if (filterShown()) {
    // Padding to h - 1 first puts the filter on the last row, however few items there are.
    out = fillLines(std::move(out), h - 1);
    std::vector<seg> line{styled("/", th.Accent), plain(filter)};
    line.push_back(editing ? styled("_", th.Accent) : styled("  esc clears", th.Dim));
    out.push_back(row(w, false, line, {}, th.Selected));
  }
  return fillLines(std::move(out), h);
}

namespace {

lines subDetailLines(const drawCtx& dc, const subnuvrelList& l, const subnuvrelRow& r, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  auto at = dc.shownNow();
  lines out = wrapStyled(r.shown(), w, th.Primary);
  if (!r.Title.empty()) vecutil::Append(out, wrapStyled(r.Title, w, th.Text));
  if (!r.Blurb.empty()) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled(r.Blurb, w, th.Text));
  }
  out.emplace_back();
  if (r.Held) {
    vecutil::Append(out, wrapStyled("Waiting for staff review: only you and staff can see it until then.", w,
                                    th.Warning));
  }
  if (r.New) vecutil::Append(out, wrapStyled("New: started " + agoText(age(r.Created, at)), w, th.Dim));
  out.push_back(textLine(w, plural(r.Threads, "thread", "threads"), th.Dim));
  vecutil::Append(out,
                  wrapStyled("Last activity: " + (r.Last <= 0 ? "none yet" : agoText(age(r.Last, at))), w, th.Dim));
  if (!r.Steward.empty()) vecutil::Append(out, wrapStyled("Steward: " + r.Steward, w, th.Dim));
  if (!r.DebateFor.empty()) {
    std::string d = "The debate place for " + r.DebateFor + ": no steward; arguments about that place belong here.";
    if (r.DebateClosed) d += " Turned off: read-only.";
    vecutil::Append(out, wrapStyled(d, w, th.Accent));
  }
  std::string via = viaSubnuvrel(m, l.district, l.nuvrel);
  // The member's own subscription is named first; a wider one that covers the subnuvrel is
  // mentioned only without it.
  std::string sub = r.Subscribed ? "yes" : !via.empty() ? "through " + via : "no";
  vecutil::Append(out, wrapStyled("Subscribed: " + sub, w, th.Dim));
  if (!r.Subscribed && !via.empty()) vecutil::Append(out, wrapStyled("You still see it through " + via + ".", w, th.Dim));
  if (r.Market) {
    vecutil::Append(out, wrapStyled("A marketplace subnuvrel: a thread here is a listing, with the listing form and "
                                    "the acknowledgement.",
                                    w, th.Dim));
  }
  return out;
}

}  // namespace

// Describes the selected row beside the list. The button's page explains what a subnuvrel is and
// whether the member may start one, and leaves out the help line about list keys.
lines subnuvrelList::detail(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  auto it = selected(m);
  if (!it) return fillLines({}, h);
  const Theme& th = modelTheme(m);
  lines out;
  if (it->kind == subButton) {
    out = wrapStyled("New subnuvrel in " + placeText(m, district, nuvrel), w, th.Primary);
    out.emplace_back();
    vecutil::Append(out, wrapStyled("A subnuvrel is a community members start under a nuvrel. Its name is written "
                                    "s/<name> and is unique on the board. Its threads follow the nuvrel's rules, and "
                                    "the board's moderation applies.",
                                    w, th.Text));
    out.emplace_back();
    vecutil::Append(out, eligibilityLines(m, w));
    return fillLines(std::move(out), h);
  }
  if (it->kind == subOne) {
    out = subDetailLines(dc, *this, it->row, w);
  } else {
    out = wrapStyled(it->title, w, th.Primary);
    if (!it->blurb.empty()) {
      out.emplace_back();
      vecutil::Append(out, wrapStyled(it->blurb, w, th.Text));
    }
    out.emplace_back();
    out.push_back(textLine(w, plural(it->threads, "thread", "threads"), th.Dim));
  }
  out.emplace_back();
  vecutil::Append(out, wrapStyled(kHelpLine, w, th.Dim));
  return fillLines(std::move(out), h);
}

// Gives nothing until the eligibility has loaded. After that a refused member gets the reasons, an
// eligible one the weekly allowance if there is one, and an exempt one nothing.
lines eligibilityLines(const Model& m, int w) {
  if (!m.areas || !m.areas->subElig) return {};
  const client::SubnuvrelEligibility& e = *m.areas->subElig;
  const Theme& th = modelTheme(m);
  lines out;
  if (!e.Eligible && !e.Exempt) {
    vecutil::Append(out, wrapStyled("You cannot start a subnuvrel yet:", w, th.Warning));
    for (const auto& r : e.Reasons) {
      std::string text = oneLine(cleanTitle(r.Message));
      if (text.empty()) text = cleanTag(r.Code);
      auto wrapped = wrapStyled(text, std::max(w - 2, 1), th.Text);
      // Only the first row of a wrapped reason gets the dash; the rest are set in by two blanks,
      // for which w - 2 left room.
      for (size_t i = 0; i < wrapped.size(); ++i) out.push_back(textLine(2, i == 0 ? "- " : "  ", {}) + wrapped[i]);
    }
    if (int64_t next = unixMs(e.NextAt); next > 0) {
      vecutil::Append(out, wrapStyled("Waiting is enough: you can start one from " + utcText(next) + ".", w, th.Dim));
    }
    return out;
  }
  if (!e.Exempt && e.PerWeek > 0) {
    // Never below zero: 3 a week with 1 started leaves 2, and with 5 started it leaves 0.
    int64_t k = std::max<int64_t>(e.PerWeek - e.CreatedThisWeek, 0);
    std::string line = "You may start " + std::to_string(k) + (k == 1 ? " more subnuvrel" : " more subnuvrels") +
                       " this week, and steward up to " + std::to_string(e.MaxStewarded) + ".";
    vecutil::Append(out, wrapStyled(line, w, th.Dim));
  }
  return out;
}

// Unknown counts as allowed, so the button is not dimmed and submit does not refuse before the
// eligibility has arrived.
bool mayStartSubnuvrel(const Model& m) {
  if (!m.areas || !m.areas->subElig) return true;
  return m.areas->subElig->Eligible || m.areas->subElig->Exempt;
}

// Enter does show why: the form opens for a refused member too and lists the reasons at its top.
std::string newSubnuvrelLine(const Model& m) {
  return mayStartSubnuvrel(m) ? "Start a community under this nuvrel." : "You cannot start one yet: enter shows why.";
}

}  // namespace nuvrel::tui
