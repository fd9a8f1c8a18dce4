// The theme in the running client: the start-up theme, the terminal's colour answers, the Omarchy
// watch, setting a theme for the session, the pick list, and the THEMES and THEME PREVIEW overlays.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "testutil/tempdir.hpp"
#include "themes/osc.hpp"
#include "tui/app/wiring.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/press.hpp"
#include "tui/core/view.hpp"
#include "tui/core/view_memo.hpp"
#include "tui/draw/line.hpp"
#include "tui/themes/anim.hpp"
#include "tui/themes/headeranim.hpp"
#include "tui/themes/picklist.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/theme_state.hpp"
#include "tui/themes/themes.hpp"
#include "tui/themes/themescreen.hpp"
#include "tui_kit/runner.hpp"
#include "tui_themes/plain.hpp"

namespace nuvrel::tui {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;
using testutil::TempDir;
using testutil::WriteFile;

// What a recorded timer's command yields when it is run: only the timer's length, which is enough
// for shapeOf to tell the 150 ms wait from the 2 s poll.
struct tickMark {
  steady_clock::duration d;
};

// A model whose timers are recorded, not run; its theme folder is a fresh temporary folder.
struct themesRig {
  // The folder, a member with an initialiser, exists before this body runs, so its path can go
  // into the Deps. The tune callback comes after the defaults and before New, and can override any
  // of them, including the start theme.
  explicit themesRig(const std::function<void(Deps&)>& tune = {}) {
    Deps d;
    d.NoSplash = true;
    d.NoWelcome = true;
    d.Term = "xterm-256color";
    d.ThemeDir = dir.path.string();
    d.Theme = std::make_shared<const Theme>(Build(1, {}, "house", nullptr, nullptr).first);
    d.Tick = [this](steady_clock::duration dur, term::TickFunc fn) {
      ticks.push_back({dur, fn});
      // A timer is visible in two places: in the list as soon as it is made, and as a mark in the
      // command that the code hands back. A test can therefore check both that it was armed and
      // that its command was returned.
      return term::Cmd([dur] { return term::Msg(tickMark{dur}); });
    };
    if (tune) tune(d);
    model = New(std::move(d));
  }
  Model& m() { return *model; }
  themeState& st() { return *model->thm; }
  // Goes up by one with each rebuild of the theme, so the tests count rebuilds by comparing it
  // before and after.
  int64_t gen() { return themeGeneration(*model); }
  std::string status() { return model->status.text; }
  void send(const term::Msg& msg) { model->Update(msg); }
  void key(std::string_view k) {
    term::KeyPressMsg msg{keyFor(k)};
    // The key goes straight to the open overlay and not through the model's Update. Its command is
    // kept in last for the test to examine; with no overlay open, last is empty.
    last = model->overlay ? model->overlay->update(*model, msg) : term::Cmd{};
  }
  // The last recorded timer of that length fired now.
  void fire(steady_clock::duration d) {
    // Searches from the newest timer back, by length alone, so when two waits of 150 ms are
    // pending the later one fires.
    for (auto it = ticks.rbegin(); it != ticks.rend(); ++it) {
      if (it->d != d) continue;
      term::Msg msg = it->fn(std::chrono::system_clock::now());
      // A reverse iterator's base is one past its element, so the base of the next one is the
      // element itself. The message was built above because erasing destroys the function, and the
      // erase comes before the send because the handler may record new timers.
      ticks.erase(std::next(it).base());
      send(msg);
      return;
    }
    ADD_FAILURE() << "no timer of that length";
  }
  size_t count(steady_clock::duration d) const {
    return static_cast<size_t>(std::ranges::count_if(ticks, [d](const auto& t) { return t.d == d; }));
  }

  // The timer callback holds a pointer to this rig, and a copy's model would go on writing to the
  // first rig's list.
  themesRig(const themesRig&) = delete;
  themesRig& operator=(const themesRig&) = delete;

  struct rec {
    steady_clock::duration d;
    term::TickFunc fn;
  };
  // Ahead of the model, so the folder is removed only after the rig has let go of the model that
  // reads it.
  TempDir dir{"tui-themes"};
  std::vector<rec> ticks;
  std::shared_ptr<Model> model;
  term::Cmd last;
};

// Every message a command gives, batches opened.
std::vector<term::Msg> flatten(const term::Cmd& c) {
  std::vector<term::Msg> out;
  if (!c) return out;
  // This really runs the command. The rig's timers answer at once with their mark, so nothing
  // waits here.
  term::Msg msg = c();
  if (const auto* b = msg.as<term::BatchMsg>()) {
    for (const auto& inner : b->cmds) {
      // A batch may hold further batches, so each inner command is opened the same way, and the
      // messages keep their order.
      auto more = flatten(inner);
      out.insert(out.end(), more.begin(), more.end());
    }
  } else {
    out.push_back(std::move(msg));
  }
  return out;
}

// Counts and not flags, so that a query sent twice fails as surely as one not sent.
struct queryShape {
  int palette = 0, fg = 0, bg = 0, waits = 0, polls = 0;
};
queryShape shapeOf(const std::vector<term::Cmd>& cmds) {
  queryShape q;
  for (const auto& c : cmds) {
    for (const auto& msg : flatten(c)) {
      if (const auto* r = msg.as<term::RawMsg>()) {
        if (r->bytes == themes::QueryANSI()) ++q.palette;
        // OSC 10 is the terminal's foreground colour and OSC 11 its background; a question mark in
        // place of the colour asks for the present value.
        if (r->bytes == "\x1b]10;?\a") ++q.fg;
        if (r->bytes == "\x1b]11;?\a") ++q.bg;
      } else if (const auto* t = msg.as<tickMark>()) {
        if (t->d == 150ms) ++q.waits;
        // Of the lengths the client uses here, 150 ms is the wait for the terminal's answers and 2
        // s is the watch on the Omarchy folder.
        if (t->d == 2s) ++q.polls;
      }
    }
  }
  return q;
}

// Built with 2 as the first argument where the other tests use 1, which gives a theme without
// colours.
Theme mono() { return Build(2, {}, "", nullptr, nullptr).first; }

TEST(ThemeStart, QueryAndStartThemeByConfig) {
  struct row {
    const char* name;
    std::function<void(Deps&)> tune;
    int gen;  // after start
    int queries;
    std::string cur;
  };
  // Generation 0 means that the theme passed in was kept as it is. A theme named in ui.theme wins
  // over the palette setting, and house needs no colours from the terminal. On linux and dumb
  // terminals the theme is still built but nothing is asked. Without colour the name is
  // remembered, yet nothing is built.
  const std::vector<row> rows = {
      {"house by default", {}, 0, 0, "house"},
      {"palette terminal", [](Deps& d) { d.Config.UI.Palette = "terminal"; }, 1, 1, "terminal"},
      {"palette terminal, ui.theme house",
       [](Deps& d) {
         d.Config.UI.Palette = "terminal";
         d.Config.UI.Theme = "house";
       },
       1, 0, "house"},
      {"ui.theme neon", [](Deps& d) { d.Config.UI.Theme = "neon"; }, 1, 1, "neon"},
      {"TERM=linux",
       [](Deps& d) {
         d.Config.UI.Theme = "neon";
         d.Term = "linux";
       },
       1, 0, "neon"},
      {"TERM=dumb",
       [](Deps& d) {
         d.Config.UI.Palette = "terminal";
         d.Term = "dumb";
       },
       1, 0, "terminal"},
      {"NO_COLOR",
       [](Deps& d) {
         d.Config.UI.Theme = "neon";
         d.Theme = std::make_shared<const Theme>(mono());
       },
       0, 0, "neon"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    themesRig g(r.tune);
    EXPECT_EQ(g.gen(), r.gen);
    EXPECT_EQ(g.st().cur, r.cur);
    queryShape q = shapeOf(themeStartCmds(g.m()));
    EXPECT_EQ(q.palette, r.queries);
    EXPECT_EQ(q.fg, r.queries);
    EXPECT_EQ(q.bg, r.queries);
    // Each query comes with one wait, so a terminal that never answers cannot leave the client
    // waiting for ever.
    EXPECT_EQ(q.waits, r.queries);
    EXPECT_EQ(q.polls, 0);
  }
}

TEST(ThemeStart, ColourOffAppliesNothing) {
  themesRig g([](Deps& d) { d.Theme = std::make_shared<const Theme>(mono()); });
  EXPECT_TRUE(g.st().mono);
  // The refusal gives no command and leaves the generation alone; only the notice tells the user
  // why.
  EXPECT_FALSE(setTheme(g.m(), "neon"));
  EXPECT_EQ(g.status(), "Colour is off (NO_COLOR), so themes do not apply.");
  EXPECT_EQ(g.gen(), 0);
  EXPECT_FALSE(modelTheme(g.m()).Colored());
  openThemes(g.m());
  g.key("down");
  // Moving through the list tries nothing while colour is off, so there is no command to run.
  EXPECT_FALSE(g.last);
  g.key("enter");
  EXPECT_EQ(g.status(), "Colour is off (NO_COLOR), so themes do not apply.");
  EXPECT_EQ(g.gen(), 0);
}

term::PaletteColorMsg paletteAnswer(int i, std::string_view colour) {
  term::PaletteColorMsg p;
  // The form of a terminal's OSC 4 reply: the entry's number, the colour, then BEL. The colour is
  // put in as given, so a test can also send one that cannot be read.
  p.raw = "\x1b]4;" + std::to_string(i) + ";" + std::string(colour) + "\a";
  return p;
}

// A terminal's full answer: 16 palette entries, then foreground and background.
void answerAll(themesRig& g, uint16_t bgGrey = 0x1010) {
  // The decimal digits are read as hex, so entry 0 has red 0x10 and entry 15 has red 0x25. The
  // entries all differ.
  for (int i = 0; i < 16; ++i) g.send(paletteAnswer(i, "rgb:" + std::to_string(10 + i) + "/20/30"));
  g.send(term::ForegroundColorMsg{{0xffff, 0xffff, 0xffff}, ""});
  // The 16-bit channels come down to 8 bits in the theme: 0x1010 becomes 0x10, the background that
  // the first test below expects.
  g.send(term::BackgroundColorMsg{{bgGrey, bgGrey, bgGrey}, ""});
}

void terminalPalette(Deps& d) { d.Config.UI.Palette = "terminal"; }

TEST(ThemeAnswers, CompleteAnswersRebuildAtOnceAndNotAgainAtTheWait) {
  themesRig g(terminalPalette);
  // Sends the query. Answers count only once something has been asked, as the test of stray
  // answers shows.
  themeStartCmds(g.m());
  int64_t before = g.gen();
  answerAll(g);
  // Eighteen answers make one rebuild, which comes when the set is complete and not after each
  // answer.
  EXPECT_EQ(g.gen(), before + 1);
  // One bit for each palette entry, so all sixteen give 0xFFFF.
  EXPECT_EQ(g.st().term.Have, 0xFFFF);
  // The wait armed with the query still ends, but the theme is already built from these answers,
  // so it changes nothing.
  g.fire(150ms);
  EXPECT_EQ(g.gen(), before + 1);
  EXPECT_EQ(modelTheme(g.m()).Background(), (RGB{0x10, 0x10, 0x10}));

  // Focus again: asked again; the same answers change nothing.
  g.send(term::FocusMsg{});
  EXPECT_TRUE(g.st().asked);
  EXPECT_FALSE(g.st().termSeen);
  // The second query has its own wait number, so the end of an earlier wait can be told from the
  // end of this one.
  EXPECT_EQ(g.st().waitGen, 2);
  answerAll(g);
  g.fire(150ms);
  EXPECT_EQ(g.gen(), before + 1);
  // Other colours after focus: one rebuild.
  g.send(term::FocusMsg{});
  answerAll(g, 0x2020);
  EXPECT_EQ(g.gen(), before + 2);
}

TEST(ThemeAnswers, PartialAnswersRebuildOnceAtTheWait) {
  themesRig g(terminalPalette);
  themeStartCmds(g.m());
  int64_t before = g.gen();
  g.send(term::BackgroundColorMsg{{0x1010, 0x1010, 0x1010}, ""});
  // One answer out of eighteen builds nothing yet, since more may follow before the wait is over.
  EXPECT_EQ(g.gen(), before);
  // The end of the wait settles for what has arrived, so a terminal that answers only in part
  // still gets a theme from it.
  g.fire(150ms);
  EXPECT_EQ(g.gen(), before + 1);
  // A later answer that changes a colour rebuilds; one that repeats it does not.
  g.send(paletteAnswer(1, "#ff0000"));
  EXPECT_EQ(g.gen(), before + 2);
  g.send(paletteAnswer(1, "#ff0000"));
  EXPECT_EQ(g.gen(), before + 2);
}

TEST(ThemeAnswers, StrayAndUnusableAnswersAreIgnored) {
  // No query asked: house.
  themesRig g;
  g.send(term::BackgroundColorMsg{{0x1010, 0x1010, 0x1010}, ""});
  EXPECT_FALSE(g.st().termSeen);
  themesRig t(terminalPalette);
  themeStartCmds(t.m());
  t.send(paletteAnswer(16, "#ffffff"));  // past the 16: no reply, not seen
  // A question mark is the form of the query, not a colour, so it does not count as an answer.
  t.send(paletteAnswer(3, "?"));
  EXPECT_FALSE(t.st().termSeen);
  // The wait ends with nothing usable seen, and the theme stays at the one build made at the
  // start.
  t.fire(150ms);
  EXPECT_EQ(t.gen(), 1);
  // An OSC 4 answer the framework could not read reaches the model raw.
  t.send(term::OSCMsg{"\x1b]4;2;rgb:00/ff/00\x1b\\"});
  EXPECT_TRUE(t.st().term.Known(2));
  EXPECT_EQ(t.gen(), 2);
  // A stale wait's end does nothing.
  t.send(termQueryDoneMsg{0});
  EXPECT_EQ(t.gen(), 2);
}

TEST(ThemeSet, NoticesAndRefusals) {
  themesRig g;
  // Three keys that a theme does not know. The notice names bar, the first in alphabetical order
  // and not the first in the file, and counts the other two.
  WriteFile(g.dir / "warned.toml", "name = \"warned\"\nfoo = 1\nbar = 2\nbaz = 3\n");
  struct row {
    std::string name, want;
    int64_t gen;
  };
  const std::string path = (g.dir / "dark.toml").string();
  // The rows share one rig, so the generations run on. The two refused names stay at 1, the
  // missing theme still builds the house colours and makes 2, and the theme with unknown keys
  // makes 3. "-x" uses only allowed characters, so what fails is the leading dash.
  const std::vector<row> rows = {
      {"neon", "Theme neon for this session; ui.theme = \"neon\" keeps it.", 1},
      {"Bad", "A theme name is lower-case letters, digits, - and _.", 1},
      {"-x", "A theme name is lower-case letters, digits, - and _.", 1},
      {"dark", "Theme dark: no theme called dark (looked for " + path + "). Using the house colours.", 2},
      {"warned", "Theme warned: unknown key bar (and 2 more).", 3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    setTheme(g.m(), r.name);
    EXPECT_EQ(g.status(), r.want);
    EXPECT_EQ(g.gen(), r.gen);
  }
  EXPECT_EQ(g.st().cur, "warned");
  setTheme(g.m(), "dark");
  // The state holds the colours actually drawn, while themeName gives the name that was asked for.
  // The two differ whenever a theme could not be loaded.
  EXPECT_EQ(g.st().cur, "house");
  EXPECT_EQ(themeName(g.m()), "dark");
}

TEST(ThemeSet, NewColoursReachBandAndTheme) {
  themesRig g;
  g.send(term::WindowSizeMsg{120, 40});
  // Kept as a finished line from before the change, so the comparison below would catch a band
  // still drawn in the old colours.
  styledLine band = bandFrame(drawCtx(g.m()));
  setTheme(g.m(), "neon");
  EXPECT_EQ(modelTheme(g.m()).Name(), "neon");
  EXPECT_NE(bandFrame(drawCtx(g.m())), band);
  EXPECT_EQ(modelTheme(g.m()).Primary.fg(), Build(1, {}, "house", nullptr, nullptr).first.Fg(RGB{0x40, 0xe0, 0xff}));
}

TEST(ThemeLine, Parts) {
  EXPECT_EQ(themeLine("x", {}, "", "", {}), "");
  EXPECT_EQ(themeLine("x", {"dim", "text"}, "", "", {}), "Theme x: too faint, so drawn in the house colours: dim, text.");
  // The order is fixed: the note, then the colours that are too faint, then the warnings. The
  // background is named only when there is one.
  EXPECT_EQ(themeLine("x", {"dim"}, "#000000", "Note.", {"w1"}),
            "Note. Theme x: too faint on #000000, so drawn in the house colours: dim. Theme x: w1.");
  // A line break in a warning becomes a blank, because the notice is a single line. Of three
  // warnings the first is shown and the other two are counted.
  EXPECT_EQ(themeLine("x", {}, "", "", {"a\nb", "c", "d"}), "Theme x: a b (and 2 more).");
}

// An Omarchy folder whose current theme is themes/<name>.
struct omarchyDir {
  TempDir root{"omarchy"};
  std::string dir() const { return root.path.string(); }
  // Writes the theme's colours first and moves the link last, so the link never points at a theme
  // without its file.
  void use(const std::string& name, std::string_view bg) {
    auto theme = root / "themes" / name;
    std::filesystem::create_directories(theme);
    std::string text = "background = \"" + std::string(bg) + "\"\nforeground = \"#ffffff\"\n";
    // Each entry repeats one hex digit six times: color1 is #111111 and color10 is #aaaaaa.
    for (int i = 0; i < 16; ++i) text += "color" + std::to_string(i) + " = \"#" + std::string(6, "0123456789abcdef"[i]) + "\"\n";
    WriteFile(theme / "colors.toml", text);
    std::filesystem::create_directories(root / "current");
    // Creating a link fails where one exists, so the old one goes first. This removes only the
    // link and not the theme folder behind it, and on the first call there is nothing to remove,
    // which is no error.
    std::filesystem::remove(root / "current" / "theme");
    std::filesystem::create_directory_symlink(theme, root / "current" / "theme");
  }
};

TEST(ThemeOmarchy, FollowsTheDesktopAndStopsWhenLeft) {
  omarchyDir om;
  // The link has to be in place before the rig is built, because the theme is already loaded when
  // New returns.
  om.use("dusk", "#101010");
  themesRig g([&](Deps& d) {
    d.Config.UI.Theme = "omarchy";
    d.OmarchyDir = om.dir();
  });
  EXPECT_EQ(g.st().cur, "omarchy");
  EXPECT_EQ(shapeOf(themeStartCmds(g.m())).polls, 1);
  int64_t gen = g.gen();
  g.fire(2s);  // nothing changed: no rebuild, the next poll armed
  EXPECT_EQ(g.gen(), gen);
  // Firing took the old poll out of the list, so the one counted here is new.
  EXPECT_EQ(g.count(2s), 1u);
  om.use("dawn", "#202020");
  g.fire(2s);
  EXPECT_EQ(g.gen(), gen + 1);
  EXPECT_EQ(modelTheme(g.m()).Background(), (RGB{0x20, 0x20, 0x20}));
  EXPECT_EQ(g.count(2s), 1u);
  // Leaving omarchy: the pending poll fires once more and arms no other.
  setTheme(g.m(), "neon");
  g.fire(2s);
  EXPECT_EQ(g.count(2s), 0u);
  // Two rebuilds since the start, one for dawn and one for neon; the last poll after leaving adds
  // none.
  EXPECT_EQ(g.gen(), gen + 2);
}

TEST(ThemeOmarchy, NoCurrentThemeFollowsTheTerminalAndKeepsPolling) {
  omarchyDir om;
  themesRig g([&](Deps& d) {
    d.Config.UI.Theme = "omarchy";
    d.OmarchyDir = om.dir();
  });
  EXPECT_EQ(g.st().cur, "terminal");
  EXPECT_EQ(g.status(), "Could not read the Omarchy theme, so following the terminal instead (no current Omarchy theme at " +
                            (om.root / "current" / "theme").string() + ").");
  themeStartCmds(g.m());
  // The poll runs although the terminal's colours are in use, because omarchy is still the theme
  // asked for. Without it a theme set later would go unnoticed.
  EXPECT_EQ(g.count(2s), 1u);
  om.use("dusk", "#101010");
  g.fire(2s);
  EXPECT_EQ(g.st().cur, "omarchy");
  EXPECT_EQ(g.count(2s), 1u);
}

TEST(PickList, Layouts) {
  themesRig g;
  struct row {
    int w;
    int listW, detailW;  // detailW 0: stacked
    int listRowsAsked;
  };
  // The split into two columns starts at a width of 100. The detail gets what is left after the
  // list and a gap of 2: 100 - 50 - 2 = 48 and 160 - 70 - 2 = 88. The intro and a blank take 2 of
  // the 8 rows, so the list is offered 6, or 4 when the detail has to fit below it.
  for (const row& r : std::vector<row>{{99, 99, 0, 4}, {100, 50, 48, 6}, {160, 70, 88, 6}}) {
    SCOPED_TRACE(r.w);
    pickList p;
    int askedW = 0, askedRows = 0, detailW = -1;
    bool stackedSeen = false;
    auto out = p.layout(
        drawCtx(g.m()), r.w, 8, "Intro.",
        [&](int w, int rows) {
          askedW = w;
          askedRows = rows;
          return lines(3, tuikit::Line("row"));
        },
        [&](int w, bool stacked) {
          detailW = w;
          stackedSeen = stacked;
          return lines{tuikit::Line("detail")};
        });
    EXPECT_EQ(p.last->listTop, 2);
    EXPECT_EQ(p.last->listW, r.listW);
    EXPECT_EQ(askedW, r.listW);
    EXPECT_EQ(askedRows, r.listRowsAsked);
    EXPECT_EQ(stackedSeen, r.detailW == 0);
    // When stacked the detail has the full width, the same as the list.
    EXPECT_EQ(detailW, r.detailW == 0 ? r.w : r.detailW);
    EXPECT_GE(out.size(), 8u);
  }
}

TEST(PickList, WindowAndPositions) {
  themesRig g;
  pickList p;
  auto draw = [&](int n, int rows) {
    return p.window(drawCtx(g.m()), n, rows, [](int i) { return tuikit::Line(std::to_string(i)); });
  };
  // The window moves just far enough to show the cursor: with 3 rows and the cursor on 7 it starts
  // at 7 - 3 + 1 = 5.
  p.cursor = 7;
  EXPECT_EQ(draw(10, 3), tuikit::Lines({"5", "6", "7"}));  // below the window
  p.cursor = 2;
  EXPECT_EQ(draw(10, 3), tuikit::Lines({"2", "3", "4"}));  // above it
  // The cursor is still 2, past the end of a list of two. The list fits, so the window starts at 0
  // all the same.
  EXPECT_EQ(draw(2, 5), tuikit::Lines({"0", "1"}));
  EXPECT_EQ(p.last->offset, 0);
  p.cursor = 0;
  EXPECT_TRUE(draw(0, 5).empty());
  EXPECT_EQ(p.last->listRows, 0);
  EXPECT_FALSE(p.rowAt(0, 0));
  // Normally layout sets these; this test calls window alone, so it puts the list's place in by
  // hand.
  p.last.edit().listTop = 2;
  p.last.edit().listW = 50;
  draw(10, 3);
  // Row 3 on the screen less the list's top at 2 is row 1 of the window, and the window starts at
  // entry 0. The three rows shown are therefore screen rows 2 to 4.
  EXPECT_EQ(p.rowAt(3, 3), 1);
  EXPECT_FALSE(p.rowAt(50, 3));  // right of the list
  EXPECT_FALSE(p.rowAt(3, 1));   // on the intro
  EXPECT_FALSE(p.rowAt(3, 5));   // below the rows
}

// Null when no overlay is open or when the open one is another kind, so tests also use it to check
// that THEMES is showing.
std::shared_ptr<themesScreen> themesOf(themesRig& g) { return std::dynamic_pointer_cast<themesScreen>(g.m().overlay.share()); }

TEST(ThemesScreen, EscAtOnceChangesNothing) {
  themesRig g;
  openThemes(g.m());
  ASSERT_TRUE(themesOf(g));
  EXPECT_EQ(themesOf(g)->pick.cursor, 0);
  g.key("esc");
  EXPECT_FALSE(g.last);
  EXPECT_FALSE(g.m().overlay);
  // Leaving without having moved must not build the theme again, since there is nothing to put
  // back.
  EXPECT_EQ(g.gen(), 0);
}

TEST(ThemesScreen, TryThenPutBack) {
  themesRig g;
  auto houseTheme = g.m().d.Theme;
  openThemes(g.m());
  g.key("down");
  // Moving the cursor applies the theme at once as the session's theme, without enter.
  EXPECT_EQ(g.st().session, "terminal");
  EXPECT_EQ(shapeOf({g.last}).palette, 1);  // the first try of another theme asks the terminal
  g.key("up");
  EXPECT_EQ(g.gen(), 2);
  g.key("esc");
  EXPECT_FALSE(g.m().overlay);
  // Down, up and esc are one rebuild each. The put-back builds even though the cursor was on house
  // again, and it clears the session name, since none was set before.
  EXPECT_EQ(g.gen(), 3);
  EXPECT_EQ(g.st().session, "");
  EXPECT_EQ(g.st().cur, "house");
  EXPECT_EQ(modelTheme(g.m()).Name(), "house");

  // From a theme other than house: put back builds it again.
  setTheme(g.m(), "ice");
  openThemes(g.m());
  EXPECT_EQ(themesOf(g)->pick.cursor, 4);
  g.key("G");
  EXPECT_EQ(g.st().session, "omarchy");
  g.key("esc");
  // Here a session theme was set before the list was opened, so esc returns to that name and not
  // to an empty one.
  EXPECT_EQ(g.st().session, "ice");
  EXPECT_EQ(modelTheme(g.m()).Name(), "ice");
}

TEST(ThemesScreen, ClicksTryThenKeep) {
  themesRig g;
  openThemes(g.m());
  auto s = themesOf(g);
  // The drawing records where the list starts, and a click is matched to a row by that record, so
  // it has to come before the first click.
  s->view(drawCtx(g.m()), 120, 30);
  int top = s->pick.last->listTop;
  s->click(g.m(), 3, top + 2, 120, 30);
  EXPECT_EQ(s->pick.cursor, 2);
  EXPECT_EQ(g.st().session, "phosphor");
  EXPECT_TRUE(g.m().overlay);
  EXPECT_TRUE(s->hoverArea(g.m(), 3, top + 2, 120, 30));
  EXPECT_FALSE(s->hoverArea(g.m(), 80, top + 2, 120, 30));
  // The second click lands on the row that already has the cursor, and that acts like enter: the
  // theme is kept and the overlay closes.
  s->click(g.m(), 3, top + 2, 120, 30);
  EXPECT_FALSE(g.m().overlay);
  EXPECT_EQ(g.status(), "Theme phosphor for this session; ui.theme = \"phosphor\" keeps it.");
}

TEST(ThemesScreen, MissingConfiguredThemeMarksNoRow) {
  themesRig g([](Deps& d) { d.Config.UI.Theme = "gone"; });
  EXPECT_EQ(g.st().cur, "house");
  openThemes(g.m());
  auto s = themesOf(g);
  EXPECT_EQ(s->pick.cursor, 0);
  std::string text = plainText(s->view(drawCtx(g.m()), 120, 40));
  // The house colours are drawn only as a stand-by for the missing theme, so house must not be
  // marked as in use. Esc still names the theme that was configured.
  EXPECT_EQ(text.find("(in use)"), std::string::npos);
  EXPECT_NE(text.find("The house colours, made for a dark background."), std::string::npos);
  EXPECT_NE(text.find("esc puts back gone."), std::string::npos);
}

TEST(ThemesScreen, RowsAndLightMarks) {
  themesRig g;
  openThemes(g.m());
  auto s = themesOf(g);
  EXPECT_EQ(trimmed(s->entryLine(g.m(), 0, 70)), "> house     the default: vivid colours on a dark terminal (in use)");
  EXPECT_EQ(trimmed(s->entryLine(g.m(), 12, 70)), "  paper     dark ink on white · for light terminals");
  // Below a certain width the light mark moves in front of the description in a short form, so it
  // survives when the description has to go.
  EXPECT_EQ(trimmed(s->entryLine(g.m(), 12, 59)), "  paper     (light) dark ink on white");
  EXPECT_EQ(trimmed(s->entryLine(g.m(), 0, 59)), "> house     (in use)")
      << "a description that does not fit is left out, not cut";
  EXPECT_EQ(trimmed(s->entryLine(g.m(), 9, 70)), "  ocean     teal and aqua, deep sea");
}

TEST(ThemesScreen, ThemeFilesInTheList) {
  themesRig g;
  WriteFile(g.dir / "zlight.toml", "name = \"zlight\"\nbackground = \"#f0f0f0\"\n");
  // A file that is not valid TOML. It still gets a row in the list, without a light mark, so its
  // owner can see that it was found.
  WriteFile(g.dir / "zbroken.toml", "name = [\n");
  openThemes(g.m());
  auto s = themesOf(g);
  // Sixteen built-in themes and the two files, which come after them in order of name.
  ASSERT_EQ(s->list.size(), 18u);
  EXPECT_EQ(s->list[16].name, "zbroken");
  EXPECT_EQ(s->list[16].desc, "your theme file");
  EXPECT_FALSE(s->list[16].light);
  EXPECT_EQ(s->list[17].name, "zlight");
  EXPECT_TRUE(s->list[17].light);
}

TEST(Contrast, Openings) {
  Theme th = Build(1, {}, "house", nullptr, nullptr).first;
  auto first = [&](std::vector<std::string> failed, std::string bg) {
    // A width of 200 keeps each sentence on one line, so the first line holds all of it.
    return trimmed(contrastLines(failed, bg, {}, 200, th).at(0));
  };
  EXPECT_EQ(first({"dim", "text"}, ""), "Too faint, drawn in the house colours: dim, text.");
  EXPECT_EQ(first({"dim"}, "#000000"), "Too faint against #000000, drawn in the house colours: dim.");
  EXPECT_EQ(first({}, "#000000"), "Every colour reads against #000000.");
  // No faint colours and no known background means that nothing was compared, so the text must not
  // claim that every colour reads. Warnings follow on lines of their own.
  auto none = contrastLines({}, "", {"a warning"}, 200, th);
  ASSERT_EQ(none.size(), 2u);
  EXPECT_EQ(trimmed(none[0]), "The terminal decides these colours; nothing to check them against.");
  EXPECT_EQ(trimmed(none[1]), "a warning");
}

TEST(ThemePreview, ScrollSetAndRestore) {
  themesRig g;
  g.send(term::WindowSizeMsg{120, 40});
  auto before = g.m().d.Theme;
  // The address of the cached drawing, taken before the preview is opened. The preview draws a
  // sample in another theme, and this shows that it leaves the real screen's cache in place.
  mastFXCache* mfx = frameMemo(g.m()).drawings.mastFX.get();
  openThemePreview(g.m(), "neon");
  auto p = std::dynamic_pointer_cast<themePreview>(g.m().overlay.share());
  ASSERT_TRUE(p);
  g.key("k");
  EXPECT_EQ(p->last->scroll, 0);  // before the first drawing: never below 0
  clockDues reads;
  // Drawn with the model's own frame memo, because a memo of its own would make the check on the
  // cache below meaningless.
  auto page = p->view(drawCtx(g.m(), {.run = 0, .reads = reads, .memo = frameMemo(g.m())}), 120, 8);
  EXPECT_EQ(page.size(), 8u);
  EXPECT_NE(stripEscapes(page[0]).find("Theme preview: neon"), std::string::npos);
  EXPECT_EQ(g.m().d.Theme, before);
  EXPECT_EQ(frameMemo(g.m()).drawings.mastFX.get(), mfx);
  // Far more steps than the page has rows, so the scroll has to stop at the greatest offset that
  // the drawing worked out.
  for (int i = 0; i < 100; ++i) g.key("j");
  EXPECT_EQ(p->last->scroll, p->last->maxS);
  auto last = p->view(drawCtx(g.m()), 120, 8);
  EXPECT_NE(stripEscapes(last[6]).find("enter uses it for this session; esc closes."), std::string::npos);
  EXPECT_TRUE(trimmed(last[7]).ends_with("↑ more")) << "the last row says more lies above";
  // Looking at a preview builds nothing for the session; only enter sets the theme.
  EXPECT_EQ(g.gen(), 0);
  g.key("enter");
  EXPECT_FALSE(g.m().overlay);
  EXPECT_EQ(g.status(), "Theme neon for this session; ui.theme = \"neon\" keeps it.");
}

TEST(ThemePalette, Commands) {
  themesRig g;
  auto cmds = themeCommands(g.m());
  // One command to open the list, sixteen that set a theme and sixteen that preview one. The
  // previews therefore start at 1 + 16 = 17, and neon, seventh in the list, is at 7.
  ASSERT_EQ(cmds.size(), 33u);
  EXPECT_EQ(cmds[0].name, "theme");
  EXPECT_EQ(cmds[0].note, "Open THEMES: move through the themes to try each one live; enter keeps it, esc puts yours back.");
  EXPECT_EQ(cmds[7].name, "theme neon");
  EXPECT_EQ(cmds[7].note, "Use the neon theme for this session (ui.theme keeps it).");
  EXPECT_EQ(cmds[17].name, "theme preview house");
  EXPECT_EQ(cmds[17].note, "Show a sample of the house theme and any colours that are too faint.");
  cmds[0].run(g.m());
  EXPECT_TRUE(themesOf(g));
}

}  // namespace
}  // namespace nuvrel::tui
