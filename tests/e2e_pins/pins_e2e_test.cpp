// Pinning end to end: the real binary against the demo board pins and unpins thread #104 "Reading
// other people's code" from the programming district's list, as staff and as a subnuvrel's steward.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "e2e_staff/staff_e2e.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

constexpr std::string_view kPin = "/v1/threads/104/pin";
constexpr std::string_view kTitle = "Reading other people's code";

class PinE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = testutil::ReadFile(DEMO_SEED)}).value(); }

  std::unique_ptr<Terminal> start(const std::string& handle, int cols = 80, int rows = 24) {
    auto t = RunAs(*board, home.path / handle,
                   {.handle = handle,
                    .extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n",
                    .terminal = {.cols = cols, .rows = rows}});
    EXPECT_TRUE(t);
    return t;
  }

  // The list's row of thread #104 carries the pinned mark, or not.
  bool marked(Terminal& t, bool pinned) {
    return t.WaitFor(
        [&](const VTScreen& s) {
          for (int y = 0; y < s.rows(); ++y) {
            const std::string row = s.Row(y);
            if (row.size() > 2 && row.substr(2).starts_with("Reading other people")) return (row[1] == '*') == pinned;
          }
          return false;
        },
        kWait);
  }

  testutil::TempDir home{"e2e-pins"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(PinE2E, StaffPinAndUnpinFromTheDistrictList) {
  auto t = start("board_team", 200, 60);
  ASSERT_NO_FATAL_FAILURE(selectReadingThread(*t));
  ASSERT_TRUE(t->WaitForText("P pin", kWait)) << t->Text() << "the footer offers it";
  t->Send("P");
  ASSERT_TRUE(t->WaitForText("Pin \"Reading other people's code\"?", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Pin this thread? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Pinned \"" + std::string(kTitle) + "\".", kWait)) << t->Text();
  auto pin = WaitForRequest(*board, "POST", kPin, kWait);
  ASSERT_TRUE(pin) << t->Text();
  EXPECT_EQ(pin->body, "") << "a staff pin from the district's list names no level";
  EXPECT_TRUE(marked(*t, true)) << t->Text();

  ASSERT_TRUE(RunPaletteCommand(*t, "unpin thread", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Unpin this thread? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(WaitForRequest(*board, "DELETE", kPin, kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Unpinned \"" + std::string(kTitle) + "\".", kWait)) << t->Text();
  EXPECT_TRUE(marked(*t, false)) << t->Text();
}

// mira stewards s/cpp-async but not the district: from the subnuvrel's own list (whose detail says
// she manages it) she pins at the subnuvrel's level.
TEST_F(PinE2E, ASubnuvrelStewardPinsInsideIt) {
  auto t = start("mira");
  ASSERT_TRUE(RunPaletteCommand(*t, "go to s/cpp-async", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("[ Manage ]", kWait)) << t->Text() << "the detail has loaded";
  ASSERT_TRUE(t->WaitForText("> Reading other people", kWait)) << t->Text();
  t->Send("P");
  ASSERT_TRUE(t->WaitForText("Pin \"Reading other people's code\" in s/cpp-async?", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("It stays at the top of s/cpp-async's list", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Pinned \"" + std::string(kTitle) + "\".", kWait)) << t->Text();
  auto pin = WaitForRequest(*board, "POST", kPin, kWait);
  ASSERT_TRUE(pin) << t->Text();
  EXPECT_EQ(pin->body, R"({"level":"subnuvrel"})");
  EXPECT_TRUE(marked(*t, true)) << t->Text();
}

// A member who stewards nothing is refused before anything is sent.
TEST_F(PinE2E, AMemberIsRefused) {
  auto t = start("rui");
  ASSERT_NO_FATAL_FAILURE(selectReadingThread(*t));
  t->Send("P");
  ASSERT_TRUE(t->WaitForText("Only staff, and the steward of s/cpp-async inside it, can pin threads here.", kWait))
      << t->Text();
  EXPECT_FALSE(board->WaitForLog(
      [](const auto& log) {
        return std::ranges::any_of(log, [](const auto& r) { return r.path == kPin; });
      },
      std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace nuvrel::e2e
