/*
 * Lists zones with the member's own subscriptions above them, or the districts of one zone, and
 * opens or toggles the row under the cursor. No row list is stored: sync, key, view and detail
 * each rebuild it from the model through items, so the cursor is only an index into a list that
 * can change between calls. sync repairs that index and sets the window of visible rows; it has to
 * run before view, which draws from offset and fit. Opening a zone pushes another screen of this
 * same class with its zone set.
 */
#include "tui/home/browse.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include "base/vecutil.hpp"
#include "tui/agents/agents.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/home/home.hpp"
#include "tui/home/rail_colours.hpp"
#include "tui/home/subs.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

std::shared_ptr<screen> newBrowse(std::string zone, std::string title) {
  auto b = std::make_shared<browse>();
  b->zone = std::move(zone);
  b->title = std::move(title);
  return b;
}

std::string browse::location(Model&) { return zone.empty() ? "Browse" : "Browse · " + title; }

// A place with no activity at all counts as quiet; otherwise its last activity must lie further
// back than the configured span, measured from the time the drawing context shows.
bool quiet(const drawCtx& dc, int64_t last) {
  if (last <= 0) return true;
  auto since = dc.shownNow() - Clock::time_point(std::chrono::milliseconds(last));
  return since > dc.m.d.Config.UI.QuietAfter.value;
}

std::vector<districtRow> districtsByActivity(const std::vector<districtRow>& in) {
  std::vector<districtRow> out;
  for (const auto& d : in) {
    if (d.Last > 0) out.push_back(d);
  }
  std::ranges::stable_sort(out, [](const districtRow& a, const districtRow& b) { return a.Last > b.Last; });
  return out;
}

std::vector<browseItem> browse::subscribedGroup(const Model& m) const {
  // An empty result also tells view that the list starts directly with zones or districts, so the
  // conditions here decide its column label too.
  if (!zone.empty() || m.geo.readerW > 0 || !subsLoaded(m)) return {};
  const subState& s = *m.subs;
  std::vector<browseItem> out;
  for (const auto& x : s.subnuvrels) {
    browseItem it{.title = subnuvrelCrumb(x.Slug), .subscribed = true, .unknown = true, .mine = true,
                  .gDistrict = x.District, .gNuvrel = x.Nuvrel, .gSub = x.Slug};
    // The subscription itself carries no counts, so they come from rows the model already holds.
    // When none is held, or its thread count and last time are both 0, the row stays unknown and
    // view leaves its count columns blank instead of showing a zero.
    if (auto r = subRowKnown(m, x.Slug)) {
      it.threads = r->Threads;
      it.last = r->Last;
      it.unknown = r->Threads == 0 && r->Last == 0;
    }
    out.push_back(std::move(it));
  }
  for (const auto& n : s.nuvrels) {
    browseItem it{.title = n.Title.empty() ? n.DistrictTitle : n.DistrictTitle + " / " + n.Title,
                  .subscribed = true, .unknown = true, .mine = true, .gDistrict = n.District, .gNuvrel = n.Slug};
    // A nuvrel found in its district's known rows shows its counts even when they are 0, unlike a
    // subnuvrel above.
    if (const auto* rows = nuvrelsKnown(m, n.District)) {
      auto r = std::ranges::find(*rows, n.Slug, &nuvrelRow::Slug);
      if (r != rows->end()) {
        it.threads = r->Threads;
        it.last = r->Last;
        it.unknown = false;
      }
    }
    out.push_back(std::move(it));
  }
  for (const auto& d : s.districts) {
    browseItem it{.title = d.Title, .subscribed = true, .mine = true, .gDistrict = d.Slug};
    if (const districtRow* r = districtOf(m, d.Slug)) {
      it.threads = r->Threads;
      it.last = r->Last;
    }
    out.push_back(std::move(it));
  }
  // The header is added only after at least one subscription, so it is never the first row; sync
  // relies on that when it steps upwards off it.
  if (!out.empty()) out.push_back({.title = "Zones", .head = true});
  return out;
}

std::vector<browseItem> browse::items(const Model& m) const {
  std::vector<browseItem> out;
  if (!zone.empty()) {
    for (const auto& d : m.districts) {
      if (d.Zone != zone) continue;
      // The whole district row is copied in because detail and openItem read it later; zone and
      // subscription rows leave that field at its default.
      out.push_back({.slug = d.Slug, .title = d.Title, .subscribed = d.Subscribed, .threads = d.Threads,
                     .last = d.Last, .district = d, .via = viaDistrict(m, d.Slug)});
    }
    return out;
  }
  out = subscribedGroup(m);
  for (const auto& z : m.zones) {
    browseItem it{.slug = z.Slug, .title = z.Title, .subscribed = z.Subscribed, .isZone = true,
                  .sponsored = z.Sponsored};
    // A zone's figures are derived from its districts: the threads add up and the latest activity
    // wins. Districts with 3 and 5 threads give a zone of 8, and a zone without districts keeps 0
    // for both.
    for (const auto& d : m.districts) {
      if (d.Zone != z.Slug) continue;
      ++it.districtsN;
      it.threads += d.Threads;
      it.last = std::max(it.last, d.Last);
    }
    out.push_back(std::move(it));
  }
  return out;
}

namespace {

// Identifies a row across rebuilds. The prefix keeps a zone, a district and a subscription apart
// even when they share a slug, and a subscription spells out all three levels, as in "m:d/n/" for
// a nuvrel. A header has an empty key, which sync treats as nothing to follow.
std::string browseItemKey(const browseItem& it) {
  if (it.head) return {};
  if (it.mine) return "m:" + it.gDistrict + "/" + it.gNuvrel + "/" + it.gSub;
  return (it.isZone ? "z:" : "d:") + it.slug;
}

}  // namespace

void browse::sync(Model& m, int, int height) {
  // One line of the height goes to the column header that view draws first; the floor of 1 keeps
  // paging and the window working in a pane with no room.
  fit = std::max(1, height - 1);
  auto its = items(m);
  int n = static_cast<int>(its.size());
  // A cursor still at the index of the last sync was not moved by a key, so if another row now
  // stands there, the list has shifted and the cursor follows its old row. For example, a cursor
  // on zone row 2 moves to 6 when three subscriptions and their header arrive above it. If the old
  // row is gone, the index stays and is clamped below.
  if (cursor == atIndex && !atKey.empty() &&
      (cursor >= n || browseItemKey(its[static_cast<size_t>(cursor)]) != atKey)) {
    auto at = std::ranges::find(its, atKey, browseItemKey);
    if (at != its.end()) cursor = static_cast<int>(at - its.begin());
  }
  if (zone.empty() && !placed) {
    // Placed once a zone follows the header: the subscriptions may answer before the zones.
    auto h = std::ranges::find_if(its, &browseItem::head);
    if (h != its.end() && h + 1 != its.end()) {
      cursor = static_cast<int>(h - its.begin()) + 1;
      placed = true;
    }
    // Without subscriptions there is no header to place by. Once zones and subscriptions are both
    // in, placing ends anyway, so that a first subscription made later does not pull the cursor to
    // the first zone.
    if (!m.zones.empty() && subsLoaded(m)) placed = true;
  }
  cursor = n == 0 ? 0 : std::clamp(cursor, 0, n - 1);
  // Steps down to the row after the header, or up when the header is the last row because no zones
  // are in yet.
  if (n > 0 && its[static_cast<size_t>(cursor)].head) cursor += cursor + 1 < n ? 1 : -1;
  offset = windowFrom(offset, cursor, fit, n);
  atIndex = cursor;
  atKey = n > 0 ? browseItemKey(its[static_cast<size_t>(cursor)]) : std::string{};
}

void browse::skipHead(const std::vector<browseItem>& its, bool up) {
  int n = static_cast<int>(its.size());
  if (cursor < 0 || cursor >= n || !its[static_cast<size_t>(cursor)].head) return;
  if (up && cursor > 0) {
    // With the header at the top there is nothing above, so an upward key falls through to the
    // downward step; a header at the very end sends a downward key back up in the same way.
    --cursor;
  } else if (cursor + 1 < n) {
    ++cursor;
  } else if (cursor > 0) {
    --cursor;
  }
}

namespace {

term::Cmd openItem(Model& m, const browseItem& it) {
  // The narrowest level is tested first, because a subnuvrel row also carries its nuvrel and
  // district, and a nuvrel row its district. Testing in the other order would open the wrong list.
  if (it.mine && !it.gSub.empty()) {
    const std::string title = districtTitle(m, it.gDistrict);
    return push(m, asScreen(newSubnuvrelThreadList(m, it.gDistrict, title, it.gNuvrel, it.gSub)));
  }
  if (it.mine && !it.gNuvrel.empty()) {
    return push(m, asScreen(newNuvrelThreadList(m, it.gDistrict, districtTitle(m, it.gDistrict), it.gNuvrel)));
  }
  if (it.mine) {
    if (const districtRow* d = districtOf(m, it.gDistrict)) return openDistrict(m, districtRow(*d));
    // A district not among the model's loaded rows is opened by its slug and title alone.
    return push(m, asScreen(newDistrictList(m, it.gDistrict, it.title)));
  }
  if (it.isZone) {
    push(m, newBrowse(it.slug, it.title));
    return {};
  }
  return openDistrict(m, it.district);
}

term::Cmd subscribeItem(Model& m, const browseItem& it) {
  subTarget t{.shown = it.title};
  // The levels left empty tell how wide the target is: a district subscription fills only the
  // slug, a nuvrel adds its own, a subnuvrel fills all three.
  if (it.mine) {
    t.slug = it.gDistrict;
    t.nuvrel = it.gNuvrel;
    t.subnuvrel = it.gSub;
  } else {
    t.zone = it.isZone;
    t.slug = it.slug;
  }
  return toggleSub(m, t);
}


}  // namespace

term::Cmd browse::key(Model& m, keyID id, const term::Key&) {
  auto its = items(m);
  int n = static_cast<int>(its.size());
  // Taken before any movement, so open and subscribe act on the row the cursor stood on when the
  // key came in.
  bool valid = onItem(its);
  term::Cmd out;
  switch (id) {
    case keyDown: cursor = std::min(cursor + 1, std::max(n - 1, 0)); break;
    case keyUp: cursor = std::max(cursor - 1, 0); break;
    case keyFirst: cursor = 0; break;
    case keyLast: cursor = std::max(n - 1, 0); break;
    case keyPageDown: cursor = std::min(cursor + std::max(fit, 1), std::max(n - 1, 0)); break;
    case keyPageUp: cursor = std::max(cursor - std::max(fit, 1), 0); break;
    case keyBack: return pop(m);
    case keyOpen:
      if (valid) out = openItem(m, its[static_cast<size_t>(cursor)]);
      break;
    case keySubscribe:
      if (valid) out = subscribeItem(m, its[static_cast<size_t>(cursor)]);
      break;
    default: break;
  }
  // Every movement above may land on the header, so the correction is made once here, in the
  // direction of travel.
  skipHead(its, id == keyUp || id == keyPageUp || id == keyFirst);
  return out;
}

std::vector<std::string> browse::hints(Model& m) {
  auto out = hsc(ctxBrowse, {keyBack, keyOpen, keyDown, keyNew, keySubscribe, keyGo, keyHelp});
  if (!onItem(items(m))) dropHints(out, ctxBrowse, {keyOpen, keySubscribe});
  return out;
}

bool browse::onItem(const std::vector<browseItem>& its) const {
  return cursor >= 0 && cursor < static_cast<int>(its.size()) && !its[static_cast<size_t>(cursor)].head;
}

namespace {

// The count columns at the right of the rows and of the column header: threads, then last.
struct countColumns {
  bool threads = true, last = true;

  // Must match what segs emits: a blank and 7 cells for threads, then two blanks and 4 cells for
  // last, 14 in all. Last alone has a single blank before it and takes 5.
  int width() const { return (threads ? 8 : 0) + (last ? (threads ? 6 : 5) : 0); }
  std::vector<seg> segs(const std::string& count, const std::string& when, const Theme& th) const {
    std::vector<seg> out;
    if (threads) out = {plain(" "), styled(padLeft(count, 7), th.Dim)};
    if (last) {
      out.push_back(plain(threads ? "  " : " "));
      out.push_back(styled(padLeft(when, 4), th.Dim));
    }
    return out;
  }
};

// Both columns, unless a reader column beside the list tells the counts of the selected entry: then
// they give way, threads first, until every name fits whole beside the mark.
countColumns columnsFor(const Model& m, const std::vector<browseItem>& its, int width) {
  if (m.geo.readerW <= 0) return {};
  int widest = 0;
  for (const auto& it : its) {
    if (!it.head) widest = std::max(widest, widthOf(it.title));
  }
  constexpr int lead = 5;  // ">", the mark and a blank
  // With 30 cells and a widest name of 20, both columns would need 39, but last alone needs
  // exactly 30 and is kept. If that does not fit either, both columns go.
  for (countColumns c : {countColumns{}, countColumns{.threads = false}}) {
    if (lead + widest + c.width() <= width) return c;
  }
  return {.threads = false, .last = false};
}

}  // namespace

term::Style browse::nameStyle(const Model& m, const browseItem& it, bool q, const term::Style& base) const {
  if (it.isZone) return railNameIn(m, it.slug, 0, q, base);
  // A row outside the subscription group is a district of the zone this screen shows, so that zone
  // picks the colour. Subscription rows may come from different zones and are looked up by their
  // own district.
  if (!it.mine) return railNameIn(m, zone, 1, q, base);
  return railNameOf(m, it.gDistrict, it.gNuvrel.empty() ? 1 : 2, q, base);
}

lines browse::view(const drawCtx& dc, int width, int height) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  auto its = items(m);
  std::string label = !subscribedGroup(m).empty() ? "Subscribed" : !zone.empty() ? "Districts" : "Zones";
  const countColumns cols = columnsFor(m, its, width);
  lines out{row(width, false, {styled(label, th.Dim)}, cols.segs("threads", "last", th), th.Selected)};
  if (its.empty()) {
    // An empty list means "nothing here" only once both zones and districts are known; until then
    // it reads as loading. Inside a zone the zones count as known already.
    bool zonesKnown = !zone.empty() || m.zonesFresh || !m.zones.empty();
    bool districtsKnown = m.districtsFresh || !m.districts.empty();
    vecutil::Append(out, wrapStyled(zonesKnown && districtsKnown ? "Nothing here yet." : "Loading…", width, th.Dim));
  }
  int n = static_cast<int>(its.size());
  // Draws only the window sync chose; offset and fit are not checked against this call's height.
  for (int i = offset; i < n && i < offset + fit; ++i) {
    const browseItem& it = its[static_cast<size_t>(i)];
    if (it.head) {
      out.push_back(textLine(width, it.title, th.Dim));
      continue;
    }
    bool sel = i == cursor;
    // The member's own subscription takes precedence over a bigger one that covers the row.
    std::string mark = it.subscribed ? "[+]" : !it.via.empty() ? "[~]" : "[ ]";
    std::vector<seg> left{plain(sel ? ">" : " "), styled(mark, mark == "[~]" ? th.Dim : th.Accent), plain(" ")};
    bool q = quiet(dc, it.last);
    term::Style name = nameStyle(m, it, q, q ? th.Dim : th.Text);
    std::vector<seg> right;
    if (!it.unknown) right = cols.segs(std::to_string(it.threads), dc.ageNow(it.last), th);
    if (it.sponsored) {
      auto segs =
          zoneNameSegs(dc, it.slug, it.title, false, true, sel, width, name, segsWidth(left) + segsWidth(right));
      left.insert(left.end(), segs.begin(), segs.end());
    } else {
      left.push_back(styled(it.title, name));
    }
    out.push_back(row(width, sel, left, right, th.Selected));
  }
  return fillLines(std::move(out), height);
}

lines browse::detail(const drawCtx& dc, int width, int height) {
  const Model& m = dc.m;
  auto its = items(m);
  if (cursor < 0 || cursor >= static_cast<int>(its.size())) return fillLines({}, height);
  const Theme& th = modelTheme(m);
  const browseItem& it = its[static_cast<size_t>(cursor)];
  lines out = wrapStyled(it.title, width, th.Primary);
  auto add = [&](lines more) { out.insert(out.end(), more.begin(), more.end()); };
  // Subscription rows stop here, since items fills neither their district row nor their covering
  // subscription, which the lines below read.
  if (it.mine || it.head) {
    out.push_back(styledLine());
    add(wrapStyled("One of your subscriptions: enter opens its threads, S unsubscribes.", width, th.Dim));
    return fillLines(std::move(out), height);
  }
  if (it.isZone) {
    add(wrapStyled(plural(it.districtsN, "district", "districts") + " · " + plural(it.threads, "thread", "threads"),
                   width, th.Dim));
    add(wrapStyled("S subscribes to every district and nuvrel in it.", width, th.Dim));
  } else {
    const districtRow& d = it.district;
    if (!d.Blurb.empty()) {
      out.push_back(styledLine());
      add(wrapStyled(d.Blurb, width, th.Text));
    }
    out.push_back(styledLine());
    add(wrapStyled(plural(d.Threads, "thread", "threads"), width, th.Dim));
    if (d.PlaceScoped) add(wrapStyled("By place: enter picks a country, state or city", width, th.Dim));
    if (d.NuvrelCount > 0) {
      add(wrapStyled(plural(d.NuvrelCount, "nuvrel", "nuvrels") + " (enter shows them)", width, th.Dim));
    }
    if (!d.Steward.empty()) add(wrapStyled("Steward: " + d.Steward, width, th.Dim));
    std::string posting = d.PostPolicy == "sysop" ? "staff only" : d.PostPolicy;
    add(wrapStyled("Posting: " + posting + " · Agents: " + d.AgentPolicy, width, th.Dim));
  }
  // A time of 0 stands for no activity and must not reach the age calculation, which would report
  // a huge age.
  std::string when = it.last <= 0 ? "none yet" : agoText(dc.ageNow(it.last));
  add(wrapStyled("Last activity: " + when, width, th.Dim));
  std::string sub = it.subscribed ? "yes" : !it.via.empty() ? "through " + it.via : "no";
  add(wrapStyled("Subscribed: " + sub, width, th.Dim));
  if (!it.subscribed && !it.via.empty()) add(wrapStyled("You still see it through " + it.via + ".", width, th.Dim));
  out.push_back(styledLine());
  add(wrapStyled("Press enter to open, S to subscribe or unsubscribe. [+] is your own subscription, [~] means a "
                 "bigger one covers it.",
                 width, th.Dim));
  return fillLines(std::move(out), height);
}

term::Cmd goBrowse(Model& m) {
  // An empty zone makes this the top level.
  goTo(m, newBrowse("", ""));
  return cmdTaxonomy(m);
}

}  // namespace nuvrel::tui
