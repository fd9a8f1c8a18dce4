// Hover in the real program at 200x60 against the test board's demo content, signed in as mira:
// the pointer over a Home feed row, a thread list's row and a post in the reader gives that row
// the hover look, which goes when the pointer leaves or the screen underneath changes.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

// A body row below every list and post of the demo content: nothing to hover there.
constexpr int kAwayY = 50;

// The screen row whose text holds this, -1 when none.
int rowHolding(const VTScreen& s, std::string_view text) {
  for (int y = 0; y < s.rows(); ++y) {
    if (s.Row(y).find(text) != std::string::npos) return y;
  }
  return -1;
}

// The cells of the body column holding (x, y): from the column rule on its left to the one on
// its right.
std::pair<int, int> columnOf(const VTScreen& s, int x, int y) {
  int x0 = x, x1 = x;
  while (x0 > 0 && s.At(x0 - 1, y).text != "│") --x0;
  while (x1 < s.cols() && s.At(x1, y).text != "│") ++x1;
  return {x0, x1};
}

// Cells x0 to x1 of a row as drawn: text, colour and attributes.
std::string look(const VTScreen& s, int y, std::pair<int, int> cells) {
  std::string out;
  for (int x = cells.first; x < cells.second; ++x) {
    auto c = s.At(x, y);
    out += fmt::format("{}|{}{}{}{}{}{}|{}{}{};", c.text, static_cast<int>(c.fg.kind()), c.fg.r(), c.fg.g(), c.fg.b(),
                       c.bold ? "b" : "", c.underline ? "u" : "", c.faint ? "f" : "", c.italic ? "i" : "",
                       c.reverse ? "r" : "");
  }
  return out;
}

// The row hover look: the row's leading blank turned into "›".
bool marked(const VTScreen& s, int y, std::pair<int, int> cells) {
  for (int x = cells.first; x < cells.second; ++x) {
    if (s.At(x, y).text == "›") return true;
  }
  return false;
}

class HoverE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({.tls = true, .seed = testutil::ReadFile(DEMO_SEED)}).value();
  }

  // Past the splash at 200x60, with the rows of `text` drawn.
  std::unique_ptr<Terminal> started(std::string extraConfig, std::string_view text) {
    auto t = RunAs(*board, home.path, {.extraConfig = std::move(extraConfig), .terminal = {.cols = 200, .rows = 60}});
    if (!t) return t;
    EXPECT_TRUE(t->WaitForText("press any key", 15s)) << t->Text();
    t->Send("?");
    EXPECT_TRUE(t->WaitForText(text, kWait)) << t->Text();
    EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.MouseMode() == 3; })) << "motion is reported";
    return t;
  }

  // The pointer on (x, y) restyles row y of its column and marks the row; back at (awayX, awayY)
  // the row is drawn as before.
  void hoverAndLeave(Terminal& t, int x, int y, int awayX, int awayY) {
    const auto col = t.With([&](const VTScreen& s) { return columnOf(s, x, y); });
    const std::string before = t.With([&](const VTScreen& s) { return look(s, y, col); });
    t.MoveMouse(x, y);
    EXPECT_TRUE(t.WaitFor([&](const VTScreen& s) { return look(s, y, col) != before && marked(s, y, col); }, kWait))
        << "no hover look on row " << y << "\n"
        << t.Text();
    t.MoveMouse(awayX, awayY);
    EXPECT_TRUE(t.WaitFor([&](const VTScreen& s) { return look(s, y, col) == before; }, kWait))
        << "the look stayed on row " << y << "\n"
        << t.Text();
  }

  testutil::TempDir home{"e2e-hover"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(HoverE2E, AHomeFeedRowTakesTheLookAndLosesItWhenThePointerLeavesOrAnOverlayOpens) {
  constexpr std::string_view kRow = "Tabs, spaces and peace";
  auto t = started("", kRow);
  ASSERT_TRUE(t);
  const auto [x, y] = t->With([&](const VTScreen& s) { return s.Find(kRow); });
  ASSERT_GT(y, 1);
  hoverAndLeave(*t, x + 3, y, x + 3, kAwayY);
  // An overlay opening over the feed drops the highlight; closing it does not bring it back.
  const auto col = t->With([&](const VTScreen& s) { return columnOf(s, x, y); });
  const std::string before = t->With([&](const VTScreen& s) { return look(s, y, col); });
  t->MoveMouse(x + 3, y);
  ASSERT_TRUE(t->WaitFor([&](const VTScreen& s) { return marked(s, y, col); }, kWait)) << t->Text();
  t->Send(":");
  ASSERT_TRUE(t->WaitFor([&](const VTScreen& s) { return rowHolding(s, kRow) < 0; }, kWait)) << t->Text();
  t->Key("esc");
  EXPECT_TRUE(t->WaitFor([&](const VTScreen& s) { return look(s, y, col) == before; }, kWait)) << t->Text();
}

TEST_F(HoverE2E, AListRowAndAPostInTheReaderTakeTheLookTheFocusMovingDropsIt) {
  constexpr std::string_view kThread = "Which build system in 2027?";
  constexpr std::string_view kPost = "I think the opposite is true in practice.";
  auto t = started("\n[ui]\nhome = \"classic\"\n", kThread);
  ASSERT_TRUE(t);
  const auto [lx, ly] = t->With([&](const VTScreen& s) { return s.Find(kThread); });
  ASSERT_GT(ly, 1);
  hoverAndLeave(*t, lx + 3, ly, lx + 3, kAwayY);

  // Two clicks open the thread in the reader beside the list.
  t->Click(lx + 3, ly);
  t->Click(lx + 3, ly);
  ASSERT_TRUE(t->WaitForText(kPost, kWait)) << t->Text();
  const auto [px, py] = t->With([&](const VTScreen& s) { return s.Find(kPost); });
  hoverAndLeave(*t, px + 3, py, lx + 3, kAwayY);

  // The keys going back to the list take the look away without any motion.
  const auto col = t->With([&](const VTScreen& s) { return columnOf(s, px, py); });
  t->MoveMouse(px + 3, py);
  ASSERT_TRUE(t->WaitFor([&](const VTScreen& s) { return marked(s, py, col); }, kWait)) << t->Text();
  t->Key("esc");
  EXPECT_TRUE(t->WaitFor(
      [&](const VTScreen& s) { return !marked(s, py, col) && s.Row(py).find(kPost) != std::string::npos; }, kWait))
      << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
