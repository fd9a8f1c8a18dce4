// The animation clock, the header rows and the band: when the one 125 ms tick is armed, how many
// rows the band and the masthead take, which animation runs, and how cells are painted and cached.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "client/records_messages.hpp"
#include "fx/fx.hpp"
#include "term/messages.hpp"
#include "term/utf8.hpp"
#include "tui/app/wiring.hpp"
#include "tui/core/anim.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/core/view.hpp"
#include "tui/core/view_memo.hpp"
#include "tui/draw/line.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/themes/anim.hpp"
#include "tui/themes/cellanims.hpp"
#include "tui/themes/headeranim.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/theme_state.hpp"
#include "tui/themes/themes.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui {
namespace {

using std::chrono::steady_clock;

// A model whose timers are recorded, not run.
struct clockRig {
  // tune runs after the defaults and before the model is built, so a test can override any of them
  // and the model starts with the result.
  explicit clockRig(const std::function<void(Deps&)>& tune = {}) {
    Deps d;
    d.NoSplash = true;
    d.NoWelcome = true;
    // Only the length of each timer is kept, and the returned command is empty, so no tick arrives
    // by itself: the tests send animTickMsg by hand. The callback holds this, so a rig must stay
    // where it was built.
    d.Tick = [this](steady_clock::duration dur, term::TickFunc) {
      ticks.push_back(dur);
      return term::Cmd{};
    };
    if (tune) tune(d);
    model = New(std::move(d));
  }
  Model& m() { return *model; }
  void send(const term::Msg& msg) { model->Update(msg); }
  // Other timers are recorded too, hence the filter on the clock's own 125 ms.
  size_t animTicks() const { return static_cast<size_t>(std::count(ticks.begin(), ticks.end(), std::chrono::milliseconds(125))); }
  // Declared before model and so destroyed after it, as the model's Tick callback writes here.
  std::vector<steady_clock::duration> ticks;
  std::shared_ptr<Model> model;
};

TEST(AnimClock, StillStatesArmNoTick) {
  struct row {
    const char* name;
    std::function<void(Deps&)> tune;
    std::function<void(clockRig&)> act;
    // Large enough for a band, as the next test shows at the same size. A row that keeps these
    // values is therefore still for its own reason and not for lack of space.
    int w = 100, h = 30;
  };
  const std::vector<row> rows = {
      {"text field", {}, [](clockRig& r) { r.m().overlay = std::make_shared<palette>(); }},
      {"reduce motion", [](Deps& d) { d.Config.UI.ReduceMotion = true; }, {}},
      {"blurred, pause on blur", [](Deps& d) { d.Config.UI.PauseOnBlur = true; },
       [](clockRig& r) { r.send(term::BlurMsg{}); }},
      {"tier 0", {}, {}, 20, 8},
      {"static band", [](Deps& d) { d.Config.UI.Band = "static"; }, {}},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.name);
    clockRig r(c.tune);
    if (c.act) c.act(r);
    r.send(term::WindowSizeMsg{c.w, c.h});
    // The repeated size changes nothing but gives the clock one more update in which it could
    // wrongly arm.
    r.send(term::WindowSizeMsg{c.w, c.h});
    EXPECT_EQ(r.animTicks(), 0u);
    EXPECT_FALSE(r.m().animRunning);
  }
}

TEST(AnimClock, OneTickInFlightAndRestartsWhenActiveAgain) {
  clockRig r;
  r.send(term::WindowSizeMsg{100, 30});
  ASSERT_EQ(r.m().geo.bandRows, 1);
  r.send(term::WindowSizeMsg{100, 30});
  r.send(term::WindowSizeMsg{100, 30});
  EXPECT_EQ(r.animTicks(), 1u);  // never two in flight
  // Stands for the tick in flight coming back: the frame goes from 0 to 1 and a second tick is
  // armed in the same update.
  r.send(animTickMsg{});
  EXPECT_EQ(r.m().animFrame, 1);
  EXPECT_EQ(r.animTicks(), 2u);  // the update that counted the frame armed the next

  // A text field stops the clock; the tick that was out counts nothing.
  r.m().overlay = std::make_shared<palette>();
  r.send(animTickMsg{});
  EXPECT_EQ(r.m().animFrame, 1);
  // The tick was used up without arming another, so nothing is in flight. That is why the next
  // update without the overlay has to arm a third.
  EXPECT_EQ(r.animTicks(), 2u);
  r.m().overlay.reset();
  r.send(term::WindowSizeMsg{100, 30});
  EXPECT_EQ(r.animTicks(), 3u);
}

TEST(AnimClock, RepliesMarkKeepsItRunningWithoutHeaderRows) {
  clockRig r;
  // A height of 16 is below the 18 rows the band needs, so only the mark for unread replies can
  // keep the clock going.
  r.send(term::WindowSizeMsg{100, 16});  // no band, no masthead
  EXPECT_EQ(r.animTicks(), 0u);
  r.m().unread->RepliesUnread = 2;
  r.send(term::WindowSizeMsg{100, 16});
  EXPECT_EQ(r.animTicks(), 1u);
  r.m().unread->RepliesUnread = 0;
  // The tick armed for the mark arrives after the replies were read, and the count stays at 1
  // because nothing moves any more.
  r.send(animTickMsg{});
  EXPECT_EQ(r.animTicks(), 1u);
}

// With nothing moving, a text read from the wall clock still turns: the view names the moment its
// soonest age steps, the message the program brings then draws it anew, and a view that shows no
// such text names none.
TEST(AnimClock, AtRestTheViewNamesTheMomentItsSoonestAgeTurns) {
  using namespace std::chrono_literals;
  // Shared between the test and the model's Now, so moving it here moves the model's wall clock.
  // The steady clock used for the view's moment stays real.
  auto wall = std::make_shared<Time>(Time{} + std::chrono::hours(480000));
  clockRig r([&](Deps& d) {
    d.Config.UI.Band = "off";
    d.Config.UI.Home = "classic";
    d.Now = [wall] { return *wall; };
  });
  r.send(term::WindowSizeMsg{100, 30});
  // How far on the view names its moment, and the second line of the thread's row (its counts and age).
  auto view = [&](std::string& row) {
    // Read before the view is drawn, so the time measured can be slightly more than the true wait
    // but not less. The checks below allow for that with a lower bound and one second of slack.
    const auto asked = steady_clock::now();
    term::View v = r.m().View();
    const std::string plain = stripEscapes(v.content);
    // When the title is missing, the search for the line end also fails and from wraps to 0. The
    // next line then returns an empty row without using it.
    const size_t title = plain.find("Fresh thread"), from = plain.find('\n', title) + 1;
    row = title == std::string::npos ? "" : plain.substr(from, plain.find('\n', from) - from);
    // The maximum stands for no moment at all, so it is passed through whole and not turned into a
    // difference.
    return v.until == steady_clock::time_point::max() ? steady_clock::duration::max() : v.until - asked;
  };
  std::string row;
  EXPECT_EQ(view(row), steady_clock::duration::max()) << "an empty list shows no age";

  client::ThreadPage page;
  client::ThreadSummary t;
  t.ID = 1;
  t.Title = "Fresh thread";
  t.Author = "ana";
  t.District = "garden";
  // Fifty seconds old at the start, which gives the steps below: 50 s reads now and turns at 60,
  // in 10 s. Ten seconds later it reads 1m and turns at 120, in 60 s. After 65 more the age is 125
  // s, reads 2m and turns at 180, in 55 s.
  t.CreatedAt = t.LastActivity = std::chrono::floor<std::chrono::milliseconds>(*wall - 50s);
  page.Threads.push_back(t);
  r.send(listMsg{.uid = r.m().home->uid, .gen = r.m().home->gen, .page = std::move(page), .fresh = true});
  struct step {
    std::chrono::seconds later;  // the clock moved on by this, then the moment's message came
    const char* age;
    std::chrono::seconds next;  // the moment the view names, from then
  };
  for (const step& s : {step{0s, " now ", 10s}, step{10s, " 1m ", 60s}, step{65s, " 2m ", 55s}}) {
    *wall += s.later;
    // The first step needs no message, as the list has only just arrived. Later ones stand for the
    // message the program sends when the named moment comes.
    if (s.later > 0s) r.send(term::DueMsg{});
    const auto next = view(row);
    EXPECT_THAT(row, ::testing::HasSubstr(s.age)) << s.later.count();
    EXPECT_GE(next, s.next) << s.later.count();
    EXPECT_LT(next, s.next + 1s) << s.later.count();
  }
}

TEST(AnimClock, BandModeAndTime) {
  struct row {
    const char* band;
    bool reduce;
    const char* mode;
  };
  // The names match by exact case, so "Static" falls back to on, just like an empty value. Reduced
  // motion turns on into static but leaves off as it is.
  for (const row& c : std::vector<row>{{"off", false, "off"},
                                       {"static", false, "static"},
                                       {"Static", false, "on"},
                                       {"", false, "on"},
                                       {"on", true, "static"},
                                       {"off", true, "off"}}) {
    clockRig r([&](Deps& d) {
      d.Config.UI.Band = c.band;
      d.Config.UI.ReduceMotion = c.reduce;
    });
    // 16 frames of 125 ms are 2.0 seconds, the time a running band gets. In the other modes the
    // time stands at 3.0 whatever the frame.
    r.m().animFrame = 16;
    EXPECT_EQ(bandMode(r.m()), c.mode) << c.band;
    EXPECT_DOUBLE_EQ(animT(drawCtx(r.m())), std::string(c.mode) == "on" ? 2.0 : 3.0) << c.band;
  }
}

TEST(ChromeRows, ByHeightBodyAndWordmark) {
  struct row {
    const char* name;
    int h, bodyH;
    std::string board, band;
    int w;
    chromeRowsT want;
  };
  // The sizes fit a rule that the header must leave at least 8 body rows. Body 9 less a band of 1
  // leaves 8, while body 8 would leave 7. Body 12 less 1 and 3 leaves 8. Body 14 less 1 and 5
  // leaves 8, while 13 falls back to three masthead rows. The height sets its own limits as well:
  // the band needs 18, and 29 gets no five-row masthead even with a body of 17.
  const std::vector<row> rows = {
      {"h 17", 17, 20, "AA", "on", 120, {0, 0, 0}},
      {"h 18, body 9", 18, 9, "AA", "on", 120, {1, 0, 0}},
      {"h 18, body 8", 18, 8, "AA", "on", 120, {0, 0, 0}},
      {"h 24 with room", 24, 12, "AA", "on", 120, {1, 3, 0}},
      {"h 24 without room", 24, 11, "AA", "on", 120, {1, 0, 0}},
      {"h 29", 29, 17, "AA", "on", 120, {1, 3, 0}},
      {"h 30, body 14", 30, 14, "AA", "on", 120, {1, 5, 1}},
      {"h 30, body 13", 30, 13, "AA", "on", 120, {1, 3, 0}},
      {"too wide", 30, 20, "ABCDEFGHIJ", "on", 40, {1, 0, 0}},
      {"no glyph", 30, 20, "É", "on", 120, {1, 0, 0}},
      {"band off keeps the masthead", 30, 14, "AA", "off", 120, {0, 5, 1}},
      {"Static counts as on", 30, 14, "AA", "Static", 120, {1, 5, 1}},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.name);
    clockRig r([&](Deps& d) { d.Config.UI.Band = c.band; });
    Model& m = r.m();
    // Size and body height are set directly, not through a size message, so the model does not
    // work out a geometry of its own over the one under test.
    m.w = c.w;
    m.h = c.h;
    m.boardName = c.board;
    geometry g;
    g.tier = Tier::Standard;
    g.bodyH = c.bodyH;
    chromeRowsT got = chromeRows(drawCtx(m), g);
    EXPECT_EQ(got.band, c.want.band);
    EXPECT_EQ(got.mast, c.want.mast);
    EXPECT_EQ(got.pad, c.want.pad);
  }
  // Plenty of height and body, so neither can be the reason that the band is missing in the two
  // checks below.
  clockRig r;
  r.m().h = 40;
  r.m().w = 120;
  r.m().boardName = "AA";
  geometry g;
  g.bodyH = 30;
  EXPECT_EQ(chromeRows(drawCtx(r.m()), g).band, 0) << "tier 0";
  r.m().splash = Box<splashState>::make();
  // The tier is raised so that the splash alone holds the band back.
  g.tier = Tier::Wide;
  EXPECT_EQ(chromeRows(drawCtx(r.m()), g).band, 0) << "splash";
}

TEST(Animation, CycleAndStaticBand) {
  clockRig r([](Deps& d) { d.Config.UI.Animation = "cycle"; });
  // An animation lasts 160 frames, which is 20 seconds at 125 ms. Frame 159 is the last of the
  // first one and 160 the first of the second. Frame 1920 is twelve turns on, and the cycle is
  // back at blocks.
  for (auto [frame, want] : std::vector<std::pair<int64_t, std::string>>{
           {159, "blocks"}, {160, "ascii"}, {320, "lines"}, {1920, "blocks"}}) {
    r.m().animFrame = frame;
    EXPECT_EQ(animationName(drawCtx(r.m())), want) << frame;
  }
  clockRig s([](Deps& d) {
    d.Config.UI.Animation = "cycle";
    d.Config.UI.Band = "static";
  });
  // The same frames that move a running cycle on leave it at its first animation when the band is
  // static.
  for (int64_t frame : {0, 160, 320}) {
    s.m().animFrame = frame;
    EXPECT_EQ(animationName(drawCtx(s.m())), "blocks");
  }
  // A pick for this run wins over the configuration; "theme" follows the theme.
  clockRig p([](Deps& d) { d.Config.UI.Animation = "rain"; });
  // The pick "theme" hides the configured rain and leads to the theme's own animation, so it is
  // not the same as having no pick.
  p.m().anim->session = "theme";
  EXPECT_EQ(animationChoice(p.m()), "blocks");
  p.m().anim->session = "warp";
  EXPECT_EQ(animationChoice(p.m()), "warp");
}

TEST(Animation, UnknownConfiguredNameIsNoted) {
  // An empty value, "theme" and "cycle" are accepted beside real animation names, so only foo
  // leaves a note in the status.
  for (std::string conf : {"", "theme", "cycle", "embers", "foo"}) {
    clockRig r([&](Deps& d) { d.Config.UI.Animation = conf; });
    std::string want = conf == "foo" ? "Animation foo (ui.animation) is not one this client knows, so the "
                                       "theme's (blocks) is used."
                                     : "";
    EXPECT_EQ(r.m().status.text, want) << conf;
    EXPECT_EQ(bandFrame(drawCtx(r.m())).empty(), true);  // width 0 still draws, as nothing
  }
}

TEST(Band, HalvesMirrorOutFromTheCentre) {
  clockRig r([](Deps& d) { d.Theme = std::make_shared<const Theme>(monoTheme()); });
  r.m().w = 10;
  std::vector<int> asked;
  // The stub notes the width it is asked for and returns a row without symmetry, so a half painted
  // the wrong way round would show.
  animDef def{"stub", "", {}, false, [&](int w, int h, bool side, double) {
                asked.push_back(w);
                EXPECT_EQ(h, 1);
                EXPECT_FALSE(side);
                cellRows rows = cellGrid(w, h);
                std::u32string g = U"01╱34";
                for (size_t i = 0; i < rows[0].size() && i < g.size(); ++i) rows[0][i] = {0.5, g[i]};
                return rows;
              }};
  // Column 0 of the half is the centre. The right side reads 01╱34 outward, and the left is the
  // same row reversed with the slash turned over.
  EXPECT_EQ(stripEscapes(cellBand(drawCtx(r.m()), def, 0)), "43╲1001╱34");
  // One request of width 5 for a band of 10: the animation is asked once and its row serves both
  // halves. The check must come before the draws below, which add to the list.
  EXPECT_EQ(asked, std::vector<int>{5});
  r.m().w = 1;
  // A single column shows the centre cell once, not doubled.
  EXPECT_EQ(stripEscapes(cellBand(drawCtx(r.m()), def, 0)), "0");
  r.m().w = 0;
  EXPECT_EQ(cellBand(drawCtx(r.m()), def, 0), "");
  // Rain on an even width: the same streams on both halves, running out from the centre.
  r.m().w = 6;
  std::string rain = stripEscapes(cellBand(drawCtx(r.m()), animByName("rain"), 0));
  // Compares bytes, which works only while rain draws one-byte glyphs that look the same mirrored.
  EXPECT_EQ(rain, std::string(rain.rbegin(), rain.rend()));
  // A blank band would pass the comparison above too, so something must have been drawn.
  EXPECT_NE(rain, "      ");
}

TEST(Band, MonochromeRunsAreDim) {
  clockRig r([](Deps& d) { d.Theme = std::make_shared<const Theme>(monoTheme()); });
  r.m().w = 5;
  // Levels 1 and 0.2 end up in one dim run, because without colours the level makes no difference
  // to the style. The two cells without a glyph become plain spaces and split the run, so c starts
  // a new one.
  std::vector<animCell> cells{{1, U'a'}, {0.2, U'b'}, {}, {0, 0}, {0.9, U'c'}};
  const Theme& th = *r.m().d.Theme;
  std::string painted;
  appendCells(painted, r.m(), cells, 0, false, 0, 0);
  EXPECT_EQ(painted, th.Dim.Render("ab") + "  " + th.Dim.Render("c"));
}

TEST(Band, CachedByKey) {
  clockRig r;
  r.m().w = 40;
  clockDues reads;
  // This context carries the frame's memo, which is what allows drawings to be kept. The short
  // form drawCtx(r.m()) has none.
  const drawCtx dc(r.m(), {.run = 0, .reads = reads, .memo = frameMemo(r.m())});
  styledLine first = bandFrame(dc);
  EXPECT_EQ(widthOf(first.bytes()), 40);
  const styledLine cached = tuikit::Line("cached");
  // Puts a text in the store that no painting would give, so getting it back proves that the
  // stored band was used.
  frameMemo(r.m()).drawings.mastFX->band = cached;
  EXPECT_EQ(bandFrame(dc), cached);  // same key: not painted again
  EXPECT_NE(bandFrame(drawCtx(r.m())), cached) << "outside a frame nothing is kept";
  // The frame is part of the key, so moving it on makes the planted band unusable.
  r.m().animFrame = 1;
  EXPECT_NE(bandFrame(dc), cached);
  EXPECT_EQ(widthOf(bandFrame(dc).bytes()), 40);
}

TEST(Masthead, RowsLeadAndPads) {
  clockRig r;
  Model& m = r.m();
  m.w = 20;
  m.boardName = " AA ";
  // The spaces around the name are trimmed before the letters are drawn.
  EXPECT_EQ(wordmarkName(m), "AA");
  auto art = mastheadArt(m);
  ASSERT_TRUE(art);
  EXPECT_EQ(artRowWidth(*art), std::string(11, ' '));
  // The two letters take 5 cells each with one between them, 11 in all. That leaves 9 of 20, and
  // the odd cell goes to the right: 4 before, 5 after.
  EXPECT_EQ(mastheadLead(m, *art), 4);
  // The five rows include the padding: one blank row, three rows of letters, one blank row. Row 2
  // is therefore the middle of the letters.
  m.geo.mastRows = 5;
  m.geo.mastPad = 1;
  auto rows = mastheadView(drawCtx(m));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].bytes(), std::string(20, ' '));
  EXPECT_EQ(stripEscapes(rows[2]), "    █▄▄▄█ █▄▄▄█     ");
  for (const auto& row : rows) EXPECT_EQ(widthOf(row.bytes()), 20);
  // With neither a board name nor a home name, the wordmark falls back to the host of the server,
  // without scheme or port.
  m.boardName = "";
  m.d.HomeName = "";
  m.d.Config.Server = "https://talk.example:8443";
  EXPECT_EQ(wordmarkName(m), "talk.example");
}

// A model 80 wide with the house colours, following the animation picked.
struct fxRig : clockRig {
  // The theme is set before tune runs, so a test can still replace it. The pick is made after the
  // model is built, as it lives in the model and not in the configuration.
  explicit fxRig(const std::string& anim, const std::function<void(Deps&)>& tune = {})
      : clockRig([&](Deps& d) {
          d.Theme = std::make_shared<const Theme>(houseTheme());
          if (tune) tune(d);
        }) {
    m().w = 80;
    m().anim->session = anim;
  }
};

// Reads from column from down to 0 and turns each glyph over, which is what a left side should
// show. from is the last column, one less than the side's width, and must lie inside the row.
std::string mirrored(const std::vector<animCell>& row, int from) {
  std::string out;
  for (int c = from; c >= 0; --c) {
    char32_t g = row[static_cast<size_t>(c)].g;
    term::AppendUTF8(out, g == 0 ? U' ' : mirrorGlyph(g));
  }
  return out;
}

// The right side's counterpart: the first n columns as they are, with an empty cell written as a
// space. n must not exceed the row's width.
std::string forward(const std::vector<animCell>& row, int n) {
  std::string out;
  for (int c = 0; c < n; ++c) {
    char32_t g = row[static_cast<size_t>(c)].g;
    term::AppendUTF8(out, g == 0 ? U' ' : g);
  }
  return out;
}

TEST(MastheadFX, WhenSidesShow) {
  struct row {
    const char* name;
    std::function<void(Deps&)> tune;
    int lead, aw;
    bool shown;
  };
  // Both sides need at least 12 columns of the 80. A lead of 11 fails on the left, 20 and 49 leave
  // 11 on the right, and 12 and 56 leave exactly 12 on both. A static band keeps its sides, while
  // a band that is off takes them away.
  const std::vector<row> rows = {
      {"masthead_fx off", [](Deps& d) { d.Config.UI.MastheadFX = "off"; }, 20, 20, false},
      {"band off", [](Deps& d) { d.Config.UI.Band = "off"; }, 20, 20, false},
      {"lead 11", {}, 11, 40, false},
      {"right 11", {}, 20, 49, false},
      {"lead 12, right 12", {}, 12, 56, true},
      {"static band", [](Deps& d) { d.Config.UI.Band = "static"; }, 20, 20, true},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.name);
    fxRig r("rain", c.tune);
    auto sides = mastheadFX(drawCtx(r.m()), c.lead, c.aw);
    if (!c.shown) {
      EXPECT_TRUE(sides.empty());
      continue;
    }
    ASSERT_EQ(sides.size(), 3u);
    for (const auto& s : sides) {
      EXPECT_EQ(widthOf(s.left), c.lead);
      EXPECT_EQ(widthOf(s.right), 80 - c.lead - c.aw);
    }
  }
}

TEST(MastheadFX, OneFieldMirroredOutward) {
  for (std::string anim : {"rain", "drift", "skyline"}) {
    SCOPED_TRACE(anim);
    fxRig r(anim, [](Deps& d) { d.Theme = std::make_shared<const Theme>(monoTheme()); });
    r.m().animFrame = 13;
    auto sides = mastheadFX(drawCtx(r.m()), 20, 30);  // right side 30
    // One field is drawn at the width of the wider side, here the right with 80 - 20 - 30 = 30
    // columns. The left side of 20 uses columns 19 down to 0 of the same field, so both sides
    // start from column 0 beside the wordmark.
    cellRows field = animByName(anim).cell(30, 3, true, animT(drawCtx(r.m())));
    ASSERT_EQ(sides.size(), 3u);
    for (size_t y = 0; y < 3; ++y) {
      EXPECT_EQ(stripEscapes(sides[y].left), mirrored(field[y], 19));
      EXPECT_EQ(stripEscapes(sides[y].right), forward(field[y], 30));
      // The three columns next to the wordmark stay blank on both sides, which keeps the letters
      // clear.
      EXPECT_TRUE(stripEscapes(sides[y].left).ends_with("   "));
      EXPECT_TRUE(stripEscapes(sides[y].right).starts_with("   "));
    }
  }
}

TEST(MastheadFX, WarmOnlyForEmbers) {
  fxRig r("embers");
  const Theme& th = modelTheme(r.m());
  // If the two gradients were equal, the warm and cold rows would be too, and the comparisons
  // below would prove nothing.
  ASSERT_FALSE(th.WarmGradient() == th.Gradient());
  const double t = animT(drawCtx(r.m()));
  auto sides = mastheadFX(drawCtx(r.m()), 20, 30);
  cellRows fire = embersField(30, 3, true, t);
  ASSERT_EQ(sides.size(), 3u);
  std::string warm, cold;
  // 50 is the column where the right side begins, 20 of lead and 30 of wordmark. It is passed on
  // so that the expected cells are painted for the same place on the screen.
  appendCells(warm, r.m(), fire[2], 50, true, t, 0);
  appendCells(cold, r.m(), fire[2], 50, false, t, 0);
  EXPECT_EQ(sides[2].right, warm);
  EXPECT_NE(sides[2].right, cold);

  // The plasma sides: the side plasma through the ramp, in the main gradient.
  r.m().anim->session = "ascii";
  sides = mastheadFX(drawCtx(r.m()), 20, 30);
  fx::Field f = fx::SideField(30, 3, t, fx::NewSideParams(fx::PlasmaSeed));
  std::vector<animCell> cells;
  for (double v : f[1]) cells.push_back({v, rampGlyph(animByName("ascii").ramp, v)});
  ASSERT_EQ(sides.size(), 3u);
  std::string painted;
  appendCells(painted, r.m(), cells, 50, false, t, 0);
  EXPECT_EQ(sides[1].right, painted);
  EXPECT_TRUE(stripEscapes(sides[1].right).starts_with("   "));  // dark beside the wordmark
}

TEST(MastheadFX, CachedPerFrameAndTheme) {
  fxRig r("meter");
  clockDues reads;
  const drawCtx dc(r.m(), {.run = 0, .reads = reads, .memo = frameMemo(r.m())});
  // This first call fills the memo, so it must come before the lines that reach into its rows.
  ASSERT_EQ(mastheadFX(dc, 20, 30).size(), 3u);
  // The planted text comes back as long as the key is unchanged. It is planted again after a miss,
  // since the repaint overwrites it, and each round then changes one part of the key: the theme's
  // generation, the frame, the lead.
  frameMemo(r.m()).drawings.mastFX->rows[0].left = "cached";
  EXPECT_EQ(mastheadFX(dc, 20, 30)[0].left, "cached");
  ++thm(r.m()).gen;  // a theme put in place
  EXPECT_NE(mastheadFX(dc, 20, 30)[0].left, "cached");
  frameMemo(r.m()).drawings.mastFX->rows[0].left = "cached";
  r.m().animFrame = 1;
  EXPECT_NE(mastheadFX(dc, 20, 30)[0].left, "cached");
  frameMemo(r.m()).drawings.mastFX->rows[0].left = "cached";
  EXPECT_NE(mastheadFX(dc, 21, 30)[0].left, "cached");
}

TEST(Masthead, SidesBesideTheWordmark) {
  fxRig r("rain", [](Deps& d) { d.Theme = std::make_shared<const Theme>(monoTheme()); });
  Model& m = r.m();
  m.boardName = "AA";
  // Three rows without padding, so row i of the masthead lines up with row i of the sides.
  m.geo.mastRows = 3;
  auto art = mastheadArt(m);
  ASSERT_TRUE(art);
  const int lead = mastheadLead(m, *art), aw = widthOf(artRowWidth(*art));
  auto sides = mastheadFX(drawCtx(m), lead, aw);
  ASSERT_EQ(sides.size(), 3u);
  auto rows = mastheadView(drawCtx(m));
  ASSERT_EQ(rows.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(widthOf(rows[i].bytes()), 80);
    // Compared with the escapes included, so the sides must arrive in the masthead exactly as
    // mastheadFX painted them, colours as well as glyphs.
    EXPECT_TRUE(rows[i].bytes().starts_with(sides[i].left));
    EXPECT_TRUE(rows[i].bytes().ends_with(sides[i].right));
  }
}

}  // namespace
}  // namespace nuvrel::tui
