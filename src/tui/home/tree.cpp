/*
 * Turns the directory of zones, districts, nuvrels and subnuvrels into a flat list of visible
 * rows, and draws, moves through, folds and opens them on the Home screen. homeTree::rows builds
 * the list anew from the model on each call; the tree itself keeps only the cursor, the scroll
 * offset, the number of rows that fit and a map of what is open. Keys and clicks end in setOpen,
 * which may start a load, or in openNode, which puts a thread list in the pane and remembers its
 * row and key. nodeCrumbs later reads that row to name the open node. Since loads can change the
 * number of rows, sync has to run again to bring the cursor and offset back in range.
 */
#include "tui/home/tree.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "tui/areas/areas.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/hover.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/browse.hpp"
#include "tui/home/home.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/rail_colours.hpp"
#include "tui/home/strip.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

// Names a row across rebuilds, where its index may shift; the open map and nodeKey both rely on
// it. The prefix keeps kinds apart: the district "art" is "s:art" and its general row "g:art".
// Placeholders have no key, so they cannot be folded or remembered.
std::string treeRow::key() const {
  switch (kind) {
    case treeZone: return "d:" + zone;
    case treeDistrict: return "s:" + district;
    case treeNuvrel: return "z:" + district + "/" + nuvrel;
    case treeSubnuvrel: return "b:" + subnuvrel;
    case treeGeneral: return "g:" + district;
    case treeMore: return "m:" + district + "/" + nuvrel;
    default: return {};
  }
}

// Drawing and click handling both take the indent from here, which keeps the fold mark under the
// pointer. A row at depth 3 is moved 3 cells in a pane of 27 columns and 6 in one of 28.
int treeIndent(int width) { return width < 28 ? 1 : 2; }

namespace {

treeRow placeholder(std::string title, int depth) {
  return treeRow{.kind = treePlaceholder, .title = std::move(title), .depth = depth};
}

// The title of the node itself when subscribed, else what covers it.
std::string coverTitle(const treeRow& r) { return r.sub ? r.title : r.via; }

}  // namespace

std::vector<treeRow> subnuvrelTreeRows(const std::vector<subnuvrelRow>& listed, int64_t total, const treeRow& parent) {
  std::vector<treeRow> out;
  for (const subnuvrelRow& s : listed) {
    // At most six are listed under a nuvrel; the rest are reached through the "more" row.
    if (out.size() >= 6) break;
    out.push_back({.kind = treeSubnuvrel,
                   .zone = parent.zone,
                   .district = parent.district,
                   .nuvrel = parent.nuvrel,
                   .subnuvrel = s.Slug,
                   .title = "s/" + cleanTag(s.Slug),
                   .fresh = s.New,
                   .depth = parent.depth + 1,
                   .sub = s.Subscribed,
                   .via = coverTitle(parent),
                   .threads = s.Threads,
                   .last = s.Last,
                   .hue = parent.hue});
  }
  // The rest is counted from the rows put out, not from those listed: with a total of 9 and 8
  // listed, six are shown and the last row says 3 more. It also covers a total larger than the
  // list loaded so far.
  if (int64_t rest = total - static_cast<int64_t>(out.size()); rest > 0) {
    out.push_back({.kind = treeMore,
                   .zone = parent.zone,
                   .district = parent.district,
                   .nuvrel = parent.nuvrel,
                   .title = "… " + std::to_string(rest) + " more",
                   .more = rest,
                   .depth = parent.depth + 1,
                   .hue = parent.hue});
  }
  return out;
}

std::vector<treeRow> homeTree::rows(const Model& m) const {
  // One pass files the districts under their zones, so a build stays linear in the directory.
  std::unordered_map<std::string_view, std::vector<const districtRow*>> byZone;
  // The map's keys and pointers refer into m.districts, so they hold only while that vector is
  // unchanged, which is the case for the length of this build.
  for (const districtRow& d : m.districts) byZone[d.Zone].push_back(&d);
  auto isOpen = [&](const treeRow& r) {
    auto it = open.find(r.key());
    // A row without children counts as closed even if the map says open, so a node that loses its
    // children draws no fold, and opens again by itself if they return.
    return r.kids && it != open.end() && it->second;
  };
  std::vector<treeRow> out;
  for (size_t i = 0; i < m.zones.size(); ++i) {
    const zoneRow& z = m.zones[i];
    // The zone's index doubles as its colour number and is handed down to the rows below it;
    // treeRowLine also uses it to find the zone again.
    int hue = static_cast<int>(i);
    auto found = byZone.find(z.Slug);
    const std::vector<const districtRow*> none;
    const auto& ds = found == byZone.end() ? none : found->second;
    treeRow zr{.kind = treeZone, .zone = z.Slug, .title = z.Title, .depth = 0, .sub = z.Subscribed, .hue = hue};
    zr.kids = !ds.empty();
    // A zone has no counts of its own here: its threads are the sum over its districts and its
    // last activity is the latest among them. This runs for closed zones too, as their row shows
    // the count.
    for (const districtRow* d : ds) {
      zr.threads += d->Threads;
      zr.last = std::max(zr.last, d->Last);
    }
    zr.open = isOpen(zr);
    out.push_back(zr);
    if (!zr.open) continue;
    for (const districtRow* d : ds) {
      // The zone's own subscription covers its districts (the rule of viaDistrict, without its lookups).
      treeRow dr{.kind = treeDistrict, .zone = z.Slug, .district = d->Slug, .title = d->Title, .depth = 1,
                 .kids = d->NuvrelCount > 0, .sub = d->Subscribed, .via = z.Subscribed ? z.Title : std::string(),
                 .threads = d->Threads, .last = d->Last, .hue = hue};
      dr.open = isOpen(dr);
      out.push_back(dr);
      if (!dr.open) continue;
      const nuvrelState& st = zst(m, d->Slug);
      // An open district whose nuvrels have not arrived gets one line in their place, so the
      // member sees that something is coming or has failed.
      if (!st.loaded) {
        out.push_back(placeholder(st.failed ? "(nuvrels are not available now)" : "Loading…", 2));
        continue;
      }
      int64_t inNuvrels = 0;
      for (const nuvrelRow& n : st.rows) inNuvrels += n.Threads;
      // Threads in none of the nuvrels get a row of their own: a district with 50 threads and
      // nuvrels holding 30 and 12 shows general with 8. Without nuvrels the district row itself
      // already stands for everything.
      if (!st.rows.empty() && d->Threads - inNuvrels > 0) {
        out.push_back({.kind = treeGeneral, .zone = z.Slug, .district = d->Slug, .title = "general", .depth = 2,
                       .threads = d->Threads - inNuvrels, .hue = hue});
      }
      // What covers a nuvrel from above is the same for all in the district, so it is looked up
      // once.
      std::string via = st.rows.empty() ? std::string() : viaNuvrel(m, d->Slug);
      for (const nuvrelRow& n : st.rows) {
        auto [listed, total] = subnuvrelsOf(m, d->Slug, n.Slug);
        treeRow nr{.kind = treeNuvrel, .zone = z.Slug, .district = d->Slug, .nuvrel = n.Slug, .title = n.Title,
                   .depth = 2, .kids = total > 0, .sub = n.Subscribed, .via = via, .threads = n.Threads,
                   .last = n.Last, .hue = hue};
        nr.open = isOpen(nr);
        out.push_back(nr);
        if (!nr.open) continue;
        // No state at all means nothing has been heard yet and reads as loading, the same as a
        // state that has neither loaded nor failed.
        const subTreeState* t = subTreeOf(m, d->Slug, n.Slug);
        if (t != nullptr && t->loaded) {
          auto kids = subnuvrelTreeRows(listed, total, nr);
          out.insert(out.end(), kids.begin(), kids.end());
        } else {
          out.push_back(placeholder(t != nullptr && t->failed ? "(subnuvrels are not available now)" : "Loading…", 3));
        }
      }
    }
  }
  return out;
}

std::optional<treeRow> homeTree::selected(const Model& m) const {
  auto rs = rows(m);
  // The list may have shrunk since the last sync, or be empty, so the cursor is checked against
  // the rows as they are now.
  if (cursor < 0 || cursor >= static_cast<int>(rs.size())) return std::nullopt;
  return rs[static_cast<size_t>(cursor)];
}

namespace {

// The cursor is brought into range first, then the offset is moved to show it, and last the offset
// is held back so the final page stays full. If 30 rows shrink to 12 with fit 10, cursor 25 and
// offset 16, the cursor becomes 11 and the offset first 11, then 2. An empty list gives 0 for
// both.
void clampView(homeTree& t, int n) {
  int last = std::max(0, n - 1);
  t.cursor = std::clamp(t.cursor, 0, last);
  if (t.cursor < t.offset) t.offset = t.cursor;
  if (t.cursor >= t.offset + t.fit) t.offset = t.cursor - t.fit + 1;
  t.offset = std::clamp(t.offset, 0, std::max(0, n - t.fit));
}

}  // namespace

void homeTree::sync(Model& m, int fitRows) {
  // At least one row, since with a fit of 0 clampView would push the offset past the cursor.
  fit = std::max(fitRows, 1);
  clampView(*this, static_cast<int>(rows(m).size()));
}

// Returns false only for a key that is not a movement, which lets treeKey go on to its other
// meanings. A movement at either end is still taken, though the cursor stays put.
bool homeTree::move(Model& m, keyID id) {
  int n = static_cast<int>(rows(m).size());
  int last = std::max(0, n - 1), page = std::max(fit, 1), to = cursor;
  switch (id) {
    case keyDown: to = cursor + 1; break;
    case keyUp: to = cursor - 1; break;
    case keyFirst: to = 0; break;
    case keyLast: to = last; break;
    case keyPageDown: to = cursor + page; break;
    case keyPageUp: to = cursor - page; break;
    default: return false;
  }
  cursor = std::clamp(to, 0, last);
  clampView(*this, n);
  return true;
}

term::Cmd homeTree::setOpen(Model& m, bool on, const treeRow& r) {
  if (!r.kids) return {};
  // Recorded before any load is asked for, so the next build already shows the node open with its
  // loading line. Closing needs no load and keeps what was fetched.
  open[r.key()] = on;
  if (!on) return {};
  if (r.kind == treeDistrict) {
    const nuvrelState& st = zst(m, r.district);
    // Nothing is asked for when the nuvrels are here or on their way. After a failure neither flag
    // need hold, and opening the node again then tries once more.
    return st.loaded || st.loading ? term::Cmd{} : cmdNuvrelsCached(m, r.district, true);
  }
  if (r.kind == treeNuvrel) return cmdSubTree(m, r.district, r.nuvrel);
  return {};
}

std::optional<int> homeTree::rowAt(Model& m, int y) const {
  // Row 0 of the pane is the "Browse" heading, so y 1 is the first visible row: with an offset of
  // 5, y 3 is row 7.
  if (y <= 0 || y - 1 >= fit) return std::nullopt;
  int i = offset + y - 1;
  if (i >= static_cast<int>(rows(m).size())) return std::nullopt;
  return i;
}

// ---- the tree as the Home screen drives it ----

term::Cmd homePanes::treeKey(Model& m, keyID id, const term::Key& k) {
  if (tree.move(m, id)) return {};
  auto r = tree.selected(m);
  std::string name = keyName(k);
  if (id == keyOpen) {
    if (!r) return {};
    // Several keys mean open. Right and l unfold a closed node first and open its list on the next
    // press; the others open the list at once.
    if ((name == "right" || name == "l") && r->kids && !r->open) return tree.setOpen(m, true, *r);
    return openNode(m, *r);
  }
  if (id != keyBack) return {};
  // Esc leaves the tree for the list beside it, while the other back keys fold or climb.
  if (name == "esc") {
    foc = 1;
    return {};
  }
  if (!r) return {};
  if (r->open) return tree.setOpen(m, false, *r);
  auto rs = tree.rows(m);
  // Rows stand parent before child, so the nearest row above with a smaller depth is the parent. A
  // zone at depth 0 finds none and the cursor stays.
  for (int i = tree.cursor - 1; i >= 0; --i) {
    if (rs[static_cast<size_t>(i)].depth < r->depth) {
      tree.cursor = i;
      tree.sync(m, tree.fit);
      break;
    }
  }
  return {};
}

namespace {

subTarget target(Model& m, const treeRow& r) {
  switch (r.kind) {
    case treeZone: return {.zone = true, .slug = r.zone, .shown = r.title};
    case treeDistrict: return {.slug = r.district, .shown = r.title};
    case treeNuvrel: {
      std::string d = districtTitle(m, r.district);
      return {.slug = r.district, .nuvrel = r.nuvrel, .shown = r.title.empty() ? d : d + " / " + r.title};
    }
    // Reached in practice by subnuvrels, because subscribeKey turns away general, "more" and
    // placeholder rows before calling this.
    default: return {.slug = r.district, .nuvrel = r.nuvrel, .subnuvrel = r.subnuvrel, .shown = r.title};
  }
}

}  // namespace

term::Cmd homePanes::subscribeKey(Model& m) {
  // Below the wide layout there is no directory pane to select in, and tab switches feeds.
  if (!m.geo.homeWide) {
    notice(m, "Subscribing is done in Browse (g b): select a zone, district, nuvrel or subnuvrel there, then S.");
    return {};
  }
  // Focus 0 is the tree. Elsewhere its cursor is not drawn, so acting on it would change a
  // subscription the member cannot see selected.
  if (focus(m) != 0) {
    notice(m, "Select a zone, district, nuvrel or subnuvrel in the directory (tab), then S subscribes.");
    return {};
  }
  auto r = tree.selected(m);
  if (!r) return {};
  if (r->kind == treeGeneral) {
    notice(m, "General has no subscription of its own. Subscribe to the whole district on the row above.");
    return {};
  }
  if (r->kind == treeMore || r->kind == treePlaceholder) return {};
  return toggleSub(m, target(m, *r));
}

term::Cmd homePanes::openNode(Model& m, const treeRow& r) {
  // The full list of subnuvrels opens through a call of its own; the node in the pane is left as
  // it was and the focus stays on the tree.
  if (r.kind == treeMore) {
    foc = 0;
    onBar = false;
    return openSubnuvrels(m, r.district, districtTitle(m, r.district), r.nuvrel);
  }
  if (r.kind == treePlaceholder) return {};
  // Done before node is replaced, while the list with the open filter is still the pane shown.
  finishFilter(m, *this);
  if (const districtRow* d = r.kind == treeDistrict ? districtOf(m, r.district) : nullptr) {
    // Some districts open in their own way. When a command comes back the work is done, and node,
    // nodeRow and nodeKey stay untouched.
    if (auto c = openSpecialDistrict(m, *d)) {
      foc = 0;
      onBar = false;
      return *c;
    }
  }
  std::string key = r.key();
  // Opening the node already held keeps its list object, and with it the state it carries; only
  // another key makes a new one.
  if (!node || nodeKey != key) {
    std::string dt = r.kind == treeZone ? std::string() : districtTitle(m, r.district);
    switch (r.kind) {
      case treeZone: node = newThreadList(m, listZone, r.zone, r.title); break;
      case treeDistrict: node = newDistrictList(m, r.district, r.title); break;
      case treeNuvrel: node = newNuvrelThreadList(m, r.district, dt, r.nuvrel); break;
      case treeSubnuvrel: node = newSubnuvrelThreadList(m, r.district, dt, r.nuvrel, r.subnuvrel); break;
      // Only the general row gets here, as "more" and placeholder rows returned above. It is asked
      // for as the nuvrel "none".
      default: node = newNuvrelThreadList(m, r.district, dt, "none"); break;
    }
    showInPanes(*node);
    nodeKey = key;
  }
  // Taken over even when the list is kept, because the title or counts of the row may have changed
  // since.
  nodeRow = r;
  nodeOn = true;
  foc = 1;
  onBar = false;
  return asScreen(node.get())->init(m);
}

std::vector<std::string> nodeCrumbs(const Model& m, const homePanes& hp) {
  const treeRow& r = hp.nodeRow;
  std::vector<std::string> out;
  // The zone's title is read from the directory as it is now. If the zone is no longer there its
  // crumb is left out, and a zone node then falls back on the title saved in its row, so the
  // result is never empty.
  if (auto z = std::ranges::find(m.zones, r.zone, &zoneRow::Slug); z != m.zones.end()) out.push_back(crumbText(z->Title));
  if (r.kind != treeZone) out.push_back(crumbText(districtTitle(m, r.district)));
  if (r.kind == treeNuvrel || r.kind == treeGeneral) out.push_back(crumbText(r.title));
  if (r.kind == treeSubnuvrel) {
    out.push_back(crumbText(nuvrelTitleOf(m, r.district, r.nuvrel)));
    out.push_back(crumbText("s/" + cleanTag(r.subnuvrel)));
  }
  if (out.empty()) out.push_back(crumbText(r.title));
  return out;
}

styledLine homePanes::treeRowLine(const drawCtx& dc, int width, bool sel, const treeRow& r) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  std::string indent = blank(r.depth * treeIndent(width));
  std::string mark = sel ? ">" : " ";
  // A placeholder ignores sel: it shows neither mark nor highlight even with the cursor on it.
  if (r.kind == treePlaceholder) return row(width, false, {plain("  " + indent), styled(r.title, th.Dim)}, {}, th.Selected);
  if (r.kind == treeMore) {
    // The two extra blanks stand where other rows have the fold mark and the blank after it, which
    // lines the titles up.
    return row(width, sel, {plain(mark + " " + indent + "  "), styled(r.title, th.Dim)}, {}, th.Selected);
  }
  RGB hue = th.Zone(r.hue);
  std::string fold = r.open ? "▾" : r.kids ? "▸" : " ";
  std::vector<seg> left{plain(mark + " " + indent), styled(fold, railTint(hue, false, 0.1, th, th.Dim)), plain(" ")};
  std::vector<seg> right;
  if (r.threads >= 1) right = {plain(" "), styled(padLeft(std::to_string(r.threads), 4), th.Dim)};
  // "[+]" is a subscription to the node itself and "[~]" one that reaches it from above; its own
  // wins when both hold.
  if (r.sub || !r.via.empty()) {
    right.push_back(plain(" "));
    right.push_back(r.sub ? styled("[+]", th.Accent) : styled("[~]", th.Dim));
  }
  std::vector<seg> tag;
  if (r.fresh) tag = {plain("  "), styled("new", th.Accent)};
  term::Style name = th.Accent;
  // The node whose list is shown keeps the accent colour; the others take their zone's hue, dimmed
  // when quiet. Zones are never counted as quiet.
  if (!(nodeShown() && r.key() == nodeKey)) {
    bool q = r.kind != treeZone && quiet(dc, r.last);
    name = railName(hue, std::min(r.depth, 2), q, th, q ? th.Dim : th.Text);
  }
  // The hue is checked against the zones before it is used as an index.
  bool sponsored = r.kind == treeZone && r.hue >= 0 && r.hue < static_cast<int>(m.zones.size()) &&
                   m.zones[static_cast<size_t>(r.hue)].Sponsored;
  if (sponsored) {
    // The name is added to left afterwards, so this is the width of all the rest, and zoneNameSegs
    // can tell what remains for the name.
    int used = segsWidth(left) + segsWidth(tag) + segsWidth(right);
    auto segs = zoneNameSegs(dc, r.zone, r.title, false, true, sel, width, name, used);
    left.insert(left.end(), segs.begin(), segs.end());
  } else {
    left.push_back(styled(r.title, name));
  }
  left.insert(left.end(), tag.begin(), tag.end());
  return row(width, sel, left, right, th.Selected);
}

lines homePanes::treeBlock(const drawCtx& dc, int width) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  bool focused = focus(dc) == 0;
  term::Style head = focused ? th.Accent : railTint(th.ZoneHead(), false, 0.25, th, th.Dim);
  lines out{row(width, false, {plain("  "), styled("Browse", head)}, {}, th.Selected)};
  auto rs = tree.rows(m);
  int n = static_cast<int>(rs.size());
  if (rs.empty()) {
    // An empty directory is called empty only once a fresh answer for zones or districts has come;
    // until then it may still be loading.
    out.push_back(textLine(width, m.zonesFresh || m.districtsFresh ? "  Nothing here yet." : "  Loading…", th.Dim));
  }
  hoverT hv = hoverTarget(m);
  for (int i = tree.offset; i < n && i < tree.offset + tree.fit; ++i) {
    bool sel = focused && i == tree.cursor;
    styledLine line = treeRowLine(dc, width, sel, rs[static_cast<size_t>(i)]);
    // The selected row keeps its own style under the pointer.
    if (!sel && hv.kind == hoverKind::treeRow && hv.i == i) line = hoverRow(line, th);
    out.push_back(std::move(line));
  }
  int h = std::max(m.geo.bodyH, 0);
  // The heading and the fitted rows can exceed a very low body, as fit is never under 1, so the
  // surplus is cut before filling.
  if (static_cast<int>(out.size()) > h) out.resize(static_cast<size_t>(h));
  return fillLines(std::move(out), h);
}

term::Cmd homePanes::clickTree(Model& m, int x, int y) {
  finishFilter(m, *this);
  foc = 0;
  onBar = false;
  auto i = tree.rowAt(m, y);
  // A click on the heading or below the last row still moves the focus to the tree.
  if (!i) return {};
  tree.cursor = *i;
  auto rs = tree.rows(m);
  const treeRow& r = rs[static_cast<size_t>(*i)];
  // The column of the fold mark, after the cursor mark, a blank and the indent, as treeRowLine
  // draws them. At depth 2 in a pane of 30 columns it is 6, and columns 6 and 7 both fold;
  // elsewhere the click opens the node.
  int at = r.depth * treeIndent(m.geo.treeW) + 2;
  if (r.kids && (x == at || x == at + 1)) return tree.setOpen(m, !r.open, r);
  return openNode(m, r);
}

hoverT homePanes::hoverTreeRow(Model& m, int y) const {
  // The index counts from the top of the whole tree, not of the visible part, as treeBlock
  // compares it with the same count.
  auto i = tree.rowAt(m, y);
  return i ? hoverT{.kind = hoverKind::treeRow, .i = *i} : hoverT{};
}

term::Cmd homePanes::wheelTree(Model& m, int dir) {
  // The wheel moves the cursor one row and the view follows, rather than scrolling past it.
  tree.move(m, dir < 0 ? keyUp : keyDown);
  return {};
}

}  // namespace nuvrel::tui
