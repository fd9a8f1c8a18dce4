/*
 * Builds the help text from the key table and shows it as a scrolling overlay. newHelp fixes the
 * screen and its flags; helpSectionsFor picks the bindings that apply, and all() lays them out
 * with the legend, mouse paragraph and version line. view() pins the title, shows a window of the
 * rest and leaves scroll, limit and page size in the overlay's drawn state, which update() reads
 * when the next key arrives. Key lines are cached between drawings, while the parts that may
 * change are laid out each time.
 */
#include "tui/core/help.hpp"

#include <algorithm>
#include <memory>
#include <tuple>

#include "term/messages.hpp"
#include "term/width.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/clipboard.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

namespace {

// Whether a binding belongs under this group for this screen. Bindings with Where 0 are left to
// everywhere(), so none is listed in both sections. The back key is dropped when there is nothing
// to go back to, except in the reader, and the classic home screen lacks the tab and feed keys.
bool listed(const binding& b, const std::string& group, helpCtx ctx, bool hasBack, bool classic, bool answers) {
  if (b.Desc.empty() || b.Where == 0 || b.Group != group || !b.acts(ctx)) return false;
  if (b.Answers && !answers) return false;
  if (b.ID == keyBack && ctx != ctxReader && !hasBack) return false;
  return !(classic && ctx == ctxHome && (b.ID == keyTab || b.ID == keyFeed));
}

helpGroup everywhere(bool sysop, bool radio) {
  helpGroup g;
  for (const auto& k : gotoFor(sysop)) g.Items.push_back({"g " + k.Key, k.Desc});
  if (radio) {
    for (const auto& k : gotoKeys()) {
      if (k.Radio) g.Items.push_back({"g " + k.Key, k.Desc});
    }
  }
  for (const auto& b : bindings()) {
    if (!b.Desc.empty() && b.Where == 0) g.Items.push_back({labelOf(b), b.Desc});
  }
  return g;
}

void addItem(lines& out, const helpItem& it, int c, int w, const Theme& th) {
  auto line = [&](std::vector<seg> left) { out.push_back(row(w, false, left, {}, th.Selected)); };
  // Too narrow for two columns: with a label column of 14, anything below 30 cells puts the label
  // on its own line and the description beneath it, indented by 4.
  if (w < c + 16) {
    line({plain("  "), styled(it.Label, th.Accent)});
    for (auto& l : WrapLines(it.Desc, std::max(w - 4, 1))) line({plain("    " + l)});
    return;
  }
  // The 4 cells are the two blanks before the label and the two after it: width 60 with a label
  // column of 14 leaves 42 for the description.
  const auto desc = WrapLines(it.Desc, std::max(w - c - 4, 1));
  for (size_t i = 0; i < desc.size(); ++i) {
    seg label = i == 0 ? styled(Fit(it.Label, c), th.Accent) : plain(blank(c));
    line({plain("  "), label, plain("  " + desc[i])});
  }
}

void addSection(lines& out, const helpSection& s, int w, const Theme& th) {
  out.push_back(textLine(w, s.Title, th.Primary));
  int widest = 0;
  for (const auto& g : s.Groups) {
    for (const auto& it : g.Items) widest = std::max(widest, term::Width(it.Label));
  }
  // One label column serves all groups of the section, capped so that a single long label cannot
  // squeeze the descriptions: a widest label of 20 still gives 14.
  int c = std::min(widest, 14);
  for (const auto& g : s.Groups) {
    if (!g.Name.empty()) out.push_back(textLine(w, g.Name, th.Dim));
    for (const auto& it : g.Items) addItem(out, it, c, w, th);
  }
}

// Whether any go-to row with the flag is offered now.
bool anyOffered(Model& m, bool gotoKey::*flag) {
  return std::ranges::any_of(gotoKeys(), [&](const gotoKey& g) { return g.*flag && gotoOffered(m, g); });
}

// "Board server <version>" dimmed and fitted to the width; empty when the board sent no version.
styledLine versionLine(const Model& m, int width) {
  if (m.boardVersion.empty()) return {};
  return textLine(width, "Board server " + m.boardVersion, modelTheme(m).Dim);
}

std::string hereTitle(helpCtx ctx) { return "Keys on this screen: " + ctxString(ctx); }

// The static is built on first use, so a legend can be registered before or after other globals
// are set up.
helpLegendFn& legendFn() {
  static helpLegendFn fn;
  return fn;
}

}  // namespace

void registerHelpLegend(helpLegendFn fn) { legendFn() = std::move(fn); }

std::string mouseHelp(const Model& m) {
  if (!m.d.Config.UI.Mouse) return "The mouse is off. M, or the palette's mouse on, turns it on for this session.";
  return "Mouse: wheel scrolls; click selects, again opens; a link in the selected post opens its card (alt or "
         "option-click: from any post); hover lights up what clicks act on (ui.hover). To select text, hold " +
         selectModifier(m) +
         " while you drag. M, or the palette's mouse off, gives the mouse back for this session; ui.mouse=false turns "
         "it off for good.";
}

// Groups left empty are dropped with their heading. The screen's section must come first and the
// everywhere section second, since all() places the legend by that index.
std::vector<helpSection> helpSectionsFor(helpCtx ctx, bool hasBack, bool sysop, bool classic, bool radio, bool answers) {
  helpSection here{hereTitle(ctx), {}};
  for (const auto& group : helpGroups()) {
    helpGroup g{group, {}};
    for (const auto& b : bindings()) {
      if (listed(b, group, ctx, hasBack, classic, answers)) g.Items.push_back({labelOf(b), descFor(b, ctx)});
    }
    if (!g.Items.empty()) here.Groups.push_back(std::move(g));
  }
  return {std::move(here), helpSection{"Keys everywhere", {everywhere(sysop, radio)}}};
}

std::shared_ptr<helpOverlay> newHelp(Model& m) {
  auto h = std::make_shared<helpOverlay>();
  h->ctx = context(m);
  // A single screen on the stack has nothing behind it.
  h->hasBack = m.stack.size() > 1;
  h->sysop = anyOffered(m, &gotoKey::Sysop);
  h->classic = !m.panes;
  h->radio = anyOffered(m, &gotoKey::Radio);
  h->answers = answersOn(m);
  return h;
}

lines helpOverlay::all(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  // The key table never changes while the program runs: the same screen, rights, width, theme and
  // way of measuring give the same lines, so a help opened again takes them as laid out last time.
  // The theme is held so that a new one cannot take its address.
  struct laidOut {
    std::tuple<helpCtx, bool, bool, bool, bool, bool, int, const Theme*, term::WidthMode> key;
    std::shared_ptr<const Theme> theme;
    lines keys;
    size_t everywhere = 0;  // where the keys that work everywhere begin
  };
  // Holds one layout per thread; a different key replaces it. Anything new that changes the key
  // lines must join the key, or old lines would be shown.
  thread_local laidOut last;
  auto key = std::tuple(ctx, hasBack, sysop, classic, radio, answers, w, &th, dc.mode);
  if (last.keys.empty() || last.key != key) {
    lines keys;
    size_t everywhere = 0;
    auto sections = helpSectionsFor(ctx, hasBack, sysop, classic, radio, answers);
    for (size_t i = 0; i < sections.size(); ++i) {
      // The line count before the second section is added is the index where that section starts.
      if (i == 1) everywhere = keys.size();
      addSection(keys, sections[i], w, th);
    }
    if (sections.size() < 2) everywhere = keys.size();
    last = {key, m.d.Theme, std::move(keys), everywhere};
  }
  // The legend changes with the board's sponsors, so it is laid out each time, between the sections.
  const auto split = last.keys.begin() + static_cast<std::ptrdiff_t>(last.everywhere);
  lines out(last.keys.begin(), split);
  out.push_back(blankLine(w));
  if (legendFn()) {
    lines legend = legendFn()(dc, w);
    if (!legend.empty()) {
      add(out, legend);
      out.push_back(blankLine(w));
    }
  }
  out.insert(out.end(), split, last.keys.end());
  out.push_back(blankLine(w));
  // Kept out of the cached lines because the mouse switch can change while the program runs.
  add(out, wrapStyled(mouseHelp(m), w, th.Dim));
  out.push_back(blankLine(w));
  add(out, wrapStyled("The board's privacy notice: the palette's privacy command.", w, th.Dim));
  if (auto v = versionLine(m, w); !v.empty()) out.push_back(std::move(v));
  return out;
}

lines helpOverlay::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  if (h <= 0) return {};
  lines text = all(dc, w);
  auto& d = last.in(dc);
  // The title takes one row, and the rest is the page.
  d.page = h >= 2 ? h - 1 : 0;
  // With 50 lines and a height of 20 the page is 19 and the largest scroll 30, so the last row
  // shown is text[1 + 30 + 18], the final line.
  d.max = std::max(static_cast<int>(text.size()) - d.page - 1, 0);
  d.scroll = std::clamp(d.scroll, 0, d.max);
  lines out;
  std::string title = hereTitle(ctx);
  std::string mark = moreMark(d.scroll, d.max);
  // The scroll mark joins the title only when both fit with space between them; otherwise the
  // title line stands alone.
  if (!mark.empty() && term::Width(mark) + static_cast<int>(title.size()) + 2 < w) {
    const Theme& th = modelTheme(m);
    out.push_back(row(w, false, {styled(title, th.Primary)}, {styled(mark, th.Dim)}, th.Selected));
  } else {
    out.push_back(text[0]);
  }
  for (int i = 0; i < d.page && 1 + d.scroll + i < static_cast<int>(text.size()); ++i) {
    out.push_back(text[1 + d.scroll + i]);
  }
  // Pads a short text with empty lines, so the overlay fills exactly h rows.
  out.resize(static_cast<size_t>(h));
  return out;
}

term::Cmd helpOverlay::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k) return {};
  std::string n = keyName(*k);
  if ((n == "?" || n == "esc") && m.overlay.get() == this) {
    // This may drop the last reference to the overlay, so no member is touched after it.
    m.overlay.reset();
    return {};
  }
  lastDrawn& d = last.edit();
  // Limit and page come from the last drawing; before the first one they are 0 and the scroll
  // stays at 0. Other keys leave the scroll where it is, brought within the limit.
  d.scroll = scrollKeyed(n, d.scroll, d.max, d.page).value_or(std::clamp(d.scroll, 0, std::max(d.max, 0)));
  return {};
}

std::optional<int> scrollKeyed(std::string_view n, int scroll, int max, int page) {
  // Half a page, but at least one line: page 19 moves 9 lines, and page 0 or 1 moves 1.
  int step = std::max(page / 2, 1);
  if (n == "j" || n == "down") ++scroll;
  else if (n == "k" || n == "up") --scroll;
  else if (n == "pgdown" || n == "ctrl+d" || n == "space") scroll += step;
  else if (n == "pgup" || n == "ctrl+u") scroll -= step;
  else if (n == "home") scroll = 0;
  else if (n == "G" || n == "end") scroll = max;
  else return std::nullopt;
  // Raising max to 0 keeps the bounds in order, which std::clamp requires.
  return std::clamp(scroll, 0, std::max(max, 0));
}

}  // namespace nuvrel::tui
