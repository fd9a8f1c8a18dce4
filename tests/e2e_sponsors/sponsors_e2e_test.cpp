// Sponsored content in the real program against the test board: the card in the wide layout's info
// rail beside a district's threads, its "why?" and link, the label legend in help, and the glint over
// a sponsored zone's name in BROWSE.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/shell.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

class SponsorsE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = testutil::ReadFile(SPONSORS_SEED)}).value(); }

  std::unique_ptr<Terminal> start(const std::string& ui, int cols, int rows) {
    RunAsOptions o;
    o.extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n" + ui;
    o.terminal.cols = cols;
    o.terminal.rows = rows;
    o.terminal.env = {{"COLORTERM", "truecolor"}};
    ColourAnswers c;
    c.fg = "rgb:e0e0/e0e0/e0e0";
    c.bg = "rgb:1010/1010/1010";
    o.terminal.colours = c;
    auto t = RunAs(*board, home.path, o);
    EXPECT_TRUE(t);
    if (t) {
      EXPECT_TRUE(t->WaitForText("Welcome to programming", kWait)) << t->Text();
    }
    return t;
  }

  void quit(Terminal& t) {
    t.Send("\x03");
    EXPECT_EQ(t.WaitExit(10s), 0) << t.Text();
  }

  testutil::TempDir home{"e2e-sponsors"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(SponsorsE2E, TheCardBesideADistrictWhyAndTheLegend) {
  auto t = start("", 140, 40);
  ASSERT_TRUE(t);
  ASSERT_TRUE(RunPaletteCommand(*t, "go to district cooking", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("[ New thread ]", kWait)) << t->Text();
  // The first sponsor lists another district and the second has no card lines: the third shows.
  ASSERT_TRUE(t->WaitForText("Fast C++ builds.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Try the free tier.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Ad · why?", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("→ lumen.example/cpp", kWait)) << t->Text();
  EXPECT_EQ(t->Text().find("A third line, never shown."), std::string::npos) << t->Text();
  EXPECT_EQ(t->Text().find("Irons for every bench."), std::string::npos) << t->Text();
  EXPECT_EQ(t->Text().find("Recipes from us."), std::string::npos) << t->Text();
  auto asked = WaitForRequest(*board, "GET", "/v1/sponsors");
  ASSERT_TRUE(asked);
  EXPECT_FALSE(asked->HeaderValue("Authorization")) << "the sponsors are asked without sign-in";
  EXPECT_EQ(board->Count("GET", "/v1/sponsors"), 1u);

  // The card is the rail's last part: its rows are clicked once the parts above it are drawn whole.
  // The districts are in (the palette offered one), and none had posts today.
  Settled rail = RailSettled({"Who is on · 1", "None yet.", "notice  mail 1", "Invites · 5 left", "Nuvrel FM"});
  rail.loads.push_back("GET /v1/sponsors");

  // The link row opens the link card, marked as a sponsor's; esc gives the list back.
  ASSERT_TRUE(ClickSettled(*t, *board, rail, "→ lumen.example/cpp")) << t->Text();
  ASSERT_TRUE(t->WaitForText("This is a sponsor's link.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Lumen Tools", kWait)) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForGone("This is a sponsor's link.")) << t->Text();

  // "why?" opens WHY THIS AD; enter there reads the explaining thread.
  ASSERT_TRUE(t->WaitForText("Ad · why?", kWait)) << t->Text();
  ASSERT_TRUE(ClickSettled(*t, *board, rail, "why?")) << t->Text();
  ASSERT_TRUE(t->WaitForText("Why this ad", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("The server does not learn which ad you saw.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Ads cannot currently be turned off.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("enter reads \"How NUVREL pays for itself\" · esc closes", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("esc close", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(WaitForRequest(*board, "GET", "/v1/threads/40")) << t->Text();
  ASSERT_TRUE(t->WaitForText("Sponsors pay for the cards", kWait)) << t->Text();

  // The help lists the labels after the keys of this screen, an empty line on each side, and then
  // the keys that work everywhere. From the end, a few lines up bring them into view.
  t->Send("?");
  ASSERT_TRUE(t->WaitForText("Keys on this screen", kWait)) << t->Text();
  t->Send("G");
  ASSERT_TRUE(t->WaitForText("[AD·OWNER]: an ad from Morvax, LLC, the company that runs NUVREL.", kWait)) << t->Text();
  t->Send("kkkkkk");
  EXPECT_TRUE(t->WaitFor(
      [](const VTScreen& s) {
        auto blank = [&](int y) { return s.Row(y).find_first_not_of(' ') == std::string::npos; };
        const int connected = s.Find("[CONNECTED]: the author owns").second;
        const int ad = s.Find("[AD]: a sponsor's account, post or message: paid for.").second;
        const int owner = s.Find("[AD·OWNER]: an ad from Morvax, LLC, the company that runs NUVREL.").second;
        const int everywhere = s.Find("Keys everywhere").second;
        return connected > 2 && blank(connected - 1) && !blank(connected - 2) && connected < ad && ad < owner &&
               blank(owner + 1) && everywhere == owner + 2;
      },
      kWait))
      << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForGone("Keys on this screen")) << t->Text();
  EXPECT_EQ(board->Count("GET", "/v1/sponsors"), 1u);
}

TEST_F(SponsorsE2E, AnOwnersAdWithoutALinkOnANarrowRail) {
  auto t = start("", 120, 40);
  ASSERT_TRUE(t);
  ASSERT_TRUE(RunPaletteCommand(*t, "go to district hardware", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Recipes from us.", kWait)) << t->Text();
  // The rail is 21 cells: the head takes two rows; the link has no scheme, so no link row.
  EXPECT_TRUE(t->WaitForText("Ad · owner's co", kWait)) << t->Text();
  EXPECT_EQ(t->Text().find("Ad · owner's co · why?"), std::string::npos) << t->Text();
  EXPECT_EQ(t->Text().find("morvax.example"), std::string::npos) << t->Text();
  quit(*t);
}

// A failed fetch shows no card and says nothing (the next board document asks again: the unit tests).
TEST_F(SponsorsE2E, AFailedFetchIsSilent) {
  board->AddFault(testboard::Fault::Refuse(503, "unavailable", "down for a moment").On("GET", "/v1/sponsors").Times(1));
  auto t = start("", 140, 40);
  ASSERT_TRUE(t);
  ASSERT_TRUE(RunPaletteCommand(*t, "go to district cooking", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("[ New thread ]", kWait)) << t->Text();
  ASSERT_TRUE(board->WaitForCount("GET", "/v1/sponsors", 1, kWait));
  EXPECT_EQ(t->Text().find("Ad · why?"), std::string::npos) << t->Text();
  EXPECT_EQ(t->Text().find("unavailable"), std::string::npos) << t->Text();
  quit(*t);
}

// The cells of the zone's title in BROWSE: their foreground colours, none while it is not on screen.
std::set<std::string> titleColours(const VTScreen& s, const std::string& title) {
  std::set<std::string> out;
  auto [x, y] = s.Find("[ ] " + title);
  if (x < 0) return out;
  x += 4;
  for (int i = 0; i < static_cast<int>(title.size()); ++i) {
    term::Color c = s.At(x + i, y).fg;
    out.insert(std::to_string(static_cast<int>(c.kind())) + ":" + std::to_string(c.r()) + "," +
               std::to_string(c.g()) + "," + std::to_string(c.b()));
  }
  return out;
}

class GlintE2E : public SponsorsE2E {
 protected:
  // BROWSE with the zones, the cursor moved off the sponsored one.
  std::unique_ptr<Terminal> browse(const std::string& ui) {
    auto t = start(ui, 120, 40);
    if (!t) return t;
    t->Send("gb");
    EXPECT_TRUE(t->WaitForText("Everyday life", kWait)) << t->Text();
    t->Send("j");
    EXPECT_TRUE(t->WaitForText("[ ] Technology", kWait)) << t->Text();
    return t;
  }
};

TEST_F(GlintE2E, ASponsoredZoneGlintsAndReturnsToPlain) {
  auto t = browse("");
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return titleColours(s, "Technology").size() > 1; }, 4s))
      << t->Text();
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return titleColours(s, "Technology").size() == 1; }, 4s))
      << t->Text();
  quit(*t);
}

TEST_F(GlintE2E, ReducedMotionKeepsItStill) {
  auto t = browse("reduce_motion = true\n");
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return titleColours(s, "Technology").size() == 1; }, kWait))
      << t->Text();
  // Over more than a whole sweep (4 s) the title never changes colour.
  EXPECT_FALSE(t->WaitFor([](const VTScreen& s) { return titleColours(s, "Technology").size() > 1; }, 4500ms))
      << t->Text();
  quit(*t);
}

}  // namespace
}  // namespace nuvrel::e2e
