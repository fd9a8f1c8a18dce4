/*
 * Lays out the Home strip as a list of items with columns and widths, then draws it, finds clicks
 * on it and finds hovers over it from that same list. barParts is the entry point: it sets room
 * aside for "[ Browse ]" when it can and leaves the rest to optionParts, which picks the widest
 * set of labels that fits and adds the open node's label. strip, clickStrip and hoverStrip each
 * call barParts with barAvail, so what is drawn and what reacts to the mouse agree only while all
 * three pass the same width. The selected item comes from homePanes, and a click changes its focus
 * and option before loading the feed.
 */
#include "tui/home/strip.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "term/key.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/press.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/crumbs.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/hover.hpp"
#include "tui/draw/line.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// The position in the array is the option number stored in homePanes::opt, so both arrays have to
// keep the same order.
constexpr std::array<std::string_view, 4> kLong = {"Subscribed", "Hot", "Social", "Mix"};
constexpr std::array<std::string_view, 4> kShort = {"Subs", "Hot", "Social", "Mix"};
constexpr std::string_view kBrowse = "[ Browse ]";

struct form {
  const std::array<std::string_view, 4>* labels;
  int gap;
};

// The four options of a form from column 2, and the run's width: the items and three gaps.
std::vector<stripItem> run(const form& f, int sel, int& n) {
  std::vector<stripItem> out;
  int x = 2;
  // n is the width of the run alone, without the two leading columns. With the long names, a gap
  // of 2 and option 1 selected, the items start at 2, 14, 21 and 29 and n is 30, so the run ends
  // at column 32. When the node is selected no option gets brackets.
  n = 3 * f.gap;
  for (int i = 0; i < 4; ++i) {
    std::string text((*f.labels)[static_cast<size_t>(i)]);
    if (i == sel) text = "[" + text + "]";
    int w = widthOf(text);
    out.push_back({.opt = i, .x = x, .w = w, .text = std::move(text)});
    x += w + f.gap;
    n += w;
  }
  return out;
}

std::string joinTrail(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) out += (out.empty() ? "" : std::string(kCrumbSep)) + t;
  return out;
}

// " · " and the node list's listing filter, or "".
std::string nodeFilter(const homePanes& hp) {
  std::string l = hp.node ? listingOf(*hp.node).label() : std::string();
  return l.empty() ? l : " · " + l;
}

}  // namespace

int barSelected(const homePanes& hp) { return hp.nodeShown() ? stripNode : hp.opt; }

int barAvail(const Model& m) { return m.geo.stripInList ? m.geo.listW : m.w; }

std::string nodeLabel(const Model& m, const homePanes& hp) { return joinTrail(nodeCrumbs(m, hp)) + nodeFilter(hp); }

std::string nodeLabelIn(const Model& m, const homePanes& hp, int room) {
  // A cut filter keeps a few of its own letters after " · ", or the names keep the room.
  constexpr int filterCutLeast = 8;
  std::vector<std::string> names = nodeCrumbs(m, hp);
  std::string filter = nodeFilter(hp);
  std::string whole = "[" + joinTrail(names) + filter + "]";
  if (widthOf(whole) <= room) return whole;
  // Two cells are kept for the brackets, and the filter's width is taken off before the names are
  // fitted, so the names are what shrinks first.
  const int inner = room - 2;
  if (fittedCrumbs fc = fitCrumbs(names, inner - widthOf(filter)); !fc.texts.empty()) {
    return "[" + std::string(fc.dropped > 0 ? kCrumbLead : "") + joinTrail(fc.texts) + filter + "]";
  }
  // The header's crumbs name the places; here the filter then stands alone after "…".
  if (!filter.empty() && inner - 1 - widthOf(" · ") >= filterCutLeast) return "[…" + Trim(filter, inner - 1) + "]";
  return Trim(whole, room);
}

std::vector<stripItem> optionParts(const Model& m, const homePanes& hp, int width) {
  const form forms[] = {{&kLong, 2}, {&kLong, 1}, {&kShort, 1}};
  int sel = barSelected(hp);
  bool hasLabel = sel == stripNode;
  int labelW = hasLabel ? widthOf(nodeLabel(m, hp)) + 2 : 0;
  // The cells left for the node label after the two leading columns, the run and one more gap. At
  // width 60 with the long names, a gap of 2 and the node selected, n is 28 and 28 cells remain,
  // from column 32 to the edge.
  auto room = [&](const form& f, int n) { return width - n - f.gap - 2; };
  const form* chosen = nullptr;
  for (const form& f : forms) {
    int n = 0;
    run(f, sel, n);
    if (hasLabel ? room(f, n) >= labelW : n <= width - 2) {
      chosen = &f;
      break;
    }
  }
  // No form holds the whole label, so the roomiest one that leaves it 10 cells, or its full width
  // if that is less, is taken and the label is cut.
  if (chosen == nullptr && hasLabel) {
    for (const form& f : forms) {
      int n = 0;
      run(f, sel, n);
      if (room(f, n) >= std::min(labelW, 10)) {
        chosen = &f;
        break;
      }
    }
  }
  if (chosen == nullptr) chosen = &forms[2];
  int n = 0;
  std::vector<stripItem> items = run(*chosen, sel, n);
  // Under 6 cells the label is left out altogether and the options stand alone.
  if (hasLabel && room(*chosen, n) >= 6) {
    std::string cut = nodeLabelIn(m, hp, std::max(room(*chosen, n), 1));
    items.push_back({.opt = stripNode, .x = n + chosen->gap + 2, .w = widthOf(cut), .text = cut});
  }
  std::vector<stripItem> out;
  for (auto& it : items) {
    // Even the tightest form can be wider than the strip: an item starting past the edge ends the
    // list, and one crossing it is trimmed.
    if (it.x >= width) break;
    if (it.x + it.w > width) {
      it.text = Trim(it.text, width - it.x);
      it.w = widthOf(it.text);
    }
    out.push_back(std::move(it));
  }
  return out;
}

std::vector<stripItem> barParts(const Model& m, const homePanes& hp, int width) {
  if (m.geo.stripInList) return optionParts(m, hp, width);
  int sel = barSelected(hp);
  // Each sum is the column where the run would end with gaps of 1, counting the two brackets of a
  // selected option.
  int longSum = 1, shortSum = 1;
  for (int i = 0; i < 4; ++i) {
    int extra = i == sel ? 2 : 0;
    longSum += widthOf(kLong[static_cast<size_t>(i)]) + 1 + extra;
    shortSum += widthOf(kShort[static_cast<size_t>(i)]) + 1 + extra;
  }
  int d = width - widthOf(kBrowse);
  // One blank before "[ Browse ]" instead of two when that just saves the long names. At width 40
  // with option 0 selected, d is 30 and longSum 29, so the options get 29 columns and fit; with 28
  // they would fall back to the short names.
  int s = longSum == d - 1 ? 1 : 2;
  if (shortSum > d - s) return optionParts(m, hp, width);
  auto out = optionParts(m, hp, d - s);
  out.push_back({.opt = stripBrowse, .x = d, .w = widthOf(kBrowse), .text = std::string(kBrowse)});
  return out;
}

void finishFilter(Model& m, homePanes& hp) {
  screen* l = hp.pane();
  // An enter key is sent to the pane just as if it had been typed; the command that comes back is
  // dropped.
  if (l != nullptr && l->capturing()) l->typed(m, term::KeyPressMsg{keyFor("enter")});
}

styledLine homePanes::strip(const drawCtx& dc) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  int width = barAvail(m);
  int sel = barSelected(*this);
  bool focused = focus(dc) == 1 && onBar;
  hoverT hv = hoverTarget(m);
  std::vector<seg> segs;
  int at = 0;
  for (const auto& it : barParts(m, *this, width)) {
    if (it.x > at) segs.push_back(plain(blank(it.x - at)));
    term::Style st = it.opt == stripBrowse ? th.Primary : th.Dim;
    if (it.opt == sel) st = focused ? th.Selected : th.Accent;
    // Hover is tested last, so it wins over the selected style.
    if (hv.kind == hoverKind::stripOpt && hv.i == it.opt) st = hoverStyle(th);
    segs.push_back(styled(it.text, st));
    at = it.x + it.w;
  }
  return row(width, false, segs, {}, th.Selected);
}

term::Cmd homePanes::clickStrip(Model& m, int column) {
  for (const auto& it : barParts(m, *this, barAvail(m))) {
    if (column < it.x || column >= it.x + it.w) continue;
    // This has to come before chooseOpt, while the pane with the open filter is still the one
    // shown.
    finishFilter(m, *this);
    if (it.opt == stripBrowse) return goBrowse(m);
    // A click on the node's label keeps the node open and only moves the focus to the bar.
    if (it.opt != stripNode) chooseOpt(m, it.opt);
    foc = 1;
    onBar = true;
    m.focus = paneList;
    return loadFeed(m);
  }
  return {};
}

hoverT homePanes::hoverStrip(Model& m, int column) const {
  for (const auto& it : barParts(m, *this, barAvail(m))) {
    if (column >= it.x && column < it.x + it.w) return hoverT{.kind = hoverKind::stripOpt, .i = it.opt};
  }
  return {};
}

}  // namespace nuvrel::tui
