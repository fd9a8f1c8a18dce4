/*
 * Recolours the whole interface while the cursor moves through the theme list. Opening takes a
 * snapshot of the theme state; each move then writes the chosen name into that shared state and
 * applies it, so drawing code simply reads the live theme. Leaving with enter hands the name to
 * setTheme, and leaving with esc puts the snapshot back. In mono mode no theme is applied: the
 * list can be browsed, but there is no detail pane.
 */
#include <algorithm>

#include "term/key.hpp"
#include "term/messages.hpp"
#include "themes/themes.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"  // oneLine
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/themes/animscreen.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/theme_state.hpp"
#include "tui/themes/themes.hpp"
#include "tui/themes/themescreen.hpp"

namespace nuvrel::tui {

namespace {

// A name Describe knows takes its text and lightness from there; another name counts as a theme
// file, light when its background's luminance is above 0.5. A file that does not load or sets no
// background is still listed, as dark.
themeEntry entryFor(Model& m, const std::string& name) {
  if (auto d = themes::Describe(name)) return {name, d->desc, d->light};
  themeEntry e{name, "your theme file", false};
  auto loaded = themes::Load(name, m.d.ThemeDir);
  if (loaded && loaded->Spec && loaded->Spec->Background) e.light = Luminance(*loaded->Spec->Background) > 0.5;
  return e;
}

// Pads by display width to nine cells so that descriptions line up: "house" gets four blanks. A
// longer name stays whole and pushes its description to the right.
std::string padName(const std::string& name) {
  int w = widthOf(name);
  return w >= 9 ? name : name + blank(9 - w);
}

}  // namespace

// The snapshot has to be complete before the first move, because audition overwrites the session
// name in the same state. The cursor starts on the theme in use, or on row 0 when the list does
// not hold it.
std::shared_ptr<themesScreen> newThemesScreen(Model& m) {
  auto s = std::make_shared<themesScreen>();
  themeState& st = thm(m);
  s->mono = st.mono;
  s->origSession = st.session;
  s->origName = themeName(m);
  s->origTheme = modelTheme(m);
  s->origCur = st.cur;
  s->origRep = st.report;
  s->origWarn = st.warnings;
  s->origGen = st.gen;
  for (const std::string& n : themeList(m)) s->list.push_back(entryFor(m, n));
  auto at = std::ranges::find(s->list, s->origName, &themeEntry::name);
  s->pick.cursor = at == s->list.end() ? 0 : static_cast<int>(at - s->list.begin());
  return s;
}

void openThemes(Model& m) { m.overlay = newThemesScreen(m); }

// Returns false when the open overlay is not this one, or none is open; the text is then dropped.
bool themesLine(Model& m, std::string text) {
  auto* t = dynamic_cast<themesScreen*>(m.overlay.get());
  if (!t) return false;
  t->line = std::move(text);
  return true;
}

std::vector<std::string> themesScreen::hints() const {
  if (mono) return {"esc close", "↑↓ move", "a animations"};
  return {"enter keep", "esc put back", "↑↓ try", "a animations"};
}

term::Cmd themesScreen::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k) return {};
  const std::string key = k->String();
  // This is -1 for an empty list, which does no harm because move returns before it uses the
  // index.
  const int last = static_cast<int>(list.size()) - 1;
  if (key == "j" || key == "down") return move(m, pick.cursor + 1);
  if (key == "k" || key == "up") return move(m, pick.cursor - 1);
  if (key == "home") return move(m, 0);
  if (key == "G" || key == "end") return move(m, last);
  if (key == "enter") return keep(m);
  if (key == "q" || key == "esc") return revert(m);
  if (key == "a") return animations(m);
  pick.pageDetail(key);
  return {};
}

// The tried theme is kept only when the cursor has left the theme in use at opening. The new
// overlay is installed last, after keep, which closes this one itself.
term::Cmd themesScreen::animations(Model& m) {
  const auto self = closeOverlay(m, this);
  term::Cmd cmd;
  if (!mono && !list.empty() && list[static_cast<size_t>(pick.cursor)].name != origName) cmd = keep(m);
  auto anims = newAnimScreen(m);
  anims->fromThemes = true;
  m.overlay = std::move(anims);
  return cmd;
}

// A step past either end stays on the last valid row: with 12 themes, "down" on row 11 asks for 12
// and is clamped back to 11. An unchanged row returns early, so the theme is not applied again.
term::Cmd themesScreen::move(Model& m, int i) {
  if (list.empty()) return {};
  i = std::clamp(i, 0, static_cast<int>(list.size()) - 1);
  if (i == pick.cursor) return {};
  pick.cursor = i;
  return audition(m);
}

term::Cmd themesScreen::audition(Model& m) {
  if (mono || list.empty()) return {};
  // applyTheme is given only the model, so the choice must be in the session state before the
  // call.
  thm(m).session = list[static_cast<size_t>(pick.cursor)].name;
  line = applyTheme(m);
  return themeFollowCmds(m);
}

term::Cmd themesScreen::keep(Model& m) {
  // self is held to the end of the method because list and pick are still read after the overlay
  // has been closed.
  const auto self = closeOverlay(m, this);
  if (mono) {
    notice(m, std::string(kColourOff));
    return {};
  }
  if (list.empty()) return {};
  return setTheme(m, list[static_cast<size_t>(pick.cursor)].name);
}

term::Cmd themesScreen::revert(Model& m) {
  const auto self = closeOverlay(m, this);
  themeState& st = thm(m);
  // Both values must match to skip the restore: after several moves the session name can be the
  // old one again, so gen is compared too.
  if (mono || (st.session == origSession && st.gen == origGen)) return {};
  st.session = origSession;
  // Any other theme is rebuilt from the session name, which therefore has to be restored before
  // recolour runs.
  if (origName != "house") {
    recolour(m);
    return themeFollowCmds(m);
  }
  // The house theme is put back as it was, not built again.
  putTheme(m, origTheme, origCur, origRep, origWarn);
  return {};
}

// A click on another row tries that theme; a click on the row under the cursor keeps it, like
// enter.
term::Cmd themesScreen::click(Model& m, int x, int y, int, int) {
  auto i = pick.rowAt(x, y);
  if (!i || *i < 0 || *i >= static_cast<int>(list.size())) return {};
  if (*i == pick.cursor) return keep(m);
  return move(m, *i);
}

std::optional<tui::hoverArea> themesScreen::hoverArea(Model&, int x, int y, int, int) {
  auto i = pick.rowAt(x, y);
  if (!i || *i < 0 || *i >= static_cast<int>(list.size())) return std::nullopt;
  return tui::hoverArea{.y0 = y, .y1 = y + 1};
}

// Below 60 cells the marks are shortened and placed before the description, so a long description
// cannot push them out of the row.
styledLine themesScreen::entryLine(const Model& m, int i, int w) const {
  const Theme& th = modelTheme(m);
  if (w >= 60) return pickRow(w, i == pick.cursor, entrySegs(m, i), descAt, th.Selected);
  const themeEntry& e = list[static_cast<size_t>(i)];
  std::vector<seg> left{plain(i == pick.cursor ? "> " : "  "), styled(padName(e.name), th.Text)};
  if (e.name == origName) left.push_back(styled(" (in use)", th.Ok));
  if (e.light) left.push_back(styled(" (light)", th.Accent));
  left.push_back(plain(" "));
  left.push_back(styled(e.desc, th.Dim));
  return pickRow(w, i == pick.cursor, std::move(left), left.size() - 1, th.Selected);
}

// The description must stay the fourth piece, index 3, because entryLine passes descAt to pickRow.
// Further marks belong after it.
std::vector<seg> themesScreen::entrySegs(const Model& m, int i) const {
  const Theme& th = modelTheme(m);
  const themeEntry& e = list[static_cast<size_t>(i)];
  std::vector<seg> out{plain(i == pick.cursor ? "> " : "  "), styled(padName(e.name), th.Text), plain(" "),
                       styled(e.desc, th.Dim)};
  if (e.light) out.push_back(styled(" · for light terminals", th.Accent));
  if (e.name == origName) out.push_back(styled(" (in use)", th.Ok));
  return out;
}

lines themesScreen::detail(const drawCtx& dc, int w, bool stacked) const {
  const Model& m = dc.m;
  if (mono || list.empty()) return {};
  const Theme th = modelTheme(m);
  const themeEntry& e = list[static_cast<size_t>(pick.cursor)];
  lines out{textLine(w, oneLine(cleanTitle("Trying: " + e.name)), th.Primary)};
  auto add = [&out](lines more) { out.insert(out.end(), more.begin(), more.end()); };
  add(wrapStyled(oneLine(cleanTitle(e.desc)), w, th.Text));
  if (!line.empty()) add(wrapStyled(oneLine(cleanTitle(line)), w, th.Warning));
  const themeState& st = thm(m);
  // The house theme gets one fixed sentence instead of the contrast report. The test is on the
  // theme applied now, not on the name under the cursor.
  lines report = st.cur == "house" ? wrapStyled("The house colours, made for a dark background.", w, th.Dim)
                                   : contrastLines(st.report.Failed, st.report.Background, st.warnings, w, th);
  themePreview p;
  p.name = e.name;
  p.th = th;
  p.noArt = true;
  lines sampleRows = p.sample(dc, w);
  // Stacked, the report comes before the sample rows; otherwise the sample comes first.
  if (stacked) {
    add(std::move(report));
    out.emplace_back();
    add(std::move(sampleRows));
  } else {
    add(std::move(sampleRows));
    out.emplace_back();
    add(std::move(report));
  }
  return out;
}

lines themesScreen::view(const drawCtx& dc, int width, int height) const {
  const Model& m = dc.m;
  std::string intro = mono ? std::string(kColourOff)
                           : "Move to try a theme: everything is redrawn in it. enter keeps it for this session, esc "
                             "puts back " +
                                 cleanTitle(origName) + ".";
  auto listFn = [&](int w, int rows) {
    return pick.window(dc, static_cast<int>(list.size()), rows, [&](int i) { return entryLine(m, i, w); });
  };
  pickList::detailFunc detailFn;
  if (!mono) detailFn = [&](int w, bool stacked) { return detail(dc, w, stacked); };
  // The widest entry is measured over the whole list, not just the visible rows, so the wanted
  // width does not change while scrolling. The cursor mark does not affect it either, as "> " and
  // two blanks are equally wide.
  int want = 0;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) want = std::max(want, segsWidth(entrySegs(m, i)));
  return pick.layout(dc, width, height, intro, listFn, detailFn, want);
}

}  // namespace nuvrel::tui
