// Themes in the real program against the test board: a theme set from the palette, the THEMES
// overlay trying themes live, keeping one and putting the old one back, THEME PREVIEW, the
// terminal's colour answers reaching the theme, and the header animations with their overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "art/font.hpp"
#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

// Some cell is drawn in that colour.
bool anyCellIn(const VTScreen& s, uint8_t r, uint8_t g, uint8_t b) {
  for (int y = 0; y < s.rows(); ++y) {
    for (int x = 0; x < s.cols(); ++x) {
      const auto c = s.At(x, y);
      if (c.fg.kind() == term::Color::Kind::RGB && c.fg.r() == r && c.fg.g() == g && c.fg.b() == b) return true;
    }
  }
  return false;
}

class ThemesE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.tls = true, .seed = testutil::ReadFile(DEMO_SEED)}).value(); }

  std::unique_ptr<Terminal> start(std::string ui = {}, std::optional<ColourAnswers> colours = std::nullopt,
                                  int cols = 120, int rows = 40) {
    RunAsOptions o;
    o.extraConfig = "\n[ui]\nsplash = \"off\"\n" + ui;
    o.terminal.cols = cols;
    o.terminal.rows = rows;
    o.terminal.env = {{"COLORTERM", "truecolor"}};
    o.terminal.colours = std::move(colours);
    // A second start runs in the folder the first made.
    auto t = std::filesystem::exists(home.path / "cfg") ? RunIn(*board, home.path, o) : RunAs(*board, home.path, o);
    EXPECT_TRUE(t->WaitForText("Subscribed", kWait)) << t->Text();
    return t;
  }

  // Types the command into the palette and runs it once the palette offers it first.
  void palette(Terminal& t, const std::string& command) {
    t.Send(":");
    t.Send(command);
    ASSERT_TRUE(t.WaitForText("> " + command, kWait)) << t.Text();
    t.Send("\r");
  }

  bool waitColour(Terminal& t, uint8_t r, uint8_t g, uint8_t b) {
    return t.WaitFor([&](const VTScreen& s) { return anyCellIn(s, r, g, b); }, kWait);
  }

  void quit(Terminal& t) {
    t.Send("\x03");
    EXPECT_EQ(t.WaitExit(10s), 0) << t.Text();
  }

  testutil::TempDir home{"e2e-themes"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(ThemesE2E, PaletteSetsASessionTheme) {
  auto t = start();
  EXPECT_FALSE(t->With([](const VTScreen& s) { return anyCellIn(s, 0x40, 0xe0, 0xff); }));
  ASSERT_NO_FATAL_FAILURE(palette(*t, "theme neon"));
  EXPECT_TRUE(t->WaitForText("Theme neon for this session; ui.theme = \"neon\" keeps it.", kWait)) << t->Text();
  EXPECT_TRUE(waitColour(*t, 0x40, 0xe0, 0xff)) << t->Text();  // neon's Primary
  quit(*t);
}

TEST_F(ThemesE2E, ThemesTriesKeepsAndPutsBack) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(palette(*t, "theme"));
  ASSERT_TRUE(t->WaitForText("Move to try a theme", kWait)) << t->Text();
  // The list column is 60 cells here: the description gives way whole, the mark stays, and the
  // detail says the description.
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return MarkedRow(s).starts_with("> house     (in use)  "); }, kWait))
      << t->Text();
  EXPECT_TRUE(t->WaitForText("the default: vivid colours on a dark terminal", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("enter keep", kWait)) << t->Text();
  for (int i = 0; i < 4; ++i) t->Key("down");
  ASSERT_TRUE(t->WaitForText("Trying: ice", kWait)) << t->Text();
  EXPECT_TRUE(waitColour(*t, 0x7f, 0xc8, 0xff)) << t->Text();  // ice's Primary, on the whole screen
  t->Key("enter");
  EXPECT_TRUE(t->WaitForText("Theme ice for this session; ui.theme = \"ice\" keeps it.", kWait)) << t->Text();

  // Again: a move tries ember, esc puts ice back.
  ASSERT_NO_FATAL_FAILURE(palette(*t, "theme"));
  ASSERT_TRUE(t->WaitForText("cold blues on navy (in use)", kWait)) << t->Text();
  t->Key("down");
  ASSERT_TRUE(t->WaitForText("Trying: ember", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return !anyCellIn(s, 0x7f, 0xc8, 0xff); }, kWait)) << t->Text();
  t->Key("esc");
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("Move to try a theme") == std::string::npos; },
                         kWait))
      << t->Text();
  EXPECT_TRUE(waitColour(*t, 0x7f, 0xc8, 0xff)) << t->Text();
  quit(*t);
}

TEST_F(ThemesE2E, PreviewShowsTheSampleAndEnterUsesIt) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(palette(*t, "theme preview paper"));
  ASSERT_TRUE(t->WaitForText("Theme preview: paper", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("How the radio works", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("against #f7f5ee", kWait)) << t->Text();
  t->Key("enter");
  EXPECT_TRUE(t->WaitForText("Theme paper for this session; ui.theme = \"paper\" keeps it.", kWait)) << t->Text();
  quit(*t);
}

TEST_F(ThemesE2E, TerminalAnswersReachTheTerminalTheme) {
  ColourAnswers c;
  c.fg = "rgb:e0e0/e0e0/e0e0";
  c.bg = "rgb:1010/1010/1010";
  for (int i = 0; i < 16; ++i) c.palette[static_cast<size_t>(i)] = "rgb:" + std::to_string(40 + i * 3) + "/80/c0";
  auto t = start("palette = \"terminal\"\n", c);
  ASSERT_NO_FATAL_FAILURE(palette(*t, "theme"));
  ASSERT_TRUE(t->WaitForText("Trying: terminal", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("#101010", kWait)) << t->Text();
  quit(*t);
}

// The band is the top row at 120 x 40; the wordmark's three rows follow a blank one.
constexpr int kBandRow = 0;

bool rowHolds(const VTScreen& s, int y, std::string_view text) { return s.Row(y).find(text) != std::string::npos; }

// Columns of the widest wordmark row once trailing blanks are dropped.
int artWidth(const std::vector<std::string>& rows) {
  int n = 0;
  for (std::string r : rows) {
    while (!r.empty() && r.back() == ' ') r.pop_back();
    n = std::max(n, static_cast<int>(std::ranges::count_if(r, [](char c) { return (c & 0xc0) != 0x80; })));
  }
  return n;
}

TEST_F(ThemesE2E, RainFillsTheBand) {
  auto t = start("animation = \"rain\"\n");
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return rowHolds(s, kBandRow, "@"); }, kWait)) << t->Text();
  quit(*t);
}

TEST_F(ThemesE2E, StaticMeterBesideTheWordmark) {
  art::Rendered art = art::RenderSize("Loopback Board", true, 118);
  ASSERT_TRUE(art.ok);
  std::string first = art.rows[0];
  while (!first.empty() && first.back() == ' ') first.pop_back();
  const int aw = artWidth(art.rows), lead = (120 - aw) / 2;
  std::vector<std::string> runs;
  for (int run = 0; run < 2; ++run) {
    auto t = start("band = \"static\"\nanimation = \"meter\"\n");
    ASSERT_TRUE(t->WaitForText(first, kWait)) << t->Text();
    auto [x, top] = t->With([&](const VTScreen& s) { return s.Find(first); });
    EXPECT_EQ(x, lead);
    std::string rows;
    int drawn = 0;
    t->With([&](const VTScreen& s) {
      for (int y = top; y < top + 3; ++y) {
        for (int c = 0; c < lead - 3; ++c) drawn += s.At(c, y).blank() ? 0 : 1;
        for (int c : {lead - 3, lead - 2, lead - 1, lead + aw, lead + aw + 1, lead + aw + 2}) {
          EXPECT_TRUE(s.At(c, y).blank()) << "row " << y << " column " << c << ": " << s.At(c, y).text;
        }
        rows += s.Row(y) + "\n";
      }
    });
    EXPECT_GT(drawn, 0) << rows;  // the bars stand beside the name
    runs.push_back(rows);
    quit(*t);
  }
  EXPECT_EQ(runs[0], runs[1]);
}

// At 200 columns the list is as wide as its longest row and the detail keeps the rest.
TEST_F(ThemesE2E, AnimationsRowsAreWholeAt200Columns) {
  auto t = start({}, std::nullopt, 200, 60);
  ASSERT_NO_FATAL_FAILURE(palette(*t, "animation"));
  ASSERT_TRUE(t->WaitForText("Move to try an animation in the header above.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("drift    windblown rain slanting down from clouds and out from the name", kWait))
      << t->Text();
  EXPECT_TRUE(t->WaitForText("> blocks   (theme default) (in use) the house plasma in shade blocks ░▒▓█", kWait))
      << t->Text();
  EXPECT_TRUE(
      t->WaitForText("enter keeps blocks for this session, and ui.animation = \"blocks\" in config.toml keeps "
                     "it for good.",
                     kWait))
      << t->Text();
  quit(*t);
}

// At 100x30 the lists leave out a description they have no room for, and the detail beside them
// says the chosen one whole: nothing on either overlay is cut short. THEMES' sample and verdict run
// past its last row, which says so, and pgdn brings them.
TEST_F(ThemesE2E, At100ColumnsNoDescriptionIsCut) {
  auto t = start({}, std::nullopt, 100, 30);
  auto whole = [](std::string words) {
    return [words = std::move(words)](const VTScreen& s) {
      return Words(s).find(words) != std::string::npos && s.Text().find("\u2026") == std::string::npos;
    };
  };
  ASSERT_NO_FATAL_FAILURE(palette(*t, "theme"));
  ASSERT_TRUE(t->WaitForText("Trying: house", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor(whole("the default: vivid colours on a dark terminal"), kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("↓ more · pgdn", kWait)) << t->Text();
  t->Key("pgdown");
  ASSERT_TRUE(t->WaitForText("↑ more · pgup", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Accent  Chrome  Primary dark  Accent dark", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor(whole("The house colours, made for a dark background."), kWait)) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForGone("Move to try a theme", kWait)) << t->Text();

  ASSERT_NO_FATAL_FAILURE(palette(*t, "animation"));
  ASSERT_TRUE(t->WaitForText("Trying: blocks", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor(whole("the house plasma in shade blocks"), kWait)) << t->Text();
  t->Key("up");
  ASSERT_TRUE(t->WaitForText("Trying: the theme's default", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor(whole("follow the theme's default again."), kWait)) << t->Text();
  quit(*t);
}

TEST_F(ThemesE2E, AnimationsTriesKeepsAndPutsBack) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(palette(*t, "animation rain"));
  EXPECT_TRUE(t->WaitForText("Animation rain for this session; ui.animation = \"rain\" keeps it.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return rowHolds(s, kBandRow, "@"); }, kWait)) << t->Text();

  ASSERT_NO_FATAL_FAILURE(palette(*t, "animation"));
  ASSERT_TRUE(t->WaitForText("Move to try an animation in the header above.", kWait)) << t->Text();
  // The list column has no room for rain's description: the detail says it whole.
  EXPECT_TRUE(t->WaitForText("> rain     (in use)  ", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("code rain streaming outward from the name.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("t themes", kWait)) << t->Text();
  t->Key("down");  // drift, tried at once in the band
  ASSERT_TRUE(t->WaitForText("Trying: drift", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return rowHolds(s, kBandRow, "▚"); }, kWait)) << t->Text();
  t->Key("esc");
  EXPECT_TRUE(t->WaitFor(
      [](const VTScreen& s) {
        return s.Text().find("Move to try an animation") == std::string::npos && rowHolds(s, kBandRow, "@") &&
               !rowHolds(s, kBandRow, "▚");
      },
      kWait))
      << t->Text();
  EXPECT_EQ(t->Text().find("Animation drift"), std::string::npos) << t->Text();

  // THEMES' a opens ANIMATIONS, whose t goes back to THEMES.
  ASSERT_NO_FATAL_FAILURE(palette(*t, "theme"));
  ASSERT_TRUE(t->WaitForText("a animations", kWait)) << t->Text();
  t->Send("a");
  ASSERT_TRUE(t->WaitForText("Move to try an animation", kWait)) << t->Text();
  t->Key("up");
  ASSERT_TRUE(t->WaitForText("Trying: lines", kWait)) << t->Text();
  t->Send("t");
  EXPECT_TRUE(t->WaitForText("Animation lines for this session; ui.animation = \"lines\" keeps it.", kWait))
      << t->Text();
  EXPECT_TRUE(t->WaitForText("Move to try a theme", kWait)) << t->Text();
  t->Key("esc");
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("Move to try a theme") == std::string::npos; },
                         kWait))
      << t->Text();
  quit(*t);
}

}  // namespace
}  // namespace nuvrel::e2e
