// The ANIMATIONS overlay: its rows, tags and cursor at opening, trying and keeping or putting back,
// the way to THEMES and back, its detail and notes, the notices and the palette's commands.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "art/font.hpp"
#include "term/messages.hpp"
#include "testutil/tempdir.hpp"
#include "tui/app/wiring.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/press.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/themes/anim.hpp"
#include "tui/themes/animscreen.hpp"
#include "tui/themes/headeranim.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/theme_state.hpp"
#include "tui/themes/themes.hpp"
#include "tui/themes/themescreen.hpp"
#include "tui_themes/plain.hpp"
#include "tui_themes/rig.hpp"

namespace nuvrel::tui {
namespace {

// Drives the animation list on a whole model and checks what each key or click leaves in the
// overlay, the session's animation and the status line. A move writes the session at once, so the
// tests read the effect of a try before anything is kept; closing then either leaves that value or
// restores the one found at opening. An empty session means nothing was chosen for this session,
// while "theme" is a choice of its own. The last tests reach the same choice without the list,
// through setAnimation and the palette's commands, and check the notes on why an animation may
// show only in part.
struct animRig {
  explicit animRig(const std::function<void(Deps&)>& tune = {}) : model(themesModel(dir.path.string(), tune)) {}
  Model& m() { return *model; }
  std::string session() { return model->anim->session; }
  std::string status() { return model->status.text; }
  // The press goes straight to the open overlay and not through Model::Update, so the model's own
  // key handling takes no part. With no overlay open it is dropped.
  void key(std::string_view k) {
    if (model->overlay) model->overlay->update(*model, term::KeyPressMsg{keyFor(k)});
  }
  // Null when the open overlay is of another kind, which is how the tests tell ANIMATIONS from
  // THEMES. The shared pointer also keeps the screen alive once the overlay has closed, so a test
  // may go on using it.
  std::shared_ptr<animScreen> screen() { return std::dynamic_pointer_cast<animScreen>(model->overlay.share()); }
  std::shared_ptr<themesScreen> themes() { return std::dynamic_pointer_cast<themesScreen>(model->overlay.share()); }
  // Replaces an open screen without an esc first, so a test can change the session, open again and
  // see where the cursor starts.
  void open() { model->overlay = newAnimScreen(*model); }

  // Must stay above model: members are built in this order, and the constructor passes this
  // directory's path to themesModel.
  testutil::TempDir dir{"tui-anims"};
  std::shared_ptr<Model> model;
};

// The text with wrapping undone.
std::string flat(const lines& ls) {
  std::string out;
  for (const auto& l : ls) {
    std::string t = trimmed(l);
    // Blank lines are skipped so that they add no second space between the joined texts.
    if (t.empty()) continue;
    if (!out.empty()) out += ' ';
    out += t;
  }
  return out;
}

TEST(AnimScreen, RowsInTableOrder) {
  // The indexes here are the cursor positions used below: blocks is 1, rain 4, warp 11 and cycle
  // 13.
  const std::vector<std::string> want = {"theme", "blocks", "ascii", "lines", "rain", "drift", "fall",
                                         "meter", "skyline", "pulse", "embers", "warp", "spiral", "cycle"};
  for (int i = 0; i < animRows; ++i) EXPECT_EQ(animRow(i), want[static_cast<size_t>(i)]);
  // A row outside the table is clamped to the nearest end, not refused.
  EXPECT_EQ(animRow(-3), "theme");
  EXPECT_EQ(animRow(40), "cycle");
}

TEST(AnimScreen, OpeningFollowingTheThemeAndPuttingBack) {
  animRig g;
  g.open();
  auto s = g.screen();
  // With neither a session choice nor a configured one, the cursor starts on the theme's own
  // animation, blocks, and not on the "theme" row above it.
  EXPECT_EQ(s->pick.cursor, 1);
  EXPECT_EQ(s->origName, "blocks");
  EXPECT_EQ(trimmed(s->entryLine(g.m(), 1, 120)),
            "> blocks   (theme default) (in use) the house plasma in shade blocks ░▒▓█");
  EXPECT_EQ(trimmed(s->entryLine(g.m(), 0, 120)), "  theme    follow the theme's default again: blocks now");
  EXPECT_EQ(trimmed(s->entryLine(g.m(), 13, 120)), "  cycle    every animation in turn, changing every 20 seconds");
  // From row 1 the two moves pass ascii and land on lines, row 3.
  g.key("down");
  g.key("down");
  EXPECT_EQ(g.session(), "lines");  // tried at once
  g.key("esc");
  EXPECT_FALSE(g.m().overlay);
  // What comes back is the empty session found at opening, not "blocks": writing the name would
  // turn the theme's default into a choice.
  EXPECT_EQ(g.session(), "");
  EXPECT_EQ(g.status(), "");
}

TEST(AnimScreen, OpeningWithAChoice) {
  animRig g([](Deps& d) { d.Config.UI.Animation = "warp"; });
  // The session outranks the configured warp, so the cursor goes to row 0; the row's text still
  // names the theme's default, blocks.
  g.m().anim->session = "theme";
  g.open();
  EXPECT_EQ(g.screen()->pick.cursor, 0);
  EXPECT_EQ(trimmed(g.screen()->entryLine(g.m(), 0, 120)),
            "> theme    (chosen) follow the theme's default again: blocks now");
  g.m().anim->session = "";
  g.open();
  EXPECT_EQ(g.screen()->pick.cursor, 11);  // the configured warp
  // With warp still configured, the session's cycle wins again.
  g.m().anim->session = "cycle";
  g.open();
  EXPECT_EQ(g.screen()->pick.cursor, 13);
}

TEST(AnimScreen, MovesStopAtTheEnds) {
  animRig g;
  g.m().anim->session = "theme";
  g.open();
  g.key("up");
  EXPECT_EQ(g.screen()->pick.cursor, 0);
  EXPECT_EQ(g.session(), "theme");
  g.key("G");
  EXPECT_EQ(g.session(), "cycle");
  g.m().anim->session = "kept";  // a move to the same row sets nothing
  // The cursor is already on the last row, 13, so neither key moves it. "kept" is no row's name,
  // so a needless write would show by turning it into "cycle".
  g.key("down");
  g.key("end");
  EXPECT_EQ(g.screen()->pick.cursor, 13);
  EXPECT_EQ(g.session(), "kept");
  g.key("home");
  EXPECT_EQ(g.session(), "theme");
  g.key("j");
  EXPECT_EQ(g.session(), "blocks");
  g.key("k");
  EXPECT_EQ(g.session(), "theme");
  // A key without a meaning here leaves the screen open.
  g.key("x");
  EXPECT_TRUE(g.screen());
}

TEST(AnimScreen, EnterKeepsWithItsNotice) {
  animRig g;
  g.open();
  g.key("G");
  g.key("enter");
  EXPECT_FALSE(g.m().overlay);
  EXPECT_EQ(g.session(), "cycle");
  EXPECT_EQ(g.status(), "Animation cycle for this session; ui.animation = \"cycle\" keeps it.");
  // Opening again starts from the kept cycle, so this second round replaces one session choice
  // with another.
  g.open();
  g.key("home");
  g.key("enter");
  EXPECT_EQ(g.session(), "theme");
  EXPECT_EQ(g.status(), "The header follows the theme again (blocks now) for this session.");
  // This opening finds "theme" in the session, so q puts that back, not the empty value the test
  // began with.
  g.open();
  g.key("q");
  EXPECT_EQ(g.session(), "theme");
}

TEST(AnimScreen, TToThemes) {
  animRig g;
  g.open();
  // Three moves from blocks pass ascii and lines and reach rain.
  for (int i = 0; i < 3; ++i) g.key("down");
  ASSERT_EQ(g.session(), "rain");
  // After a move, t keeps the tried animation with the same notice as enter, then opens THEMES in
  // place of this screen.
  g.key("t");
  EXPECT_EQ(g.session(), "rain");
  EXPECT_EQ(g.status(), "Animation rain for this session; ui.animation = \"rain\" keeps it.");
  EXPECT_TRUE(g.themes());

  // Without moving: THEMES, nothing set.
  animRig h;
  h.open();
  h.key("t");
  EXPECT_TRUE(h.themes());
  EXPECT_EQ(h.session(), "");
  EXPECT_EQ(h.status(), "");
}

TEST(AnimScreen, ThemesAOpensAnimations) {
  animRig g;
  openThemes(g.m());
  ASSERT_TRUE(g.themes());
  EXPECT_EQ(g.themes()->hints().back(), "a animations");
  // The generation is noted to show that leaving THEMES without a try does not set the theme anew,
  // even to the same one.
  const int64_t gen = themeGeneration(g.m());
  g.key("a");
  EXPECT_TRUE(g.screen());
  EXPECT_EQ(thm(g.m()).session, "");
  EXPECT_EQ(themeGeneration(g.m()), gen);
  EXPECT_EQ(g.status(), "");

  // After a try, a keeps that theme first.
  openThemes(g.m());
  g.key("down");
  const std::string tried = thm(g.m()).session;
  ASSERT_FALSE(tried.empty());
  g.key("a");
  EXPECT_TRUE(g.screen());
  EXPECT_EQ(thm(g.m()).session, tried);
  EXPECT_NE(g.status().find("Theme " + tried + " for this session"), std::string::npos) << g.status();
}

// Opened from THEMES, putting back returns there; the theme kept on the way stays in use.
TEST(AnimScreen, PutBackReturnsToThemes) {
  // Both keys must take the same way back, so each gets a fresh rig.
  for (const char* back : {"esc", "q"}) {
    SCOPED_TRACE(back);
    animRig g;
    openThemes(g.m());
    g.key("down");
    const std::string tried = thm(g.m()).session;
    g.key("a");
    // This second move tries an animation, which is what the key below has to undo while leaving
    // the theme alone.
    g.key("down");
    g.key(back);
    EXPECT_EQ(g.session(), "");
    ASSERT_TRUE(g.themes());
    // The reopened THEMES takes the tried theme as the one it started from.
    EXPECT_EQ(g.themes()->origName, tried);
    EXPECT_EQ(thm(g.m()).session, tried);
  }
}

TEST(AnimScreen, ClickTriesThenKeeps) {
  animRig g;
  g.open();
  auto s = g.screen();
  EXPECT_EQ(s->wheelStep(), 1);
  EXPECT_EQ(s->title(), "Animations");
  EXPECT_EQ(s->screenName(), "ANIMATIONS");
  EXPECT_EQ(s->hints(), (std::vector<std::string>{"enter keep", "esc put back", "↑↓ try", "t themes"}));
  // The view has to be drawn before the mouse is tested, because the list's top row is read from
  // the layout that drawing leaves in pick.last.
  s->view(drawCtx(g.m()), 120, 30);
  const int top = s->pick.last->listTop;
  // The 14 entries fill rows top to top + 13, so top + 5 is drift and top + 14 lies just below the
  // list. Column 90 is out of the list's width.
  EXPECT_TRUE(s->hoverArea(g.m(), 3, top + 5, 120, 30));
  EXPECT_FALSE(s->hoverArea(g.m(), 90, top + 5, 120, 30));
  EXPECT_FALSE(s->hoverArea(g.m(), 3, top + 14, 120, 30));
  s->click(g.m(), 3, top + 5, 120, 30);
  EXPECT_EQ(g.session(), "drift");
  EXPECT_TRUE(g.m().overlay);
  // The first click moved the cursor to drift; a second one on the row under the cursor acts like
  // enter and closes the overlay.
  s->click(g.m(), 3, top + 5, 120, 30);
  EXPECT_FALSE(g.m().overlay);
  EXPECT_EQ(g.status(), "Animation drift for this session; ui.animation = \"drift\" keeps it.");
}

TEST(AnimScreen, DetailTexts) {
  animRig g([](Deps& d) { d.Config.UI.Animation = "rain"; });
  g.m().boardName = "AA";
  // At this size and with this short name animNotes has nothing to say, so the exact texts below
  // hold no note.
  g.m().Update(term::WindowSizeMsg{120, 40});
  g.open();
  auto s = g.screen();
  EXPECT_EQ(s->intro(),
            "Move to try an animation in the header above. enter keeps it for this session, esc puts back rain.");
  EXPECT_EQ(flat(s->detail(drawCtx(g.m()), 60, false)),
            "Trying: rain code rain streaming outward from the name. The theme house uses blocks unless you choose "
            "another. config.toml sets ui.animation = \"rain\". enter keeps rain for this session, and ui.animation "
            "= \"rain\" in config.toml keeps it for good.");
  // Row 0 has texts of its own: it names no animation to configure, and says that the configured
  // rain is set aside for the session only.
  g.key("home");
  EXPECT_EQ(flat(s->detail(drawCtx(g.m()), 60, false)),
            "Trying: the theme's default follow the theme's default again. The theme house uses blocks; the header "
            "follows the theme as it changes. "
            "config.toml sets ui.animation = \"rain\"; following the theme sets it aside for this session. enter "
            "follows the theme for this session; with ui.animation unset in config.toml it does so for good.");
  g.key("end");
  EXPECT_NE(flat(s->detail(drawCtx(g.m()), 60, false)).find("changing every 20 seconds. Showing blocks now."),
            std::string::npos);
  std::string view = plainText(s->view(drawCtx(g.m()), 120, 30));
  EXPECT_NE(view.find("Trying: cycle"), std::string::npos) << view;
  EXPECT_NE(view.find("> cycle"), std::string::npos) << view;
}

TEST(AnimNotes, MotionAndGeometry) {
  struct row {
    const char* name;
    std::function<void(Deps&)> tune;
    int w, h;
    std::string board;
    std::vector<std::string> want;
  };
  const std::string off = "ui.band is \"off\", so no animation is drawn in the header; set it to \"on\" to see one.";
  // The heights sit on both sides of the limits: 17 rows show nothing, 18 to 23 the band row
  // alone, and from 24 the name can show too. An empty want means no note at all, and an empty
  // tune is skipped by themesModel.
  const std::vector<row> rows = {
      {"band off", [](Deps& d) { d.Config.UI.Band = "off"; }, 120, 40, "AA", {off}},
      {"reduce motion", [](Deps& d) { d.Config.UI.ReduceMotion = true; }, 120, 40, "AA",
       {"reduce_motion is on, so the animation holds one still frame."}},
      {"static", [](Deps& d) { d.Config.UI.Band = "static"; }, 120, 40, "AA",
       {"ui.band is \"static\", so the animation holds one still frame."}},
      {"17 rows", {}, 120, 17, "AA", {"The terminal is too short for the header animation: it shows from 18 rows."}},
      {"18 rows", {}, 120, 18, "AA", {"Only the band row shows it: the name and its sides show from 24 rows."}},
      {"23 rows", {}, 120, 23, "AA", {"Only the band row shows it: the name and its sides show from 24 rows."}},
      {"masthead_fx off", [](Deps& d) { d.Config.UI.MastheadFX = "off"; }, 120, 40, "AA",
       {"ui.masthead_fx is \"off\", so only the band row shows it."}},
      {"room for the sides", {}, 120, 40, "AA", {}},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.name);
    animRig g(c.tune);
    // The name is set before the size message, so the geometry worked out there is for this name.
    g.m().boardName = c.board;
    g.m().Update(term::WindowSizeMsg{c.w, c.h});
    EXPECT_EQ(animNotes(drawCtx(g.m())), c.want);
  }
  // A wordmark without 12 columns on each side.
  animRig g;
  g.m().boardName = "Loopback";
  g.m().Update(term::WindowSizeMsg{60, 40});
  auto art = mastheadArt(g.m());
  ASSERT_TRUE(art);
  // The name itself must be showing, or the note would be about the name and not its sides.
  ASSERT_GT(g.m().geo.mastRows, 0);
  const int aw = widthOf(artRowWidth(*art));
  // The sides take 2 x 12 = 24 columns beside the name, so a name 40 wide would need 64. This
  // makes sure 60 columns really are too few.
  ASSERT_GT(aw + 24, 60);
  EXPECT_EQ(animNotes(drawCtx(g.m())),
            std::vector<std::string>{"Only the band row shows it: the sides of the name need " +
                                     std::to_string(aw + 24) + " columns."});
  // Tall enough but too narrow for the name: the note names the width it needs.
  animRig narrow;
  narrow.m().boardName = "Loopback Loopback";
  narrow.m().Update(term::WindowSizeMsg{80, 24});
  ASSERT_FALSE(mastheadArt(narrow.m()));
  // Rendered with 1000 columns to spare, the name gives its full width, which cannot be measured
  // at 80 because no art is drawn there. The 2 added columns complete the width the note must
  // name.
  const art::Rendered whole = art::RenderSize(wordmarkName(narrow.m()), true, 1000);
  ASSERT_TRUE(whole.ok);
  const int need = widthOf(artRowWidth(whole.rows)) + 2;
  ASSERT_GT(need, 80);
  EXPECT_EQ(animNotes(drawCtx(narrow.m())), std::vector<std::string>{"Only the band row shows it: the name needs " +
                                                                     std::to_string(need) + " columns."});
  // Resizing to exactly the width the note named proves that number is enough.
  narrow.m().Update(term::WindowSizeMsg{need, 24});
  EXPECT_EQ(narrow.m().geo.mastRows, 3) << "the name shows from that width";
  // Colour off comes before the geometry.
  animRig mono([](Deps& d) { d.Theme = std::make_shared<const Theme>(monoTheme()); });
  mono.m().Update(term::WindowSizeMsg{120, 17});
  // Both notes are wanted, in this order: the one on colour does not hide the one on height.
  EXPECT_EQ(animNotes(drawCtx(mono.m())),
            (std::vector<std::string>{"Colour is off (NO_COLOR), so the animations are drawn in shapes only.",
                                      "The terminal is too short for the header animation: it shows from 18 rows."}));
}

TEST(AnimNotes, KeptChoicesCarryTheMotionNote) {
  animRig g([](Deps& d) { d.Config.UI.Band = "off"; });
  // The leading blank is part of the check, since the note is appended to the notice's own
  // sentence.
  const std::string off = " ui.band is \"off\", so no animation is drawn in the header; set it to \"on\" to see one.";
  for (std::string name : {"rain", "cycle", "theme"}) {
    // Called with no overlay open, so the note has to come from setAnimation itself. "theme" is
    // included because its notice is worded differently from the others.
    setAnimation(g.m(), name);
    EXPECT_EQ(g.session(), name);
    EXPECT_TRUE(g.status().ends_with(off)) << g.status();
  }
}

TEST(AnimPalette, FifteenCommandsBehindTheThemes) {
  animRig g;
  auto cmds = newPalette(g.m())->cmds;
  std::vector<std::string> names;
  // first starts past the end so that min can only lower it to a real index; it stays there if no
  // animation command is found.
  size_t first = cmds.size(), lastTheme = 0;
  for (size_t i = 0; i < cmds.size(); ++i) {
    if (cmds[i].name.starts_with("theme")) lastTheme = i;
    if (!cmds[i].name.starts_with("animation")) continue;
    first = std::min(first, i);
    names.push_back(cmds[i].name);
  }
  // The first animation command directly follows the last theme command.
  EXPECT_EQ(first, lastTheme + 1);
  EXPECT_EQ(names, (std::vector<std::string>{"animation", "animation theme", "animation blocks", "animation ascii",
                                             "animation lines", "animation rain", "animation drift", "animation fall",
                                             "animation meter", "animation skyline", "animation pulse",
                                             "animation embers", "animation warp", "animation spiral",
                                             "animation cycle"}));
  // Command 0 opens the screen and the 14 rows follow, so a command's index is its row plus one: 5
  // is rain, row 4, and 7 is fall, row 6.
  auto own = animCommands(g.m());
  ASSERT_EQ(own.size(), 15u);
  EXPECT_EQ(own[0].note,
            "Open ANIMATIONS: move through the header animations to try each one live; enter keeps it, esc puts yours "
            "back.");
  // This note lacks the ending about ui.animation, as following the theme is not a value to keep
  // there.
  EXPECT_EQ(own[1].note,
            "Header animation for this session: follow the theme's default again, whichever animation was chosen.");
  EXPECT_EQ(own[5].note,
            "Header animation for this session: code rain streaming outward from the name (ui.animation keeps it).");
  EXPECT_EQ(own[14].note,
            "Header animation for this session: every animation in turn, changing every 20 seconds (ui.animation "
            "keeps it).");
  own[0].run(g.m());
  EXPECT_TRUE(g.screen());
  // Dropping the overlay puts nothing back; it only clears the way to show that the next command
  // sets the session without a screen.
  g.m().overlay.reset();
  own[7].run(g.m());
  EXPECT_EQ(g.session(), "fall");
  EXPECT_EQ(g.status(), "Animation fall for this session; ui.animation = \"fall\" keeps it.");
}

}  // namespace
}  // namespace nuvrel::tui
