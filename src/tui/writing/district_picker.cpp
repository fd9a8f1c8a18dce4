/*
 * Offers a filterable list of places to post in and turns the chosen row into a thread list for
 * the composer. Keys, clicks, hover and drawing each call rows(), which rebuilds the list from the
 * model, so an index holds only for the model and filter of that moment. Drawing leaves its scroll
 * offset and row capacity in `last`, and paging and mouse positions are worked out from those. An
 * edit of the filter also starts a subnuvrel search.
 */
#include "tui/writing/district_picker.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/draw/form.hpp"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/home.hpp"
#include "tui/reading/reading.hpp"
#include "tui/core/filter_text.hpp"
#include "tui/writing/here.hpp"
#include "tui/writing/new_thread.hpp"

namespace nuvrel::tui {

namespace {

constexpr int kInputBytes = 224;
constexpr size_t kInputChars = 40;

// Only `hay` is lowered here, so the caller must pass a filter already in lower case, as rows()
// does.
bool contains(const std::string& hay, const std::string& filter) {
  return strutil::AsciiLower(hay).find(filter) != std::string::npos;
}

// The districts in their four passes, each once, the first pass deciding its tag.
void districtRows(const Model& m, const districtPicker& p, const std::string& filter, std::vector<ntPickRow>& out) {
  std::set<std::string> seen;
  auto add = [&](const districtRow& d, const char* tag) {
    if (seen.contains(d.Slug) || !postable(m, d)) return;
    // The filter is one substring of the joined text, so a zone's title finds its districts, while
    // two words must stand next to each other in that order.
    if (!filter.empty() && !contains(d.Title + " " + cleanTag(d.Slug) + " " + zoneTitle(m, d.Zone), filter)) return;
    seen.insert(d.Slug);
    out.push_back({.nuv = d, .tag = tag});
  };
  if (!m.lastNuv.empty()) {
    if (const districtRow* d = districtOf(m, m.lastNuv)) add(*d, "last");
  }
  if (!p.zone.empty()) {
    for (const districtRow& d : m.districts) {
      if (d.Zone == p.zone) add(d, "this zone");
    }
  }
  for (const districtRow& d : m.districts) {
    if (d.Subscribed) add(d, "subscribed");
  }
  for (const districtRow& d : m.districts) add(d, "");
}

// Subnuvrels from the subscriptions, the loaded trees and the search, each once.
void subnuvrelRows(const Model& m, const std::string& filter, std::vector<ntPickRow>& out) {
  std::set<std::string> seen;
  auto add = [&](const subnuvrelRow& s, const char* tag) {
    // pick() needs both the district and the nuvrel to build the thread list, so a row lacking
    // either is left out.
    if (seen.contains(s.Slug) || s.District.empty() || s.Nuvrel.empty()) return;
    const districtRow* d = districtOf(m, s.District);
    // The "s/" belongs to the searched text: typing "s/ga" finds the subnuvrels whose shown slug
    // starts with "ga".
    if (d == nullptr || !postable(m, *d) || !contains("s/" + cleanTag(s.Slug) + " " + s.Title, filter)) return;
    seen.insert(s.Slug);
    out.push_back({.nuv = *d, .tag = tag, .sub = s});
  };
  if (m.subs) {
    for (const subSub& s : m.subs->subnuvrels) {
      if (auto r = subRowKnown(m, s.Slug)) add(*r, "subscribed");
    }
  }
  for (const subnuvrelRow& s : treeSubnuvrels(m)) add(s, "");
  for (const subnuvrelRow& s : foundSubnuvrels(m, filter)) add(s, "");
}

std::string rowLabel(const ntPickRow& r) {
  if (!r.sub) return r.nuv.Title;
  std::string s = "s/" + cleanTag(r.sub->Slug) + "  " + r.nuv.Title;
  if (!r.sub->NuvrelTitle.empty()) s += " / " + r.sub->NuvrelTitle;
  return s;
}

std::string destination(const ntPickRow& r) {
  return "Start a thread in " + (r.sub ? "s/" + cleanTag(r.sub->Slug) : r.nuv.Title) + ".";
}

std::string emptyText(const Model& m, const districtPicker& p) {
  // The failure comes before the loading text because `asked` stays true after a failed load; the
  // other way round the picker would go on saying it is loading.
  if (m.districts.empty() && !p.failed.empty()) return p.failed;
  if (m.districts.empty() && p.asked) return "Loading the districts…";
  if (std::string f = strutil::JoinWords(p.input); !f.empty()) {
    return "No district you can post in matches \"" + std::string(strutil::TrimSpace(p.input)) + "\".";
  }
  return "There is no district you can post in.";
}

}  // namespace

std::vector<std::string> districtPicker::hints() const { return {"enter pick", "esc cancel", "↑↓ choose", "type to filter"}; }

std::vector<ntPickRow> districtPicker::rows(const Model& m) const {
  std::string filter = strutil::AsciiLower(strutil::JoinWords(input));
  std::vector<ntPickRow> out;
  districtRows(m, *this, filter, out);
  // An empty filter would match every known subnuvrel, so they join the list only once something
  // is typed.
  if (!filter.empty()) subnuvrelRows(m, filter, out);
  return out;
}

void districtPicker::addText(std::string_view text) {
  // New text changes which rows there are, so the old cursor and scroll offset would point at
  // unrelated ones; both go back to the top.
  if (addFilterText(input, text, kInputBytes, kInputChars)) cursor = last.edit().offset = 0;
}

term::Cmd districtPicker::updateInput(Model& m, const term::Msg& msg) {
  if (const auto* p = msg.as<term::PasteMsg>()) {
    addText(p->text);
    return {};
  }
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return {};
  std::string name = keyName(*k);
  const int n = static_cast<int>(rows(m).size());
  // The list may have shrunk since the last key. With the cursor at 7 and 3 rows left it becomes 2
  // first, so "up" moves to 1 instead of seeming to do nothing.
  cursor = clamp(cursor, n);
  int page = std::max(last->fit, 1);
  if (name == "up" || name == "ctrl+p") {
    cursor = clamp(cursor - 1, n);
  } else if (name == "down" || name == "ctrl+n") {
    cursor = clamp(cursor + 1, n);
  } else if (name == "pgup") {
    cursor = clamp(cursor - page, n);
  } else if (name == "pgdown") {
    cursor = clamp(cursor + page, n);
  } else if (name == "enter") {
    return pick(m, cursor);
  } else if (name == "esc") {
    // The first esc clears the filter, and only one pressed on an empty filter closes the picker.
    if (input.empty()) {
      if (m.overlay.get() == this) m.overlay.reset();
      return {};
    }
    input.clear();
    cursor = last.edit().offset = 0;
  } else if (name == "backspace") {
    if (!input.empty()) {
      dropLastChar(input);
      cursor = last.edit().offset = 0;
    }
  } else if (!k->text.empty()) {
    addText(k->text);
  }
  return {};
}

term::Cmd districtPicker::update(Model& m, const term::Msg& msg) {
  // Kept to tell an edit from a cursor move: only a changed filter starts a search.
  std::string before = input;
  term::Cmd cmd = updateInput(m, msg);
  if (input == before || m.overlay.get() != this) return cmd;
  return join({std::move(cmd), findSubnuvrels(m, input)});
}

term::Cmd districtPicker::pick(Model& m, int i) {
  std::vector<ntPickRow> rs = rows(m);
  if (i < 0 || i >= static_cast<int>(rs.size())) return {};
  // The row is moved into a local before the overlay is reset, which may destroy this picker;
  // nothing after that reads a member.
  ntPickRow r = std::move(rs[static_cast<size_t>(i)]);
  if (m.overlay.get() == this) m.overlay.reset();
  // Puts this district first, tagged "last", the next time the picker opens.
  m.lastNuv = r.nuv.Slug;
  std::shared_ptr<threadList> l =
      r.sub ? newSubnuvrelThreadList(m, r.nuv.Slug, r.nuv.Title, r.sub->Nuvrel, r.sub->Slug)
            : newDistrictList(m, r.nuv.Slug, r.nuv.Title);
  return compose(m, std::move(l));
}

lines districtPicker::view(const drawCtx& dc, int bodyW, int height) const {
  const Model& m = dc.m;
  // The first step of the new-thread form, drawn as wide as the form: a row's tag stays by its name.
  const int width = formWidth(bodyW);
  const Theme& th = modelTheme(m);
  std::vector<ntPickRow> rs = rows(m);
  int n = static_cast<int>(rs.size());
  auto& d = last.in(dc);
  // One row goes to the filter line and one to the destination line: a height of 10 leaves 8 for
  // the list.
  d.fit = std::max(height - 2, 1);
  const int cursor = clamp(this->cursor, n);
  d.offset = windowFrom(d.offset, cursor, d.fit, n);

  lines out{row(width, false, {styled("Post in: ", th.Primary), plain(input), styled("_", th.Accent)}, {}, th.Selected)};
  if (rs.empty()) {
    const term::Style& st = m.districts.empty() && !failed.empty() ? th.Error : th.Dim;
    vecutil::Append(out, wrapStyled(emptyText(m, *this), width, st));
  }
  for (int i = d.offset; i < n && i < d.offset + d.fit; ++i) {
    const ntPickRow& r = rs[static_cast<size_t>(i)];
    std::vector<seg> right;
    if (!r.tag.empty()) right = {plain(" "), styled(r.tag, th.Dim)};
    out.push_back(row(width, i == cursor, {plain(i == cursor ? ">" : " "), plain(" "), plain(rowLabel(r))}, right,
                      th.Selected));
  }
  // Pads a short list so that the destination line lands on the bottom row; the second resize
  // fills that row when there is no destination to name.
  out.resize(static_cast<size_t>(std::max(height - 1, 0)), blankLine(width));
  if (height > 1 && n > 0) out.push_back(textLine(width, destination(rs[static_cast<size_t>(cursor)]), th.Dim));
  out.resize(static_cast<size_t>(std::max(height, 0)), blankLine(width));
  return out;
}

term::Cmd districtPicker::click(Model& m, int, int y, int, int) {
  // Row 0 is the filter line, so the list starts at y 1: with an offset of 4, y 3 picks index 6.
  // pick() ignores the blank rows under a short list.
  if (y < 1 || y > last->fit) return {};
  return pick(m, last->offset + y - 1);
}

std::optional<tui::hoverArea> districtPicker::hoverArea(Model& m, int, int y, int width, int) {
  // Checks the row count itself, so blank rows under a short list do not light up.
  if (y < 1 || y > last->fit || last->offset + y - 1 >= static_cast<int>(rows(m).size())) return std::nullopt;
  return tui::hoverArea{.y0 = y, .y1 = y + 1, .x0 = 0, .x1 = formWidth(width), .button = false};
}

term::Cmd openDistrictPicker(Model& m) {
  auto p = std::make_shared<districtPicker>();
  p->zone = hereZone(m);
  m.overlay = p;
  if (!m.districts.empty()) return {};
  p->asked = true;
  return cmdDistricts(m);
}

void onPickerDistricts(Model& m, const districtsMsg& msg) {
  auto* p = dynamic_cast<districtPicker*>(m.overlay.get());
  // A load that ends after the picker was closed or replaced has nobody to tell.
  if (p == nullptr || !msg.fresh) return;
  // A load without an error clears an earlier failure.
  p->failed = msg.err ? couldNot("load the districts", msg.err) : "";
}

}  // namespace nuvrel::tui
