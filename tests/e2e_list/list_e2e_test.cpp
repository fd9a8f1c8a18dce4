// Thread lists end to end: the real binary in a pseudo-terminal against the test board seeded with
// a district of 25 threads served in pages of 20.
#include <gtest/gtest.h>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "term/width.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

// Every wait of these tests: generous, as the program runs under the sanitizers on a busy machine.

class ListE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = testutil::ReadFile(LISTS_FIXTURE)}).value(); }

  // nuvrel signed in as the handle, the classic home layout.
  std::unique_ptr<Terminal> start(const std::string& handle, int cols = 80, int rows = 24) {
    return RunAs(*board, home.path / handle,
                 {.handle = handle,
                  .extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n",
                  .terminal = {.cols = cols, .rows = rows}});
  }

  size_t asked(std::string_view path, std::string_view query) {
    size_t n = 0;
    for (const auto& r : board->Log()) n += r.path == path && r.query.find(query) != std::string::npos ? 1 : 0;
    return n;
  }

  // The district list of the garden, through the palette. The palette gathers its commands when it
  // opens, so one opened before the district list has come offers no district: close it, try again.
  void openGarden(Terminal& t) {
    ASSERT_TRUE(t.WaitForText("Garden note", kWait)) << t.Text();
    ASSERT_TRUE(RunPaletteCommand(t, "go to district garden", kWait)) << t.Text();
    ASSERT_TRUE(t.WaitForText("[ New thread ]", kWait)) << t.Text();
    ASSERT_TRUE(t.WaitForText("Garden note 25", kWait)) << t.Text();
  }

  testutil::TempDir home{"e2e-list"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(ListE2E, TheFeedShowsItsRowsAndAsksForPageTwoOnceNearItsEnd) {
  // Tall enough for both pages: the second shows below the first once it is in, and only then do
  // keys move on into it (until then they stop at the last row held).
  auto t = start("mira", 80, 80);
  ASSERT_TRUE(t->WaitForText("Garden note 25", kWait)) << t->Text();
  EXPECT_EQ(asked("/v1/feed", "cursor=20"), 0u);
  for (int i = 0; i < 15; ++i) t->Send("j");  // the 16th row: 4 below it
  ASSERT_TRUE(t->WaitForText("> Garden note 10", kWait)) << t->Text();
  EXPECT_EQ(asked("/v1/feed", "cursor=20"), 0u);
  t->Send("j");  // the 17th row: 3 below it
  ASSERT_TRUE(board->WaitForLog([](const auto& log) {
    for (const auto& r : log) {
      if (r.path == "/v1/feed" && r.query.find("cursor=20") != std::string::npos) return true;
    }
    return false;
  }, kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Garden note 01", kWait)) << t->Text();
  for (int i = 0; i < 8; ++i) t->Send("j");
  ASSERT_TRUE(t->WaitForText("> Garden note 01", kWait)) << t->Text();
  EXPECT_EQ(asked("/v1/feed", "cursor=20"), 1u);
}

TEST_F(ListE2E, AFailingFeedWithNothingSaved) {
  board->AddFault(testboard::Fault::Refuse(500, "boom", "Feed on fire.").On("GET", "/v1/feed"));
  auto t = start("mira");
  ASSERT_TRUE(t->WaitForText("Could not load this list.", kWait)) << t->Text();
  // The board's own full stop and the status line's are one.
  ASSERT_TRUE(t->WaitForText("Could not load the feed: Feed on fire.", kWait)) << t->Text();
  EXPECT_EQ(t->Text().find("fire.."), std::string::npos) << t->Text();
}

TEST_F(ListE2E, AnEmptyFeedSaysHowToFillIt) {
  auto t = start("teo");
  ASSERT_TRUE(t->WaitForText("Your feed is empty.", kWait)) << t->Text();
  // Wrapped in the list's column beside the detail pane.
  EXPECT_TRUE(t->WaitForText("Press gb to browse and", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("subscribe to districts.", kWait)) << t->Text();
}

TEST_F(ListE2E, FilteringADistrictList) {
  auto t = start("mira");
  ASSERT_NO_FATAL_FAILURE(openGarden(*t));
  t->Send("/");
  t->Send("tom");
  ASSERT_TRUE(t->WaitForText("enter keep  esc clear", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForGone("Garden note 25")) << t->Text();
  EXPECT_TRUE(t->WaitForText("Garden note 22", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("/tom  esc clears", kWait)) << t->Text();
  t->Send("\x1b");
  ASSERT_TRUE(t->WaitForText("Garden note 25", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForGone("/tom")) << t->Text();
  t->Send("/zzz\r");
  ASSERT_TRUE(t->WaitForText("No threads match the filter.", kWait)) << t->Text();
  t->Send("\x1b");
  ASSERT_TRUE(t->WaitForText("Garden note 25", kWait)) << t->Text();
}

// S belongs to Home, Browse, Nuvrels and Subnuvrels: on a district's list it says nothing and sends nothing.
TEST_F(ListE2E, SOnADistrictListDoesNothing) {
  auto t = start("mira");
  ASSERT_NO_FATAL_FAILURE(openGarden(*t));
  const size_t before = board->Log().size();
  t->Send("S");
  t->Send("v");  // a key whose notice shows once S has been handled
  ASSERT_TRUE(t->WaitForText("Open a nuvrel's list to see its subnuvrels.", kWait)) << t->Text();
  EXPECT_EQ(t->Raw().find("Not available yet."), std::string::npos) << t->Text();
  const auto log = board->Log();
  for (size_t i = before; i < log.size(); ++i) {
    EXPECT_EQ(log[i].method, "GET") << log[i].path;
    EXPECT_EQ(log[i].path.find("subscribe"), std::string::npos) << log[i].path;
  }
}

TEST_F(ListE2E, SubnuvrelNoticeAndTheTagPicker) {
  auto t = start("mira");
  ASSERT_NO_FATAL_FAILURE(openGarden(*t));
  t->Send("v");
  ASSERT_TRUE(t->WaitForText("Open a nuvrel's list to see its subnuvrels.", kWait)) << t->Text();
  t->Send("t");
  // The picker lists the district's tags once they have come (the selected row's own tags show
  // beside the list too, so wait for one it does not carry).
  ASSERT_TRUE(t->WaitForText("Pick a tag to filter by", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("#tools", kWait)) << t->Text();
  t->Send("j");
  t->Send("\r");
  ASSERT_TRUE(board->WaitForLog([](const auto& log) {
    for (const auto& r : log) {
      if (r.path == "/v1/districts/garden/threads" && r.query.find("tag=roses") != std::string::npos) return true;
    }
    return false;
  }, kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("#roses", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForGone("Garden note 23")) << t->Text();  // note 23 has no tags
}

// The demo board's busy feed in the narrow list beside the reader: a row's second line gives up the
// district whole, or keeps a readable part of it, never "· 3d · …".
TEST(ListRowsE2E, TheSecondLineOfARowNeverEndsInABareEllipsis) {
  auto board = testboard::Board::Start({.seed = testutil::ReadFile(DEMO_SEED)}).value();
  testutil::TempDir home{"e2e-list-rows"};
  for (const auto& [cols, rows] : {std::pair{80, 24}, std::pair{100, 30}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    auto t = RunAs(*board, home.path / ("mira-" + std::to_string(cols)),
                   {.handle = "mira",
                    .extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n",
                    .terminal = {.cols = cols, .rows = rows}});
    ASSERT_TRUE(t->WaitForText("Welcome to programming", kWait)) << t->Text();
    t->Key("esc");  // the welcome card
    std::vector<std::string> bare;
    const bool none = t->WaitFor(
        [&](const VTScreen& s) {
          bare.clear();
          int metas = 0;
          for (const std::string& line : ListPaneRows(s)) {
            if (line.find(" repl") == std::string::npos) continue;
            ++metas;
            if (!line.ends_with("\u2026")) continue;
            const size_t dot = line.rfind(" \u00b7 ");
            const std::string last = dot == std::string::npos ? line : line.substr(dot + 4);
            if (term::Width(last) < 4) bare.push_back(line);
          }
          return metas >= 5 && bare.empty();
        },
        kWait);
    EXPECT_TRUE(none) << ::testing::PrintToString(bare) << "\n" << t->Text();
  }
}

}  // namespace
}  // namespace nuvrel::e2e
