/*
 * A picker that tries header animations live: moving the cursor writes that row's name into the
 * Model's session choice, which the header then draws. The choice in force is saved when the
 * screen is made, before a move can overwrite it, so that leaving with esc can put it back. Enter,
 * or a click on the row under the cursor, confirms through setAnimation. The view pairs the list
 * of rows with a detail pane about the row being tried.
 */
#include "tui/themes/animscreen.hpp"

#include <algorithm>

#include "term/messages.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"  // oneLine
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/themes/headeranim.hpp"
#include "tui/themes/themescreen.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view kThemeDesc = "follow the theme's default again";
constexpr std::string_view kCycleDesc = "every animation in turn, changing every 20 seconds";

animState& animOf(Model& m) {
  if (!m.anim) m.anim = Box<animState>::make();
  return *m.anim;
}

// The names theme and cycle are answered before the lookup, because they are choices of this
// screen and not animations with a description of their own.
std::string rowDesc(const std::string& name) {
  if (name == "theme") return std::string(kThemeDesc);
  if (name == "cycle") return std::string(kCycleDesc);
  return animByName(name).desc;
}

std::string themeTitle(const Model& m) { return oneLine(cleanTitle(modelTheme(m).Name())); }

std::string configured(const Model& m) { return oneLine(cleanTitle(m.d.Config.UI.Animation)); }

}  // namespace

// Row 0 is theme, rows 1 to 12 are entries 0 to 11 of animTable, and anything above is cycle. The
// two tests before the lookup keep its index within 0 to 11, so the 12 has to follow the table's
// size.
std::string animRow(int i) {
  if (i <= 0) return "theme";
  if (i > 12) return "cycle";
  return animTable()[static_cast<size_t>(i - 1)].name;
}

std::shared_ptr<animScreen> newAnimScreen(Model& m) {
  auto s = std::make_shared<animScreen>();
  // Two values are saved: the raw session value, which revert writes back, and the name
  // animationChoice gives, which marks the row in use and appears in the intro.
  s->origSession = animOf(m).session;
  s->origName = animationChoice(m);
  // A session set to theme needs no search, as its row is the first. Otherwise the cursor goes to
  // the row named like the choice in use, and stays where it was if no row matches.
  if (s->origSession != "theme") {
    for (int i = 1; i < animRows; ++i) {
      if (animRow(i) == s->origName) s->pick.cursor = i;
    }
  }
  return s;
}

// Handles key presses only and leaves other messages alone. Its effects are on the Model and the
// cursor, so the command returned is empty for every key.
term::Cmd animScreen::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k) return {};
  const std::string key = k->String();
  if (key == "k" || key == "up") {
    move(m, pick.cursor - 1);
  } else if (key == "j" || key == "down") {
    move(m, pick.cursor + 1);
  } else if (key == "home") {
    move(m, 0);
  } else if (key == "G" || key == "end") {
    move(m, animRows - 1);
  } else if (key == "enter") {
    keep(m);
  } else if (key == "esc" || key == "q") {
    revert(m);
  } else if (key == "t") {
    const auto self = closeOverlay(m, this);
    // Going on to the themes screen keeps a changed animation first, with its notice. If the
    // cursor is on the row that was in use at opening, nothing is stored and no notice appears.
    if (animRow(pick.cursor) != origName) keep(m);
    m.overlay = newThemesScreen(m);
  } else {
    pick.pageDetail(key);
  }
  return {};
}

// Up on row 0 asks for -1, which is clamped to 0 and equals the cursor, so nothing is written. The
// session therefore changes only when the cursor really moves.
void animScreen::move(Model& m, int i) {
  i = std::clamp(i, 0, animRows - 1);
  if (i == pick.cursor) return;
  pick.cursor = i;
  animOf(m).session = animRow(i);
}

void animScreen::keep(Model& m) {
  // The result is held to the end of the method because pick.cursor is still read after the
  // overlay is closed.
  const auto self = closeOverlay(m, this);
  // Stores the row's name even when the cursor never moved, so enter turns the present choice into
  // an explicit one for the session.
  setAnimation(m, animRow(pick.cursor));
}

void animScreen::revert(Model& m) {
  const auto self = closeOverlay(m, this);
  // Writes back the raw session value and not origName, so a session that held no choice of its
  // own does not come away with one.
  animOf(m).session = origSession;
  if (fromThemes) m.overlay = newThemesScreen(m);
}

term::Cmd animScreen::click(Model& m, int x, int y, int, int) {
  auto i = pick.rowAt(x, y);
  if (!i || *i < 0 || *i >= animRows) return {};
  // The first click on a row only tries it; a second click on the same row keeps it.
  if (*i == pick.cursor) {
    keep(m);
  } else {
    move(m, *i);
  }
  return {};
}

// Uses the same bounds as click, so a row is highlighted only where a click would act, and the
// area is one row high.
std::optional<tui::hoverArea> animScreen::hoverArea(Model&, int x, int y, int, int) {
  auto i = pick.rowAt(x, y);
  if (!i || *i < 0 || *i >= animRows) return std::nullopt;
  return tui::hoverArea{.y0 = y, .y1 = y + 1};
}

styledLine animScreen::entryLine(const Model& m, int i, int w) const {
  std::vector<seg> pieces = entrySegs(m, i);
  // Relies on entrySegs putting the description last; a piece added after it there would make this
  // index point at the wrong one.
  const size_t desc = pieces.size() - 1;
  return pickRow(w, i == pick.cursor, std::move(pieces), desc, modelTheme(m).Selected);
}

// The chosen and in use marks compare with the values saved at opening, so they stay put while the
// cursor tries other rows. One row can be both the theme default and in use.
std::vector<seg> animScreen::entrySegs(const Model& m, int i) const {
  const Theme& th = modelTheme(m);
  const std::string name = animRow(i);
  const std::string own = themeAnimation(m);
  std::vector<seg> left{plain(i == pick.cursor ? "> " : "  "), styled(padRight(name, 8), th.Text)};
  if (name == "theme" && origSession == "theme") left.push_back(styled(" (chosen)", th.Ok));
  if (name == own) left.push_back(styled(" (theme default)", th.Accent));
  if (name == origName) left.push_back(styled(" (in use)", th.Ok));
  left.push_back(plain(" "));
  std::string desc = rowDesc(name);
  if (name == "theme") desc += ": " + own + " now";
  left.push_back(styled(desc, th.Dim));
  return left;
}

lines animScreen::detail(const drawCtx& dc, int w, bool) const {
  const Model& m = dc.m;
  const std::string name = animRow(pick.cursor);
  // The theme row needs other wording, about following the theme instead of keeping one animation,
  // so followDetail builds its whole pane.
  if (name == "theme") return followDetail(dc, w);
  const Theme& th = modelTheme(m);
  lines out{textLine(w, "Trying: " + name, th.Primary)};
  add(out, wrapStyled(rowDesc(name) + ".", w, th.Text));
  // Under cycle the row's name does not tell what is on screen, so the animation being drawn is
  // named as well.
  if (name == "cycle") add(out, wrapStyled("Showing " + animationName(dc) + " now.", w, th.Dim));
  out.emplace_back();
  for (const std::string& note : animNotes(dc)) add(out, wrapStyled(note, w, th.Warning));
  add(out, wrapStyled("The theme " + themeTitle(m) + " uses " + themeAnimation(m) + " unless you choose another.", w,
                         th.Dim));
  if (!m.d.Config.UI.Animation.empty()) {
    add(out, wrapStyled("config.toml sets ui.animation = \"" + configured(m) + "\".", w, th.Dim));
  }
  add(out, wrapStyled("enter keeps " + name + " for this session, and ui.animation = \"" + name +
                             "\" in config.toml keeps it for good.",
                         w, th.Dim));
  return out;
}

lines animScreen::followDetail(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out{textLine(w, "Trying: the theme's default", th.Primary)};
  add(out, wrapStyled(rowDesc("theme") + ".", w, th.Text));
  add(out, wrapStyled("The theme " + themeTitle(m) + " uses " + themeAnimation(m) +
                             "; the header follows the theme as it changes.",
                         w, th.Text));
  out.emplace_back();
  for (const std::string& note : animNotes(dc)) add(out, wrapStyled(note, w, th.Warning));
  if (!m.d.Config.UI.Animation.empty()) {
    // Following the theme overrides a configured animation for the session only, so the setting is
    // quoted here to show what it sets aside.
    add(out, wrapStyled("config.toml sets ui.animation = \"" + configured(m) +
                               "\"; following the theme sets it aside for this session.",
                           w, th.Dim));
  }
  add(out, wrapStyled("enter follows the theme for this session; with ui.animation unset in config.toml it does so "
                         "for good.",
                         w, th.Dim));
  return out;
}

std::string animScreen::intro() const {
  return "Move to try an animation in the header above. enter keeps it for this session, esc puts back " + origName +
         ".";
}

lines animScreen::view(const drawCtx& dc, int width, int height) const {
  const Model& m = dc.m;
  auto listFn = [&](int w, int rows) {
    return pick.window(dc, animRows, rows, [&](int i) { return entryLine(m, i, w); });
  };
  auto detailFn = [&](int w, bool narrow) { return detail(dc, w, narrow); };
  // Measured over all rows, not just the visible ones, so the wanted width does not change while
  // scrolling. The cursor mark and its blank are both two columns, so moving does not change it
  // either.
  int want = 0;
  for (int i = 0; i < animRows; ++i) want = std::max(want, segsWidth(entrySegs(m, i)));
  return pick.layout(dc, width, height, intro(), listFn, detailFn, want);
}

}  // namespace nuvrel::tui
