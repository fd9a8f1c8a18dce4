// The frame from the model: the geometry, the full-screen notices, the header with its trail and
// status group, the banner, the Home strip, the body columns and the footer. The drawing itself
// lies in draw/; this file only gathers what each part shows.
#include "tui/core/view.hpp"

#include <algorithm>
#include <limits>
#include <string_view>
#include <tuple>
#include <utility>

#include "base/vecutil.hpp"
#include "client/records_messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/clock_kept.hpp"
#include "tui/core/crumbs.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/header_radio.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/live.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/press.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/body.hpp"
#include "tui/draw/frame.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

namespace {

int small(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, 0, std::numeric_limits<int>::max()));
}

uiThresholds thresholds(const Model& m) {
  const auto& ui = m.d.Config.UI;
  return {small(ui.CompactBelow), small(ui.WideFrom), small(ui.MinCols), small(ui.MinRows)};
}

bool homeOnTop(const Model& m) { return m.panes && &top(m) == m.homeScreen.get(); }

// The hover target the frame draws; hover tracking fills it in.
hoverT frameHover(const Model& m) { return hoverTarget(m); }

// The hints as the top of the stack gives them, read through the context they are drawn with.
std::vector<std::string> rawHints(const drawCtx& dc) {
  const Model& m = dc.m;
  if (m.welcome) {
    const auto& hints = featureFrame().cardHints;
    return hints ? hints(dc) : std::vector<std::string>{};
  }
  if (m.pendingG) {
    std::vector<gotoKey> g = gotoList(m);
    std::vector<std::string> out;
    for (size_t i = 0; i < g.size(); ++i) {
      if (i == 2) out.emplace_back("esc cancel");
      out.push_back(g[i].Hint);
    }
    if (g.size() < 3) out.emplace_back("esc cancel");
    return out;
  }
  if (m.overlay) return m.overlay->hints();
  if (docked(m)) return m.reader.ability()->dockForm()->hints();
  if (readerHasKeys(m)) return m.reader.ability()->hints(dc);
  return top(m).hints(dc);
}

// "? help" first; a list's keys for its own items next, after the navigation hints that they must
// not push out; "g go" and the other keys bound alike on every screen last.
hintRank rankHint(std::string_view hint, const std::vector<std::string>& items) {
  static const std::string help = hintText(keyHelp);
  static const std::vector<std::string> everywhere = [] {
    std::vector<std::string> out;
    for (const binding& b : bindings()) {
      if (b.Where == 0 && b.ID != keyHelp && !b.Hint.empty()) out.push_back(b.Hint);
    }
    return out;
  }();
  if (hint == help) return hintRank::help;
  if (!items.empty() && keepsNav(hint)) return hintRank::nav;
  if (std::ranges::find(items, hint) != items.end()) return hintRank::item;
  return std::ranges::find(everywhere, hint) != everywhere.end() ? hintRank::everywhere : hintRank::own;
}

// The top screen's keys for its own items, while the footer shows its hints.
std::vector<std::string> itemHintsShown(const drawCtx& dc) {
  const Model& m = dc.m;
  if (m.welcome || m.pendingG || m.overlay || docked(m) || readerHasKeys(m)) return {};
  auto* h = ability<itemHinter>(&top(m));
  return h != nullptr ? h->itemHints(dc) : std::vector<std::string>{};
}

// The cells the hints are placed in: an overlay's own, so that its keys stand under it.
int hintsWidth(const Model& m) {
  if (!m.overlay || m.welcome || m.pendingG) return m.w;
  return std::clamp(m.overlay->drawnWidth(m.w), std::min(m.w, 1), m.w);
}

// The footer's content laid out from dc, before the geometry: its line, or the rows its hints take,
// which only a form's or an overlay's hints make more than one of; the hints are asked then.
footerPlan planFooter(const drawCtx& dc) {
  const Model& m = dc.m;
  footerPlan p{.line = footerLine(dc)};
  if (p.line) {
    p.rows = static_cast<int>(footerLineRows(p.line->text, m.w, footerLineRoom(m.h)).size());
    return p;
  }
  // Where the keys go to a form or an overlay, "?" opens no help: its hints take a second row
  // rather than leave one out.
  if (m.welcome || m.pendingG || !(m.overlay || docked(m))) return p;
  p.hints = rawHints(dc);
  p.rows = footerRowsFor(true, m.h, false, *p.hints, hintsWidth(m));
  return p;
}

// The hints placed on the plan's rows; the screen's asked now, with the context the frame draws.
std::vector<hintSpan> placedHints(const drawCtx& dc, footerPlan& p) {
  const Model& m = dc.m;
  if (p.line) return {};
  if (!p.hints) p.hints = rawHints(dc);
  // The go-to letters keep the order help gives them.
  hintRanker rank;
  if (!m.pendingG || m.welcome) {
    rank = [items = itemHintsShown(dc)](std::string_view h) { return rankHint(h, items); };
  }
  return placeFooterHints(*p.hints, hintsWidth(m), p.rows, p.rows < 2 && paletteHintShown(m), rank);
}

using footerDrawn = viewMemo::footerDrawn;

lines footerOf(const Model& m, const drawCtx& c, footerPlan& plan, viewMemo::footerMemo& kept) {
  footerDrawn from{.w = m.w,
                   .rows = plan.rows,
                   .line = plan.line,
                   .spans = placedHints(c, plan),
                   .hover = frameHover(m),
                   .theme = m.d.Theme,
                   .profile = term::DefaultProfile(),
                   .mode = c.mode};
  if (from != kept.from) {
    kept.lines = footerLines(from.w, from.rows, from.line, from.spans, from.hover, c.th);
    kept.from = std::move(from);
  }
  return kept.lines;
}

headerInput headerInputOf(const Model& m, const drawCtx& c) {
  const Theme& th = c.th;
  headerInput in;
  in.w = m.w;
  in.theme = &th;
  in.hover = frameHover(m);
  in.note = m.headerNote;
  if (const auto& t = featureFrame().tempHeader) in.tempHeader = t(c);
  in.boardName = m.boardName;
  in.mastRows = m.geo.mastRows;
  in.crumbs = crumbs(c);
  in.suffix = headerSuffix(c);
  in.liveLabel = liveLabel(m);
  if (const auto& r = featureFrame().railShown) in.railShown = r(c);
  if (const auto& n = featureFrame().noticeUnseen) in.noticeUnseen = n(c);
  // Where the rail shows the counters the header does not: its replies mark would read the clock
  // for nothing, and the header be built again with it.
  if (m.unread && !in.railShown) {
    in.mailUnread = m.unread->DMUnread;
    if (int64_t n = m.unread->RepliesUnread; n > 0 && featureFrame().replies) {
      in.replies = featureFrame().replies(c, "replies " + std::to_string(n), hoverIs(in.hover, hoverKind::replies));
    }
  }
  in.handle = cleanHandle(m.d.Handle);
  const headerRadioParts& radio = headerRadio();
  in.radioPlaying = radio.playing && radio.playing(c);
  if (in.radioPlaying && radio.segs) in.radioSegs = [&c, &radio](int room, bool hovered) { return radio.segs(c, room, hovered); };
  return in;
}

// The list column, the Home strip first when it is drawn inside it, with the hovered row or the
// screen's button in the hover look.
lines listColumn(const Model& m, const drawCtx& c, const hoverT& hv) {
  const Theme& th = c.th;
  const geometry& g = c.geo();
  int h = std::max(0, g.bodyH);
  const screen& s = top(m);
  lines out;
  auto* home = ability<homeFramer>(&s);
  bool strip = g.stripInList && home;
  if (strip) out.push_back(home->strip(c));
  vecutil::Append(out, s.view(c, g.listW, strip ? h - 1 : h));
  if (hv.kind == hoverKind::listRow) {
    auto* lister = ability<itemLister>(&s);
    if (auto rec = lister ? lister->listItems(c, g.listW, h) : std::nullopt) {
      return hoverListLines(std::move(out), *rec, hv.i, th);
    }
  }
  if (hv.kind == hoverKind::button && !hv.inDock) return hoverAreaLines(std::move(out), 0, 0, hv, th);
  return out;
}

// The rail's lines with the hovered one restyled: only the words of the rows that act on them.
lines railColumn(const drawCtx& c, const hoverT& hv) {
  const Theme& th = c.th;
  const geometry& g = c.geo();
  infoRail rail = featureFrame().rail(c, g.railW, std::max(0, g.bodyH));
  auto i = static_cast<size_t>(hv.i);
  if (hv.kind == hoverKind::railRow && hv.i >= 0 && i < rail.lines.size() && i < rail.codes.size()) {
    bool words = rail.codes[i] == infoProfile || rail.codes[i] == infoNewThread;
    rail.lines[i] = hoverRailLine(rail.lines[i], words, th);
  }
  return std::move(rail.lines);
}

lines readerColumn(const Model& m, const drawCtx& c, const hoverT& hv) {
  const geometry& g = c.geo();
  if (const readerPane* r = m.reader.ability()) {
    return r->hoverLines(c, r->view(c, g.readerW, std::max(0, g.bodyH), m.focus == paneReader), hv, g.readerW);
  }
  return top(m).detail(c, g.readerW, std::max(0, g.bodyH));
}

using rowsBelow = viewMemo::rowsBelow;
using part = rowsBelow::part;

// Builds the parts of the rows under the band. Given the parts a view kept (a frame only the clock
// moved since), it builds again only those whose look the clock may have moved and leaves the others
// in place; else it builds every part. What each part built read of the clocks comes back from its
// build: the clock's frame from which it may read otherwise is the part's own, the wall-clock
// moment counts for the rows as a whole.
class belowBuild {
 public:
  belowBuild(const drawCtx& c, const rowsBelow* kept) : c_(c), again_(kept != nullptr) {
    if (kept != nullptr) {
      dues_ = kept->dues;
    } else {
      dues_.fill(std::numeric_limits<int64_t>::max());  // a part not built is never due
    }
  }
  bool due(part p) const { return !again_ || dues_[p] <= c_.animFrame(); }
  // Part p built into slot when due; whether the slot now reads otherwise than the kept part.
  template <class T, class F>
  bool build(part p, T& slot, F&& make) {
    if (!due(p)) return false;
    clockReading reading(c_.reads());
    T was = std::exchange(slot, std::forward<F>(make)());
    const clockDues read = reading.end();
    dues_[p] = read.frame;
    wall_ = std::min(wall_, read.wall);
    const bool changed = !again_ || slot != was;
    changed_ = changed_ || changed;
    return changed;
  }
  // Parts made one from another: when one is due, all are.
  void together(std::initializer_list<part> ps) {
    if (!again_ || !std::ranges::any_of(ps, [&](part p) { return due(p); })) return;
    for (part p : ps) dues_[p] = std::min(dues_[p], c_.animFrame());
  }
  bool changed() const { return changed_; }
  // Whether it builds again on the parts a view kept.
  bool again() const { return again_; }
  const std::array<int64_t, part::count>& dues() const { return dues_; }
  // The soonest a text the parts built show from the wall clock may read otherwise.
  Time wallDue() const { return wall_; }

 private:
  const drawCtx& c_;
  bool again_;
  bool changed_ = false;
  std::array<int64_t, part::count> dues_{};
  Time wall_ = Time::max();
};

// The body's columns into cols, joined into f's body when any reads otherwise.
void bodyOf(const Model& m, viewMemo& memo, const drawCtx& c, belowBuild& b, bodyParts& cols, frameParts& f) {
  const Theme& th = c.th;
  const geometry& g = c.geo();
  int h = std::max(0, g.bodyH);
  hoverT hv = frameHover(m);
  const featureParts& parts = featureFrame();
  const bool card = m.welcome && parts.card;
  // The slide is made of the list and the reader, and the card lies over every column.
  if (card || g.sliding) {
    b.together({part::overlay, part::tree, part::list, part::reader, part::slide, part::rail, part::card});
  }
  bool changed = false, railChanged = false;
  if (m.overlay) {
    changed = b.build(part::overlay, cols.overlay, [&] {
      return std::optional(hoverAreaLines(fillLines(m.overlay->view(c, m.w, h), h), 0, 0, hv, th));
    });
  } else {
    if (g.listW > 0) changed |= b.build(part::list, cols.list, [&] { return listColumn(m, c, hv); });
    if (g.readerW > 0) changed |= b.build(part::reader, cols.reader, [&] { return readerColumn(m, c, hv); });
    auto* home = ability<homeFramer>(&top(m));
    if (g.homeWide && home) changed |= b.build(part::tree, cols.tree, [&] { return home->treeBlock(c, g.treeW); });
    if (const auto& s = parts.slideBlocks; g.sliding && s) {
      changed |= b.build(part::slide, cols.slide, [&] { return std::optional(s(c, cols.list, cols.reader)); });
    }
    if (g.railW > 0 && parts.rail) railChanged = b.build(part::rail, cols.rail, [&] { return railColumn(c, hv); });
  }
  // The join kept is the last view's, which a build outside a view (frameText) leaves alone.
  joinMemo* join = m.overlay || c.run() == 0 ? nullptr : &memo.bodyJoin;
  if (card) {
    if (!b.due(part::card)) return;
    lines joined = bodyLines(m.w, g, cols, th, join);
    b.build(part::card, f.body, [&] { return parts.card(c, std::move(joined), hv); });
    f.bodyPanes.clear();  // the card lies across the columns
    return;
  }
  if (!changed && !railChanged) return;
  // Only the rail moved (its replies mark): the rows it changed are joined again, the others kept.
  if (b.again() && !changed && join != nullptr && railLinesAgain(f.body, g, cols, *join)) return;
  f.body = bodyLines(m.w, g, cols, th, join, &f.bodyPanes);
}

// Frame rows, from the top.
int headerRow(const Model& m) { return m.geo.bandRows + m.geo.mastRows; }

// The answer stands at the end of the question's last row.
std::optional<term::Cmd> clickPrompt(Model& m, const footerLineT& line, int rows, int x) {
  int w = answerRowWidth(line.text, m.w, rows);
  if (w == 0) return term::Cmd{};
  if (x == w - 3) return press(m, "y");
  if (x == w - 1) return press(m, "n");
  return term::Cmd{};
}

term::Cmd clickFooter(Model& m, int x, int row) {
  for (const auto& s : footerHints(m)) {
    if (s.y != row || x < s.x || x >= s.x + s.w) continue;
    if (auto name = hintKey(s.text)) return press(m, *name);
    return {};
  }
  return {};
}

term::Cmd clickHeader(Model& m, int x) {
  if (m.pendingG || onboarding(m)) return {};
  for (const auto& p : headerLayout(m).parts) {
    if (x < p.x || x >= p.x + p.w) continue;
    switch (p.kind) {
      case hdrKind::home: return backTo(m, atHome);
      case hdrKind::crumb: {
        std::vector<crumb> cs = crumbs(drawCtx(m));
        if (p.i < 0 || p.i >= static_cast<int>(cs.size())) return {};
        return clickCrumb(m, cs[static_cast<size_t>(p.i)]);
      }
      case hdrKind::replies: return runGoto(m, "p");
      case hdrKind::mail: return runGoto(m, "m");
      case hdrKind::notice: return runGoto(m, "n");
      case hdrKind::handle: return runGoto(m, "y");
      case hdrKind::radio: return headerRadio().click ? headerRadio().click(m) : term::Cmd{};
    }
  }
  return {};
}

}  // namespace

headerRadioParts& headerRadio() {
  static headerRadioParts parts;
  return parts;
}

featureParts& featureFrame() {
  static featureParts parts;
  return parts;
}

int railCodeAt(const Model& m, int row) {
  const auto& rail = featureFrame().rail;
  if (!rail || row < 0) return infoNone;
  infoRail r = rail(drawCtx(m), m.geo.railW, m.geo.bodyH);
  auto i = static_cast<size_t>(row);
  return i < r.codes.size() ? r.codes[i] : infoNone;
}

bool docked(const Model& m) { return m.reader && m.reader.ability()->dockForm(); }

namespace {

// The banner and whether it is a warning.
std::pair<std::string, bool> bannerOf(const drawCtx& c) {
  const featureParts& f = featureFrame();
  if (f.warnBanner) {
    if (std::string w = f.warnBanner(c); !w.empty()) return {std::move(w), true};
  }
  return {f.banner ? f.banner(c) : std::string(), false};
}

}  // namespace

std::string bannerLine(const Model& m) { return bannerOf(drawCtx(m)).first; }

const Theme& modelTheme(const Model& m) {
  if (m.d.Theme) return *m.d.Theme;
  static const Theme fallback = New("");
  return fallback;
}

int bannerRows(const Model& m) { return bannerLine(m).empty() ? 0 : 1; }

namespace {

// The geometry of a frame whose banner and footer take those rows, from a context made for it.
geometry geometryWith(const drawCtx& c, int bannerRows, int footerRows) {
  const Model& m = c.m;
  geoInput in;
  in.w = m.w;
  in.h = m.h;
  in.ui = thresholds(m);
  in.footerRows = footerRows;
  in.bannerRows = bannerRows;
  in.readerOpen = static_cast<bool>(m.reader);
  in.readerFocused = m.focus == paneReader;
  in.homeOnTop = homeOnTop(m);
  in.overlayOpen = static_cast<bool>(m.overlay);
  in.splashOrSaver = m.splash || m.saver;
  if (const auto& rows = featureFrame().chromeRows) {
    in.chromeRows = [&c, &rows](const geometry& g) { return rows(c, g); };
  }
  if (const auto& s = featureFrame().slideGeometry; s && m.slide) {
    in.slide = [&c, &s](geometry& g, int avail) { s(c, g, avail); };
  }
  return computeGeometry(in);
}

}  // namespace

framePlan planFrame(const Model& m) {
  framePlan p;
  const drawCtx pre(m);
  {
    clockReading reading(pre.reads());
    p.banner = bannerOf(pre);
    p.bannerRead = reading.end();
  }
  p.footer = planFooter(pre);
  p.geo = geometryWith(pre, p.banner.first.empty() ? 0 : 1, p.footer.rows);
  return p;
}

geometry computeGeometry(const Model& m) { return planFrame(m).geo; }

bodyLayout layoutBody(const Model& m) {
  geometry g = computeGeometry(m);
  return {g.tier == Tier::TooSmall, g.listW, g.readerW, g.bodyH};
}

namespace {

// What a view gives the frame and takes from it: the rows under the band the last view kept, which
// this view's replace with the moment until which they hold; where its panes lie and the rows it
// kept from the last view.
struct frameOut {
  uint64_t id = 0;  // the view's number
  bool full = false;  // a notice over the whole screen took it
  rowsBelow& below;  // none (view 0) without a header row under the band
  std::vector<term::Pane> panes;
  uint64_t keptOf = 0;
  std::vector<uint8_t> kept;
};

// The parts of the last view's rows under the band and the masthead stand for this frame's where the
// clock has not moved them: nothing but the animation clock moved since, and no text they show from
// the wall clock is due.
bool belowHolds(const Model& m, const rowsBelow& b) {
  return b.view != 0 && m.onlyClock && b.w == m.w && b.h == m.h && b.geo == m.geo && now(m.d) < b.due;
}

// Per row of an h-row screen: 1 where the rows from top down (each after its "\n") read as before.
std::vector<uint8_t> keptRows(std::string_view before, std::string_view after, int top, int h) {
  std::vector<uint8_t> kept(static_cast<size_t>(std::max(0, h)), 0);
  for (int y = top; y < h && !before.empty() && !after.empty(); ++y) {
    const size_t b = before.find('\n', 1), a = after.find('\n', 1);
    kept[static_cast<size_t>(y)] = before.substr(0, b) == after.substr(0, a) ? 1 : 0;
    before.remove_prefix(std::min(b, before.size()));
    after.remove_prefix(std::min(a, after.size()));
  }
  return kept;
}

// The frame's text, laid out as planned (the model's geometry is the plan's); what the view gives
// and takes goes through out, which a build outside a view (frameText) does not give.
std::string frameOf(const Model& m, viewMemo& memo, framePlan& plan, frameOut* out) {
  rowsBelow was;
  if (out != nullptr) {
    was = std::exchange(out->below, {});
    memo.wall = Time::max();
  }
  if (m.w <= 0 || m.h <= 0) return "";
  const bool again = out != nullptr && belowHolds(m, was);
  clockDues reads;
  const drawCtx c(m, {.run = out == nullptr ? 0 : again ? was.run : out->id, .reads = reads, .memo = memo});
  frameParts f = again ? std::move(was.frame) : frameParts{};
  bodyParts cols = again ? std::move(was.body) : bodyParts{};
  const Theme& th = c.th;
  f.w = m.w;
  f.h = m.h;
  f.theme = &th;
  f.ui = thresholds(m);
  f.geo = m.geo;
  const featureParts& parts = featureFrame();
  if (parts.overAll) {
    if ((f.tooOld = parts.overAll(c, th))) {
      if (out != nullptr) out->full = true;
      return Frame(f);
    }
  }
  if (m.geo.tier == Tier::TooSmall) return Frame(f);
  if (m.saver) {
    if (parts.saver) f.saver = parts.saver(c, m.w, m.h);
    return Frame(f);
  }
  if (m.splash) {
    if (parts.splash) f.splash = parts.splash(c, m.w, m.h);
    return Frame(f);
  }
  if (m.geo.bandRows > 0 && parts.band) f.band = {parts.band(c)};
  if (m.geo.mastRows > 0 && parts.masthead) f.masthead = parts.masthead(c);
  belowBuild b(c, again ? &was : nullptr);
  b.build(part::header, f.header, [&] { return header(headerInputOf(m, c)); });
  std::pair shown{std::move(f.banner), f.bannerAccent};
  b.build(part::banner, shown, [&] {
    c.readsUntil(plan.bannerRead);
    auto [text, warn] = std::move(plan.banner);
    const bool accent = !text.empty() && !warn;
    return std::pair{std::move(text), accent};
  });
  std::tie(f.banner, f.bannerAccent) = std::move(shown);
  if (m.geo.stripRows > 0) {
    if (auto* home = ability<homeFramer>(&top(m))) b.build(part::strip, f.strip, [&] { return home->strip(c); });
  }
  bodyOf(m, memo, c, b, cols, f);
  b.build(part::footer, f.footer, [&] { return footerOf(m, c, plan.footer, memo.footer); });
  if (out == nullptr) return Frame(f);
  out->panes = again ? std::move(was.panes) : framePanes(f);
  const int top = m.geo.bandRows + m.geo.mastRows;
  std::string text, below;
  if (again && !b.changed()) {
    text = chromeText(f) + was.text;
    below = std::move(was.text);
    out->kept.assign(static_cast<size_t>(m.h), 1);
    std::fill_n(out->kept.begin(), std::clamp(top, 0, m.h), 0);
  } else {
    size_t at = 0;
    text = Frame(f, &at);
    below = text.substr(std::min(at, text.size()));
    if (again) out->kept = keptRows(was.text, below, top, m.h);
  }
  if (again) out->keptOf = was.view;
  const Time wall = again ? std::min(was.wall, b.wallDue()) : b.wallDue();
  memo.wall = wall;
  if (top > 0 && !below.empty()) {
    // Built again at least once a minute, whatever they read.
    const Time due = again ? std::min(was.due, wall) : std::min(wall, now(m.d) + std::chrono::minutes(1));
    out->below = {out->id,      c.run(),         top,     m.w, m.h, m.geo, due, wall, std::move(below), out->panes,
                  std::move(f), std::move(cols), b.dues()};
  }
  return text;
}

}  // namespace

std::string frameText(Model& m) {
  framePlan plan = planFrame(m);
  m.geo = plan.geo;
  return frameOf(m, frameMemo(m), plan, nullptr);
}

term::View frame(const Model& m, viewMemo& memo, framePlan plan) {
  const auto& ui = m.d.Config.UI;
  frameOut out{.id = ++memo.views, .below = memo.below};
  std::string text = frameOf(m, memo, plan, &out);
  viewSettings s{.mouse = ui.Mouse && !out.full,
                 .hover = ui.Hover,
                 .pauseOnBlur = ui.PauseOnBlur && !out.full,
                 .blackBackground = ui.Background == "black"};
  term::View v = viewFor(std::move(text), s);
  v.panes = std::move(out.panes);
  v.id = out.id;
  v.keptOf = out.keptOf;
  v.kept = std::move(out.kept);
  return v;
}

headerLayoutT headerLayout(const Model& m) { return headerLayout(headerInputOf(m, drawCtx(m))); }

std::string headerSuffix(const drawCtx& dc) {
  const Model& m = dc.m;
  if (m.overlay || readerHasKeys(m)) return {};
  auto* h = ability<headerSuffixer>(&top(m));
  return h ? h->headerSuffix(dc) : std::string();
}

int footerRows(const Model& m) { return planFooter(drawCtx(m)).rows; }

std::optional<footerLineT> footerLine(const drawCtx& dc) {
  const Model& m = dc.m;
  const Theme& th = dc.th;
  if (m.quitAsk) return footerLineT{"Quit? y/n", th.Warning};
  if (m.status.kind == statusError) return footerLineT{m.status.text, th.Error};
  if (m.status.kind == statusNotice) return footerLineT{m.status.text, th.Warning};
  if (m.focus == paneList && !m.overlay && !m.pendingG) {
    if (std::string p = topPrompt(dc); !p.empty()) return footerLineT{std::move(p), th.Warning};
  }
  if (m.reader) {
    if (std::string q = m.reader.ability()->question(dc); !q.empty()) return footerLineT{std::move(q), th.Warning};
  }
  return std::nullopt;
}

std::optional<footerLineT> footerLine(const Model& m) { return footerLine(drawCtx(m)); }

std::vector<hintSpan> footerHints(const Model& m) {
  const drawCtx dc(m);
  footerPlan p = planFooter(dc);
  return placedHints(dc, p);
}

bool paletteHintShown(const Model& m) {
  return !m.geo.multi && !m.overlay && !m.pendingG && !m.welcome && !textFocus(m) && !docked(m) &&
         !top(m).capturing();
}

std::string topPrompt(const drawCtx& dc) {
  auto* p = ability<prompter>(&top(dc.m));
  return p != nullptr ? p->prompt(dc) : std::string();
}

std::optional<term::Cmd> frameClick(Model& m, int x, int y) {
  if (m.w <= 0 || m.h <= 0 || x < 0 || y < 0 || x >= m.w || y >= m.h) return term::Cmd{};
  auto line = footerLine(m);
  bool prompt = line && line->text.size() > 3 && line->text.ends_with(" y/n");
  bool hadStatus = m.status.kind != statusNone;
  m.headerNote.clear();
  // The footer's rows as drawn, before the click clears the notice that may take some of them.
  const int rows = footerRows(m), footerTop = m.h - rows;
  bool onLast = y == m.h - 1;
  if (!(onLast && prompt)) m.status = {};
  if (prompt) return onLast ? clickPrompt(m, *line, rows, x) : term::Cmd{};
  if (y >= footerTop) return hadStatus ? term::Cmd{} : clickFooter(m, x, y - footerTop);
  int hy = headerRow(m);
  if (y < hy) return m.pendingG || onboarding(m) ? term::Cmd{} : backTo(m, atHome);
  if (y == hy) return clickHeader(m, x);
  if (auto [banner, warn] = bannerOf(drawCtx(m)); !banner.empty() && y == hy + 1) {
    // A click acts on the update or review notice it shows, never on a suspension or ban.
    const auto& click = featureFrame().bannerClick;
    return click && !warn ? click(m) : term::Cmd{};
  }
  return std::nullopt;
}

}  // namespace nuvrel::tui
