// MANAGE NUVRELS: the district's nuvrels in their order, reordered through the service, and the
// results of every nuvrel write.
#include <algorithm>

#include <fmt/format.h>

#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "client/errors.hpp"
#include "tui/areas/list_rows.hpp"
#include "tui/areas/manage.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/staff/staff.hpp"

namespace nuvrel::tui {

namespace {

// The shared empty vector keeps the returned reference valid when nothing is known. Callers
// therefore see unknown and empty alike; view and hints look further where the difference matters.
const std::vector<nuvrelRow>& rowsOf(const Model& m, const std::string& district) {
  static const std::vector<nuvrelRow> none;
  const auto* rows = nuvrelsKnown(m, district);
  return rows ? *rows : none;
}

int countOf(const Model& m, const std::string& district) { return static_cast<int>(rowsOf(m, district).size()); }

const char* opWords(nuvrelOp k) {
  switch (k) {
    case nuvrelReorder: return "reordering the nuvrels";
    case nuvrelSave: return "saving the nuvrel";
    default: return "deleting the nuvrel";
  }
}

// Looks at the top screen only, so a list covered by another screen is not found.
nuvrelAdmin* topAdmin(Model& m) { return m.stack.empty() ? nullptr : dynamic_cast<nuvrelAdmin*>(&top(m)); }

}  // namespace

// The focus is set after the push, so the list has the keys whatever the push left focused.
term::Cmd openNuvrelAdmin(Model& m, const std::string& district, const std::string& title) {
  auto s = std::make_shared<nuvrelAdmin>();
  s->district = district;
  s->title = title;
  term::Cmd first = push(m, s);
  m.focus = paneList;
  return first;
}

std::string nuvrelAdmin::location(const Model&) const { return "Manage nuvrels \u00b7 " + title; }

term::Cmd nuvrelAdmin::init(Model& m) { return cmdNuvrels(m, district, true); }

// Returns a copy, so a form or question opened on the row keeps its values when the list is
// replaced.
std::optional<nuvrelRow> nuvrelAdmin::selected(const Model& m) const {
  const auto& rows = rowsOf(m, district);
  if (cursor < 0 || cursor >= static_cast<int>(rows.size())) return std::nullopt;
  return rows[static_cast<size_t>(cursor)];
}

// One line of the height goes to the heading, so height 10 fits 9 rows. The cursor is clamped
// again because a reload can shorten the list: 5 over 3 rows becomes 2. The offset comes last, as
// it depends on both.
void nuvrelAdmin::sync(Model& m, int, int height) {
  rowH = 1;
  gap = 0;
  fit = std::max(1, height - 1);
  const int n = countOf(m, district);
  cursor = n == 0 ? 0 : std::clamp(cursor, 0, n - 1);
  offset = windowFrom(offset, cursor, fit, n);
}

std::optional<tui::listItems> nuvrelAdmin::listItems(const drawCtx& dc, int, int) const {
  const Model& m = dc.m;
  const int n = countOf(m, district);
  if (n == 0) return std::nullopt;
  tui::listItems it = cursorItems(n, offset, fit, rowH, gap, cursor);
  it.top = 1;
  return it;
}

// Stores the index unchecked; selected and reorder test the range themselves, and sync clamps it.
bool nuvrelAdmin::pickItem(Model&, int i) { return cursor = i, true; }

term::Cmd nuvrelAdmin::key(Model& m, keyID id, const term::Key&) {
  const int n = countOf(m, district);
  // With no rows this is 0, so the movement keys leave the cursor at 0 instead of -1.
  const int last = std::max(n - 1, 0);
  const int page = std::max(fit, 1);
  switch (id) {
    case keyDown: cursor = std::min(cursor + 1, last); return {};
    case keyUp: cursor = std::max(cursor - 1, 0); return {};
    case keyFirst: cursor = 0; return {};
    case keyLast: cursor = last; return {};
    case keyPageDown: cursor = std::min(cursor + page, last); return {};
    case keyPageUp: cursor = std::max(cursor - page, 0); return {};
    case keyOpen:
    case keyEdit:
      // Without a row under the cursor no overlay opens, so a press on an empty list does nothing.
      if (auto r = selected(m)) m.overlay = newNuvrelForm(m, district, title, r);
      return {};
    case keyNew: m.overlay = newNuvrelForm(m, district, title, std::nullopt); return {};
    case keyHide:
      if (auto r = selected(m)) {
        auto c = std::make_shared<nuvrelConfirm>();
        c->district = district;
        c->nuvrel = *r;
        m.overlay = std::move(c);
      }
      return {};
    case keyReorderUp: return reorder(m, true);
    case keyReorderDown: return reorder(m, false);
    case keySubnuvrelCap: {
      auto r = selected(m);
      if (!r) return {};
      // Tested on the key as well as in hints, because leaving out a hint does not stop the key.
      if (!isSysop(m)) {
        notice(m, "Only staff can open or close a nuvrel to subnuvrels.");
        return {};
      }
      m.overlay = newNuvrelSubsChooser(m, district, *r);
      return {};
    }
    case keyBack: return pop(m);
    default: return {};
  }
}

// Sends the full list of slugs with two neighbours swapped. Moving row 2 of a, b, c up gives i = 2
// and j = 1, and the order sent is a, c, b. The held rows stay as they are until onNuvrelDone
// stores the answer.
term::Cmd nuvrelAdmin::reorder(Model& m, bool up) {
  const auto& rows = rowsOf(m, district);
  const int n = static_cast<int>(rows.size());
  const int i = cursor;
  // A second move before the answer would be built from the old order and undo the first, so busy
  // turns it away.
  if (busy || i < 0 || i >= n) return {};
  const int j = up ? i - 1 : i + 1;
  if (j < 0 || j >= n) return {};
  std::vector<std::string> order;
  order.reserve(rows.size());
  for (const nuvrelRow& r : rows) order.push_back(r.Slug);
  std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
  busy = true;
  // The title is read now, while the index still points at the moved row.
  std::string done = "Moved " + rows[static_cast<size_t>(i)].Title + ".";
  // Everything the write needs is captured by value, since it may run after this call has
  // returned. j goes along so that the cursor can follow the moved row.
  auto write = [d = district, order = std::move(order), done = std::move(done), j](Model& mm) -> term::Cmd {
    if (!mm.d.API) return {};
    // The inner command gets no Model; it carries its own API handle and context and reports
    // through the message alone.
    return [api = mm.d.API, c = ctx(mm.d), d, order, done, j]() -> term::Msg {
      nuvrelDoneMsg out{.kind = nuvrelReorder, .district = d, .cursor = j, .done = done};
      takeAnswer(api->ReorderNuvrels(c, d, order), out.nuvrels, out.err);
      return out;
    };
  };
  // The screen may be gone when the probe answers: find it again by district.
  auto refused = [d = district](Model& mm) {
    // The whole stack is searched, because the list may lie under another screen by then.
    for (auto& s : mm.stack) {
      if (auto* a = dynamic_cast<nuvrelAdmin*>(s.get()); a && a->district == d) a->busy = false;
    }
  };
  return gateWrite(m, opWords(nuvrelReorder), "nuvrels:" + district, std::move(write), {refused});
}

// An offline failure is worded by the operation, and other failures by writeFailText.
std::string nuvrelFail(Model& m, const nuvrelDoneMsg& msg) {
  if (client::IsOffline(msg.err)) {
    m.offline = true;
    return offlineText(opWords(msg.kind));
  }
  return writeFailText(m, msg.err);
}

// Folds three outcomes: a failure goes to the overlay that sent the write, or to the status line
// for a reorder; a saved or deleted nuvrel closes its overlay and reloads; a reorder puts the
// answered list straight into the state.
term::Cmd onNuvrelDone(Model& m, const nuvrelDoneMsg& msg) {
  if (msg.kind == nuvrelReorder) {
    if (nuvrelAdmin* a = topAdmin(m)) a->busy = false;
  }
  const bool form = msg.kind != nuvrelReorder;
  // A reorder has no form behind it, so live is true only for a save or a delete.
  const bool live = form && formLive(m, msg.from);
  if (msg.err) {
    // A failure of a form the member has closed has nowhere to go.
    if (form && !live) return {};
    std::string t = nuvrelFail(m, msg);
    // The overlay stays open with its contents, and clearing busy lets the member correct them and
    // send again.
    if (auto f = stillOpen<nuvrelForm>(m, msg.from)) {
      f->busy = false;
      f->errText = std::move(t);
    } else if (auto c = stillOpen<nuvrelConfirm>(m, msg.from)) {
      c->busy = false;
      c->errText = std::move(t);
    } else if (!form) {
      notice(m, std::move(t));
    }
    return {};
  }
  // An answer without an error shows that the service was reached.
  m.offline = false;
  if (form) {
    // A form abandoned while its write was out still reports the write in the status line.
    auto said = live ? holdNotice(m, msg.from) : [](Model&) {};
    // holdNotice has to be called while the form is still there; what it returned runs last, after
    // the form is dropped and the new notice is set.
    if (live) dropForm(m, msg.from);
    notice(m, msg.done);
    // The message of a save or delete carries no list, so both the district's nuvrels and the
    // districts are fetched again.
    term::Cmd reload = term::Batch({cmdNuvrels(m, msg.district, true), cmdDistricts(m)});
    said(m);
    return reload;
  }
  nuvrelState& st = zst(m, msg.district);
  // The reorder's answer is the new list itself, so no reload is needed.
  st.rows = rowNuvrels(msg.nuvrels);
  st.loaded = true;
  // Another district's list may be on top by now, and its cursor must not move.
  if (nuvrelAdmin* a = topAdmin(m); a && a->district == msg.district) a->cursor = msg.cursor;
  notice(m, msg.done);
  return {};
}

std::vector<std::string> nuvrelAdmin::hints(const drawCtx& dc) const {
  const Model& m = dc.m;
  auto out = hsc(ctxManageNuvrels, {keyBack, keyDown, keyNew});
  const int n = nuvrelsKnown(m, district) ? countOf(m, district) : 0;
  if (n > 0) {
    vecutil::Append(out, hsc(ctxManageNuvrels, {keyOpen, keyHide}));
    // A single row has no neighbour to change places with.
    if (n >= 2) vecutil::Append(out, hsc(ctxManageNuvrels, {keyReorderUp}));
  }
  vecutil::Append(out, hs({keyGo, keyHelp}));
  if (n > 0 && isSysop(m)) vecutil::Append(out, hsc(ctxManageNuvrels, {keySubnuvrelCap}));
  return out;
}

// Filters the hints above instead of repeating their conditions, so a key left out there, such as
// the cap for a member who is not staff, is left out here too.
std::vector<std::string> nuvrelAdmin::itemHints(const drawCtx& dc) const {
  return onlyHints(hints(dc), ctxManageNuvrels, {keyHide, keyReorderUp, keySubnuvrelCap});
}

namespace {

// The columns of a row after the marker: the position, the title, the slug and the threads. Where the
// titles lack room (their widest, up to half the row) the slug gives up cells, then goes; the threads
// keep theirs.
enum adminCol : uint8_t { aPos, aTitle, aSlug, aThreads, aCount };

// The default of 0 serves drawing, where the widths are already settled; view passes a real least
// width when it sizes the columns.
std::vector<colSpec> adminColumns(int titleLeast = 0) {
  std::vector<colSpec> s(aCount);
  s[aPos] = {.align = colAlign::right, .role = &Theme::Dim};
  s[aTitle] = {.flex = true, .least = titleLeast};
  s[aSlug] = {.least = readableCells + 1, .yields = 1, .gap = 2};
  s[aThreads] = threadsCol();
  return s;
}

// The cells must stand in the order of adminCol. The slug is laid out later, once its width is
// known, and its lambda refers to the theme, so the cells must not outlive it.
std::vector<colCell> adminCells(const nuvrelRow& r, int i, const Theme& th) {
  colCell slug = colCell::laid([slug = cleanTag(r.Slug), &th](int w) { return std::vector<seg>{styled(nameTrim(slug, w), th.Dim)}; });
  return {std::to_string(i + 1) + ".", r.Title, std::move(slug), std::to_string(r.Threads)};
}

}  // namespace

lines nuvrelAdmin::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  // Null when the model has no area state, which the text for an empty list treats as still
  // loading.
  const nuvrelState* st = m.areas ? &zst(m, district) : nullptr;
  const std::vector<nuvrelRow>& held = rowsOf(m, district);
  const std::vector<colSpec> cols = adminColumns();
  const colWidths& ws = cols_.over(w, held, [&] {
    colMeasure need(aCount);
    // Measures all held rows, not just those in view, so the columns do not shift while scrolling.
    for (size_t i = 0; i < held.size(); ++i) need.take(adminCells(held[i], static_cast<int>(i), th));
    // Three cells hold "99.", so the position column keeps its width as the list grows from one
    // digit to two.
    need.take(aPos, 3);
    // The 2 cells taken off are the marker and the blank after it. At w = 60 a widest title of 40
    // claims 30 cells, and one of 20 claims 20.
    return sizeCols(adminColumns(std::min(need.widest(aTitle), w / 2)), need, w - 2);
  });
  // With no rows there is no width worth using, so 7 keeps the threads heading in place. The 0
  // leaves out the heading for ages, which this list does not show.
  lines out{row(w, false, {styled("Nuvrels of " + title, th.Dim)}, countHead(held.empty() ? 7 : ws.w[aThreads], 0, th),
                th.Selected)};
  if (!held.empty()) {
    const int end = std::min(offset + fit, static_cast<int>(held.size()));
    for (int i = offset; i < end; ++i) {
      const bool sel = i == cursor;
      std::vector<seg> line{plain(sel ? ">" : " "), plain(" ")};
      vecutil::Append(line, colSegs(cols, ws, adminCells(held[static_cast<size_t>(i)], i, th), th));
      out.push_back(row(w, sel, line, {}, th.Selected));
    }
    return fillLines(std::move(out), h);
  }
  std::string line = "Could not load the nuvrels.";
  // The order matters: a state neither loaded nor failed counts as loading, so no failure shows
  // before the first answer. The first wording remains for a failure that was not offline.
  if (!st || st->loading || (!st->loaded && !st->failed)) line = "Loading\u2026";
  else if (st->loaded) line = "This district has no nuvrels yet. Press n to add one.";
  else if (st->offline) line = "You are offline; the nuvrel list is not available.";
  vecutil::Append(out, wrapStyled(line, w, th.Dim));
  return fillLines(std::move(out), h);
}

lines nuvrelAdmin::detail(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  auto r = selected(m);
  if (!r) {
    return fillLines(wrapStyled("n adds a nuvrel. A nuvrel's slug is fixed when it is added; its title and blurb "
                                "can be edited.",
                                w, th.Dim),
                     h);
  }
  lines out = wrapStyled(r->Title, w, th.Primary);
  out.push_back(textLine(w, "slug: " + cleanTag(r->Slug), th.Dim));
  // Without a blurb its separating blank line goes too.
  if (!r->Blurb.empty()) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled(r->Blurb, w, th.Text));
  }
  out.emplace_back();
  out.push_back(textLine(w, plural(r->Threads, "thread", "threads"), th.Dim));
  // A SubsMax of 0 means no limit, not a limit of none.
  out.push_back(textLine(w,
                         fmt::format("Subnuvrels: {} \u00b7 {} \u00b7 {}", r->SubCount, r->SubsOpen ? "open" : "closed",
                                     r->SubsMax == 0 ? std::string("no cap") : fmt::format("at most {}", r->SubsMax)),
                         th.Dim));
  out.emplace_back();
  vecutil::Append(out, wrapStyled("e or enter edits it, K and J move it up and down, D deletes it, O opens or closes "
                                  "it to new subnuvrels.",
                                  w, th.Dim));
  return fillLines(std::move(out), h);
}

}  // namespace nuvrel::tui
