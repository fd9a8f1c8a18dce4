// The header rows of the real program against the test board, its board named "AA": the band row
// and the masthead (the name in small block letters) above the header line, what ui.band "off"
// keeps, and a terminal too low for either.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using json = nlohmann::json;

const std::vector<std::string> wordmark = {"▄▀▀▀▄ ▄▀▀▀▄", "█▄▄▄█ █▄▄▄█", "█   █ █   █"};

// The row of the header line: the first that names the trail.
int trailRow(const VTScreen& s) {
  for (int y = 0; y < s.rows(); ++y) {
    if (rowHas(s, y, "Home › Subscribed")) return y;
  }
  return -1;
}

bool blankRow(const VTScreen& s, int y) { return s.Row(y).find_first_not_of(' ') == std::string::npos; }

class HeaderRowsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    json seed = json::parse(testutil::ReadFile(DEMO_SEED));
    seed["board"]["name"] = "AA";
    board = testboard::Board::Start({.tls = true, .seed = seed.dump()}).value();
  }

  std::unique_ptr<Terminal> started(int cols, int rows, std::string config = {}) {
    RunAsOptions o;
    o.extraConfig = std::move(config);
    o.terminal.cols = cols;
    o.terminal.rows = rows;
    EXPECT_TRUE(MakeMemberFolder(*board, home.path, o));
    auto t = RunIn(*board, home.path, o);
    EXPECT_TRUE(t->WaitForText("press any key", std::chrono::seconds(15))) << t->Text();
    t->Send("?");
    EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return trailRow(s) >= 0; }, std::chrono::seconds(15)))
        << t->Text();
    return t;
  }

  void quit(Terminal& t) {
    t.Send("\x03");
    EXPECT_EQ(t.WaitExit(std::chrono::seconds(10)), 0) << t.Text();
  }

  testutil::TempDir home{"e2e-header-rows"};
  std::unique_ptr<testboard::Board> board;
};

// The geometry's chrome rows are granted by the themes and the frame draws the band and masthead.
TEST_F(HeaderRowsE2E, BandAndMastheadAboveTheHeader) {
  auto t = started(120, 40);
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) {
    // band, blank, three wordmark rows, blank, then the header.
    if (trailRow(s) != 6 || blankRow(s, 0) || !blankRow(s, 1) || !blankRow(s, 5)) return false;
    for (int i = 0; i < 3; ++i) {
      if (!rowHas(s, 2 + i, wordmark[static_cast<size_t>(i)])) return false;
    }
    return true;
  })) << t->Text();
  quit(*t);
}

TEST_F(HeaderRowsE2E, BandOffKeepsTheMasthead) {
  auto t = started(120, 40, "[ui]\nband = \"off\"\n");
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) {
    return trailRow(s) == 5 && blankRow(s, 0) && rowHas(s, 1, wordmark[0]) && rowHas(s, 3, wordmark[2]);
  })) << t->Text();
  quit(*t);
}

TEST_F(HeaderRowsE2E, TooLowForEither) {
  auto t = started(120, 17);
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return trailRow(s) == 0; })) << t->Text();
  quit(*t);
}

}  // namespace
}  // namespace nuvrel::e2e
