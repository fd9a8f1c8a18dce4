/*
 * Draws and drives two lists of people, one over the presence rows and one over the follow store,
 * on a shared base that keeps the cursor and the scroll window. The rows stay in the Model and are
 * read again on each call, so a screen holds its position and its column widths but no people to
 * act on. sync has to run after the rows or the height change and before view, which draws from
 * the offset and fit that sync leaves. A key is offered to the cursor first and acts on the
 * selected row only if it did not move it.
 */
#include "tui/people/people_lists.hpp"

#include <algorithm>
#include <typeindex>

#include "base/vecutil.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/list_nav.hpp"
#include "tui/core/model.hpp"
#include "tui/core/rail.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/columns.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/theme.hpp"
#include "tui/people/follow.hpp"
#include "tui/people/profile.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

constexpr const char* whoLetter = "w";
// The account card in profile.cpp opens this screen with a literal "f", so the two have to change
// together.
constexpr const char* followingLetter = "f";

// From these widths a row also shows its follower count, or the day it was followed.
constexpr int countsFrom = 36;
constexpr int datesFrom = 40;

// The cursor can point past the end when rows have gone since the last sync, and it is 0 on an
// empty list; both give nullptr. The pointer leads into the vector, so it holds only until the
// rows change.
template <class Row>
const Row* rowAt(const std::vector<Row>& rows, int i) {
  return i >= 0 && i < static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(i)] : nullptr;
}

// A person's row: the name with its badges and marks, which takes the room, and one figure or date
// after it. The figure gives way whole while a name lacks room for all it holds (the kit gives way
// whole below half the least).
enum personCol : uint8_t { pName, pAfter, pCount };

// The defaults serve personLine, which lays cells out in widths already chosen; sizePeople passes
// the real bounds.
std::vector<colSpec> personColumns(int nameLeast = 0, int after = colUnbounded, int afterLeast = 0) {
  std::vector<colSpec> s(pCount);
  s[pName] = {.flex = true, .least = nameLeast};
  s[pAfter] = {.most = after, .least = afterLeast, .yields = 1, .align = colAlign::right, .role = &Theme::Dim};
  return s;
}

// The columns of n rows, cells(i) the cells of row i, sized for w cells; after: the figure column's
// bound (0: not drawn).
template <class Cells>
colWidths sizePeople(size_t n, Cells cells, int w, int after) {
  colMeasure need(pCount);
  // Measures the whole list, not just the rows in the window, so the columns do not shift while
  // scrolling.
  for (size_t i = 0; i < n; ++i) need.take(cells(i));
  // The least is doubled because the figure goes once the name falls below half of it: with a
  // widest name of 12 cells the least is 24, and the figure goes when the name would get under 12.
  // The cell taken from w is the marker's.
  return sizeCols(personColumns(2 * need.widest(pName), after, need.widest(pAfter)), need, w - 1);
}

// The person's line: the marker, then the cells in the widths.
styledLine personLine(const std::vector<colCell>& cells, const colWidths& ws, bool sel, int w, const Theme& th) {
  std::vector<seg> line{plain(sel ? ">" : " ")};
  vecutil::Append(line, colSegs(personColumns(), ws, cells, th));
  return row(w, sel, line, {}, th.Selected);
}

// The handle with its badge and the marks in w cells: each mark whole or gone, the later first; the
// handle is cut readably before its badge only once the marks are gone.
std::vector<seg> whoSegs(const whoRow& r, uint8_t marks, int w, const Theme& th) {
  std::vector<seg> after;
  // Bit 1 is following and bit 2 is the member; whoScreen::view sets them.
  if ((marks & 1) != 0) after.push_back(styled(" following", th.Dim));
  if ((marks & 2) != 0) after.push_back(styled(" (you)", th.Dim));
  // A 10-cell handle without a badge needs 26 cells with both marks. At w = 20 " (you)" goes and
  // the rest fits exactly; at w = 19 " following" goes too and the handle gets all 19.
  const int name = widthOf(r.Handle) + badgeCells(r.Bot, "");
  while (!after.empty() && name + segsWidth(after) > w) after.pop_back();
  std::vector<seg> out = nameBadgeSegs(r.Handle, {}, r.Bot, "", w - segsWidth(after), th);
  vecutil::Append(out, after);
  return out;
}

}  // namespace

// One line is the title.
void personList::sync(Model& m, int, int h) {
  int n = count(m);
  // The window keeps at least one row, even when the height leaves room for the title alone or for
  // nothing.
  fit = std::max(h - 1, 1);
  // The cursor is brought into the current rows before the window is placed by it; the other way
  // round, the window could follow a row that is gone.
  cursor = clamp(cursor, n);
  offset = windowFrom(offset, cursor, fit, n);
}

std::optional<tui::listItems> personList::listItems(const drawCtx& dc, int, int) const {
  const Model& m = dc.m;
  int n = count(m);
  if (n == 0) return std::nullopt;
  auto it = cursorItems(n, offset, fit, 1, 0, cursor);
  // Has to match view, which puts the title on row 0 ahead of the people.
  it.top = 1;
  return it;
}

// Stores the index unchecked and reports it as taken; the next sync clamps it, and until then
// rowAt answers nullptr if it is out of range.
bool personList::pickItem(Model&, int i) { return cursor = i, true; }

// ---- WHO ----

int whoScreen::count(const Model& m) const { return static_cast<int>(m.presence->rows.size()); }

const whoRow* whoScreen::selected(const Model& m) const { return rowAt(m.presence->rows, cursor); }

term::Cmd whoScreen::init(Model& m) { return refreshWho(m); }

term::Cmd whoScreen::key(Model& m, keyID id, const term::Key&) {
  // Movement ends here, before any action sees the key. On an empty list the actions below find no
  // selected row.
  if (moveCursor(cursor, id, count(m), fit)) return {};
  switch (id) {
    case keyOpen:
      if (const whoRow* r = selected(m)) {
        if (isMe(m, r->Key)) {
          notice(m, "You cannot write to yourself.");
        } else {
          openDMComposer(m, r->Key);
        }
      }
      return {};
    case keyBack: return pop(m);
    // followKey works out the person from the selection itself, while FOLLOWING hands over the key
    // of its own row.
    case keyFollow: return followKey(m);
    default: return {};
  }
}

std::vector<std::string> whoScreen::hints(const drawCtx& dc) const {
  const Model& m = dc.m;
  auto out = hsc(ctxWho, {keyBack, keyOpen, keyQuit, keyDown, keyNew, keyMute, keyProfile, keyFollow});
  // Without a selected row, the keys that need a person are not offered. Go and help are added
  // afterwards, so they stay last.
  if (selected(m) == nullptr) dropHints(out, ctxWho, {keyOpen, keyMute, keyProfile, keyFollow});
  vecutil::Append(out, hs({keyGo, keyHelp}));
  return out;
}

lines whoScreen::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const presenceState& p = *m.presence;
  lines out{textLine(w, p.loaded ? "Who is on \u00b7 " + std::to_string(p.count) : "Who is on", th.Primary)};
  vecutil::Append(out,
                  headOf({.loaded = p.loaded, .empty = p.rows.empty(), .emptyText = {"Nobody else is on."}}, w, th));
  // The marks are worked out before the columns because they are part of what the kept widths
  // depend on: following someone widens a row although the presence rows are unchanged.
  std::vector<uint8_t> marks;
  marks.reserve(p.rows.size());
  for (const whoRow& r : p.rows) marks.push_back((isFollowing(m, r.Key) ? 1 : 0) | (isMe(m, r.Key) ? 2 : 0));
  // Called for sizing and again for drawing, so both see the same cells. The laid cell refers to
  // the row in the Model but copies its mark.
  auto cells = [&](size_t i) {
    const whoRow& r = p.rows[i];
    return std::vector<colCell>{colCell::laid([&r, mk = marks[i], &th](int room) { return whoSegs(r, mk, room, th); }),
                                plural(r.Followers, "follower", "followers")};
  };
  // Under 36 cells the figure column is bounded to 0, so no follower counts are drawn.
  const colWidths& ws = cols_.get(
      {w, p.rows, marks}, [&] { return sizePeople(p.rows.size(), cells, w, w >= countsFrom ? colUnbounded : 0); });
  // The last window can be short: with 10 rows, offset 8 and fit 5, rows 8 and 9 are drawn and
  // fillLines makes up the height.
  int end = std::min(offset + fit, static_cast<int>(p.rows.size()));
  for (int i = offset; i < end; ++i) out.push_back(personLine(cells(static_cast<size_t>(i)), ws, i == cursor, w, th));
  return fillLines(std::move(out), h);
}

lines whoScreen::detail(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const whoRow* r = selected(m);
  if (r == nullptr) return fillLines(wrapStyled("Nobody is selected.", w, th.Dim), h);
  std::vector<seg> head{styled(r->Handle, th.Primary)};
  vecutil::Append(head, badgeSegs(r->Bot, "", th));
  lines out{row(w, false, head, {}, th.Selected), textLine(w, "on now", th.Dim), {}};
  out.push_back(textLine(w, plural(r->Followers, "follower", "followers"), th.Dim));
  out.emplace_back();
  vecutil::Append(out, wrapStyled(isMe(m, r->Key) ? "That is you."
                                                   : "Press enter to write to this person, f to follow or unfollow "
                                                     "them, or x to mute them.",
                                  w, th.Dim));
  return fillLines(std::move(out), h);
}

// ---- FOLLOWING ----

int followingScreen::count(const Model& m) const { return static_cast<int>(follows(m).rows.size()); }

const followRow* followingScreen::selected(const Model& m) const { return rowAt(follows(m).rows, cursor); }

term::Cmd followingScreen::init(Model& m) { return refreshFollowing(m); }

term::Cmd followingScreen::key(Model& m, keyID id, const term::Key&) {
  if (moveCursor(cursor, id, count(m), fit)) return {};
  // Read after the cursor keys are dealt with; it is nullptr on an empty list, where open and
  // follow do nothing.
  const followRow* r = selected(m);
  switch (id) {
    case keyOpen: return r != nullptr ? openProfileOf(m, r->Key) : term::Cmd{};
    case keyBack: return pop(m);
    // The key is copied out of the row because toggleFollow works on the same store that r points
    // into.
    case keyFollow: return r != nullptr ? toggleFollow(m, std::string(r->Key)) : term::Cmd{};
    default: return {};
  }
}

std::vector<std::string> followingScreen::hints(const drawCtx& dc) const {
  const Model& m = dc.m;
  auto out = hsc(ctxFollowing, {keyBack, keyOpen, keyQuit, keyDown, keyFollow});
  if (selected(m) == nullptr) dropHints(out, ctxFollowing, {keyOpen, keyFollow});
  vecutil::Append(out, hs({keyGo, keyHelp}));
  return out;
}

lines followingScreen::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const followState& f = follows(m);
  lines out{textLine(w, f.loaded ? "Following \u00b7 " + std::to_string(f.rows.size()) : "Following", th.Primary)};
  vecutil::Append(
      out, headOf({.loaded = f.loaded,
                   .failed = f.failed,
                   .empty = f.rows.empty(),
                   .failText = "Could not load who you follow.",
                   .emptyText = {"You are not following anyone.", "Follow people with f on a post or a profile."}},
                  w, th));
  // A row whose Since is below 1 gets an empty date cell, and the detail pane leaves its date line
  // out likewise.
  auto cells = [&](size_t i) {
    const followRow& r = f.rows[i];
    return std::vector<colCell>{
        colCell::laid([&r, &th](int room) { return nameBadgeSegs(r.Handle, {}, r.Bot, r.Ad, room, th); }),
        r.Since >= 1 ? "since " + dateText(r.Since) : ""};
  };
  // There are no marks in these rows, so the rows and the width are enough to tell when to size
  // again. Dates need 40 cells, four more than the counts in WHO.
  const colWidths& ws =
      cols_.over(w, f.rows, [&] { return sizePeople(f.rows.size(), cells, w, w >= datesFrom ? colUnbounded : 0); });
  int end = std::min(offset + fit, static_cast<int>(f.rows.size()));
  for (int i = offset; i < end; ++i) {
    out.push_back(personLine(cells(static_cast<size_t>(i)), ws, i == cursor, w, th));
  }
  return fillLines(std::move(out), h);
}

lines followingScreen::detail(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const followRow* r = selected(m);
  if (r == nullptr) return fillLines(wrapStyled("Nobody is selected.", w, th.Dim), h);
  std::vector<seg> head{styled(r->Handle, th.Primary)};
  vecutil::Append(head, badgeSegs(r->Bot, r->Ad, th));
  lines out{row(w, false, head, {}, th.Selected)};
  if (r->Since > 0) out.push_back(textLine(w, "following since " + dateText(r->Since), th.Dim));
  out.emplace_back();
  vecutil::Append(out, wrapStyled("Press enter to see their profile, or f to stop following them.", w, th.Dim));
  return fillLines(std::move(out), h);
}

void registerPeopleLists() {
  registerGotoScreen(whoLetter, [](Model&) -> std::shared_ptr<screen> { return std::make_shared<whoScreen>(); });
  registerGotoScreen(followingLetter,
                     [](Model&) -> std::shared_ptr<screen> { return std::make_shared<followingScreen>(); });
  // The contexts are the ones each screen's hints use; keep them the same so that help and hints
  // describe the same keys.
  registerContext(typeid(whoScreen), ctxWho);
  registerContext(typeid(followingScreen), ctxFollowing);
}

}  // namespace nuvrel::tui
