/*
 * Lets the user choose one place of a district, using a placeList for the level in view. goTo
 * makes a new list for each level, rows turns that list's rows into ones that can be picked, and
 * choose either goes a level in or hands the path and trail to pick. The filter is edited here and
 * copied to the list, which does the matching and the server search; the two must stay equal.
 * Search replies come in through update and go to the list, which drops those it no longer waits
 * for.
 */
#include "tui/home/place_picker.hpp"

#include <algorithm>

#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/filter_text.hpp"
#include "tui/core/model.hpp"
#include "tui/home/home.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

namespace {

// A fixed step, since update is not told how many rows the screen shows.
constexpr int kPage = 10;

}  // namespace

std::pair<std::shared_ptr<placePicker>, term::Cmd> newPlacePicker(Model& m, std::string district, std::string head,
                                                                 const std::string& start, bool noPlace) {
  auto p = std::make_shared<placePicker>();
  p->district = std::move(district);
  p->head = std::move(head);
  p->noPlace = noPlace;
  // goTo reads district, so it has to be set by now.
  term::Cmd load = p->goTo(m, start);
  return {p, std::move(load)};
}

// No cancel is set, so esc at the top level closes the overlay. Choosing a place does not close
// it: that is left to the pick function.
term::Cmd openPlacePick(Model& m, const std::string& district, std::string head, bool noPlace, placePickFn pick) {
  auto [p, load] = newPlacePicker(m, district, std::move(head), "", noPlace);
  p->pick = std::move(pick);
  m.overlay = p;
  return load;
}

term::Cmd placePicker::goTo(Model& m, const std::string& level) {
  parent = level;
  cursor = offset.edit() = 0;
  filter.clear();
  editing = false;
  // A new list leaves the old level's filter and search behind. Its title stays empty because the
  // picker draws its own heading.
  list = newPlaceList(district, "", level);
  // Unlike placeList::init, this does not ask again for a level that is already loaded.
  if (plist(m, district, level).loaded) return {};
  return cmdPlaces(m, district, level);
}

std::vector<placeCrumb> placePicker::trail(const Model& m) const {
  return list ? list->trail(m) : std::vector<placeCrumb>{};
}

// Inside a place, row 0 is that place itself, with or without a filter. At the top, "No place" is
// offered only while there is no filter.
std::vector<pickRow> placePicker::rows(const Model& m) const {
  std::vector<pickRow> out;
  if (parent.empty() && noPlace && filter.empty()) {
    out.push_back({.kind = pickNone, .label = "No place (only under Everywhere)"});
  }
  if (!parent.empty()) {
    out.push_back({.kind = pickThis, .path = parent, .label = "This place: " + placeShortOf(trail(m))});
  }
  for (const placeRow& r : std::as_const(*list).rows(m)) {
    // The list's own level and home rows are left out; the picker puts its own rows for the level
    // above.
    if (r.kind != placeChild && r.kind != placeHit) continue;
    out.push_back({.kind = r.kind == placeChild ? pickChild : pickHit, .path = r.Path, .label = r.Title,
                   .under = r.Children, .trail = r.kind == placeHit ? r.Trail : std::vector<placeCrumb>{}});
  }
  return out;
}

std::vector<std::string> placePicker::hints() const {
  return {"enter choose/open", "type to filter", "↑↓ move", "esc up/back"};
}

void placePicker::clamp(int n) { cursor = n == 0 ? 0 : std::clamp(cursor, 0, n - 1); }

void placePicker::clearFilter() {
  filter.clear();
  cursor = 0;
  list->clearFilter();
}

// The list searches by its own filter, so the copy has to come first.
term::Cmd placePicker::search(Model& m) {
  list->filter = filter;
  return list->startSearch(m);
}

term::Cmd placePicker::choose(Model& m) {
  auto rs = rows(m);
  if (rs.empty()) return {};
  // A search reply may have changed the rows since the last key.
  clamp(static_cast<int>(rs.size()));
  const pickRow r = rs[static_cast<size_t>(cursor)];
  switch (r.kind) {
    case pickNone: return pick(m, "", {});
    case pickThis: return pick(m, parent, trail(m));
    default:
      // A place with places inside is entered, not picked. To pick such a place, press enter on it
      // and then on "This place", the first row of its level.
      if (r.under > 0) return goTo(m, r.path);
      return pick(m, r.path, r.trail.empty() ? placeTrailOf(m, r.path) : r.trail);
  }
}

// One step at a time: the filter goes first, then one level up, then cancel or closing.
term::Cmd placePicker::back(Model& m) {
  if (!filter.empty()) {
    clearFilter();
    return {};
  }
  if (!parent.empty()) return goTo(m, placeParentOf(parent));
  if (cancel) return cancel(m);
  m.overlay.reset();
  return {};
}

term::Cmd placePicker::update(Model& m, const term::Msg& msg) {
  if (msg.is<placeSearchMsg>()) return list->update(m, msg);
  if (msg.is<term::PasteMsg>()) {
    typeInFilter(filter, msg, addPlaceFilter);
    return search(m);
  }
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return {};
  const std::string name = keyName(*k);
  const int n = static_cast<int>(rows(m).size());
  clamp(n);
  // While editing, only these named keys act; the rest, "/" included, goes to the filter. Esc here
  // drops the filter and stays on the level.
  if (editing) {
    if (name == "up" || name == "down") {
      cursor += name == "up" ? -1 : 1;
      clamp(n);
      return {};
    }
    if (name == "esc") {
      editing = false;
      clearFilter();
      return {};
    }
    if (name == "enter") {
      editing = false;
      return {};
    }
    return edit(m, msg);
  }
  if (name == "/") {
    editing = true;
  } else if (name == "down") {
    ++cursor;
  } else if (name == "up") {
    --cursor;
  } else if (name == "pgdown") {
    cursor += kPage;
  } else if (name == "pgup") {
    cursor -= kPage;
  } else if (name == "home") {
    cursor = 0;
  } else if (name == "end") {
    cursor = n - 1;
  } else if (name == "enter" || name == "right") {
    return choose(m);
  } else if (name == "esc" || name == "left") {
    return back(m);
  } else {
    return edit(m, msg);
  }
  // The moves above may overshoot and are pulled back here. With 8 rows and the cursor at 5,
  // pgdown gives 15 and then 7; "end" with no rows gives -1 and then 0.
  clamp(n);
  return {};
}

term::Cmd placePicker::edit(Model& m, const term::Msg& key) {
  if (!typeInFilter(filter, key, addPlaceFilter)) return {};
  cursor = 0;
  return search(m);
}

lines placePicker::view(const drawCtx& dc, int width, int height) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out{textLine(width, parent.empty() ? "Pick a place" : "Places in " + placeShortOf(trail(m)), th.Primary)};
  out.push_back(
      placeFilterLine(m, width, editing, filter, "/ finds a place by name. enter on a place with places in it goes in."));
  if (std::string e = std::as_const(*list).emptyText(m); !e.empty()) out.push_back(textLine(width, e, th.Dim));
  auto rs = rows(m);
  const int n = static_cast<int>(rs.size());
  const int room = std::max(height - static_cast<int>(out.size()), 1);
  // view is const, and a reply may have shortened the rows since the last key, so a local copy is
  // put in range.
  const int cursor = n == 0 ? 0 : std::clamp(this->cursor, 0, n - 1);
  int& offset = this->offset.in(dc);
  offset = windowFrom(offset, cursor, room, n);
  for (int i = offset; i < n && i < offset + room; ++i) {
    const pickRow& r = rs[static_cast<size_t>(i)];
    const bool sel = i == cursor;
    std::vector<seg> left{plain(sel ? "> " : "  "), plain(r.label)};
    if (r.kind == pickHit && r.trail.size() > 1) {
      left.push_back(styled("  " + placeShortOf({r.trail.begin(), r.trail.end() - 1}), th.Dim));
    } else if (r.under > 0) {
      left.push_back(styled(" ›", th.Dim));
    }
    out.push_back(row(width, sel, left, {}, th.Selected));
  }
  return fillLines(std::move(out), height);
}

}  // namespace nuvrel::tui
