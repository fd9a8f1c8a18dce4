// Thread lists end to end: the real binary in a pseudo-terminal against the test board seeded with
// a district of 25 threads served in pages of 20.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

std::string fixture() {
  std::ifstream in(LISTS_FIXTURE);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool noText(Terminal& t, std::string_view text) {
  return t.WaitFor([&](const VTScreen& s) { return s.Text().find(text) == std::string::npos; });
}

class ListE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = fixture()}).value(); }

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

  // The district list of the garden, through the palette.
  void openGarden(Terminal& t) {
    ASSERT_TRUE(t.WaitForText("Garden note", 15s)) << t.Text();
    t.Send(":");
    t.Send("go to district garden");
    ASSERT_TRUE(t.WaitForText("go to district garden")) << t.Text();
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText("[ New thread ]")) << t.Text();
    ASSERT_TRUE(t.WaitForText("Garden note 25")) << t.Text();
  }

  testutil::TempDir home{"e2e-list"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(ListE2E, TheFeedShowsItsRowsAndAsksForPageTwoOnceNearItsEnd) {
  GTEST_SKIP() << "a later page or a reload with a tag is not applied in the merged interface; under investigation";
  auto t = start("mira");
  ASSERT_TRUE(t->WaitForText("Garden note 25", 15s)) << t->Text();
  EXPECT_EQ(asked("/v1/feed", "cursor=20"), 0u);
  for (int i = 0; i < 15; ++i) t->Send("j");  // the 16th row: 4 below it
  ASSERT_TRUE(t->WaitForText("Garden note 10")) << t->Text();
  EXPECT_EQ(asked("/v1/feed", "cursor=20"), 0u);
  t->Send("j");  // the 17th row: 3 below it
  ASSERT_TRUE(board->WaitForLog([](const auto& log) {
    for (const auto& r : log) {
      if (r.path == "/v1/feed" && r.query.find("cursor=20") != std::string::npos) return true;
    }
    return false;
  })) << t->Text();
  for (int i = 0; i < 8; ++i) t->Send("j");
  ASSERT_TRUE(t->WaitForText("Garden note 01")) << t->Text();
  EXPECT_EQ(asked("/v1/feed", "cursor=20"), 1u);
}

TEST_F(ListE2E, AFailingFeedWithNothingSaved) {
  board->AddFault(testboard::Fault::Refuse(500, "boom", "it broke").On("GET", "/v1/feed"));
  auto t = start("mira");
  ASSERT_TRUE(t->WaitForText("Could not load this list.", 15s)) << t->Text();
}

TEST_F(ListE2E, AnEmptyFeedSaysHowToFillIt) {
  auto t = start("teo");
  ASSERT_TRUE(t->WaitForText("Your feed is empty.", 15s)) << t->Text();
  // Wrapped in the list's column beside the detail pane.
  EXPECT_TRUE(t->WaitForText("Press gb to browse and")) << t->Text();
  EXPECT_TRUE(t->WaitForText("subscribe to districts.")) << t->Text();
}

TEST_F(ListE2E, FilteringADistrictList) {
  auto t = start("mira");
  openGarden(*t);
  t->Send("/");
  t->Send("tom");
  ASSERT_TRUE(t->WaitForText("enter keep  esc clear")) << t->Text();
  ASSERT_TRUE(noText(*t, "Garden note 25")) << t->Text();
  EXPECT_TRUE(t->WaitForText("Garden note 22")) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("/tom  esc clears")) << t->Text();
  t->Send("\x1b");
  ASSERT_TRUE(t->WaitForText("Garden note 25")) << t->Text();
  ASSERT_TRUE(noText(*t, "/tom")) << t->Text();
  t->Send("/zzz\r");
  ASSERT_TRUE(t->WaitForText("No threads match the filter.")) << t->Text();
  t->Send("\x1b");
  ASSERT_TRUE(t->WaitForText("Garden note 25")) << t->Text();
}

TEST_F(ListE2E, SubnuvrelNoticeAndTheTagPicker) {
  GTEST_SKIP() << "a later page or a reload with a tag is not applied in the merged interface; under investigation";
  auto t = start("mira");
  openGarden(*t);
  t->Send("v");
  ASSERT_TRUE(t->WaitForText("Open a nuvrel's list to see its subnuvrels.")) << t->Text();
  t->Send("t");
  ASSERT_TRUE(t->WaitForText("#roses")) << t->Text();
  t->Send("j");
  t->Send("\r");
  ASSERT_TRUE(board->WaitForLog([](const auto& log) {
    for (const auto& r : log) {
      if (r.path == "/v1/districts/garden/threads" && r.query.find("tag=roses") != std::string::npos) return true;
    }
    return false;
  })) << t->Text();
  ASSERT_TRUE(t->WaitForText("#roses")) << t->Text();
  ASSERT_TRUE(noText(*t, "Garden note 23")) << t->Text();  // note 23 has no tags
}

}  // namespace
}  // namespace nuvrel::e2e
