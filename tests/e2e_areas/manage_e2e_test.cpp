// MANAGE NUVRELS end to end: the real binary against the demo board, whose programming district
// (steward teo) has the nuvrels C++ and Market, reached by the NUVRELS screen's a or the
// palette's manage-nuvrels.
#include <gtest/gtest.h>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

// Each test gets its own board and temporary folder, so a nuvrel that one test adds, closes or
// deletes is not seen by the next. A test starts a member, goes through one of the two openers to
// the manage screen, then checks both what the terminal shows and what request the board logged.
class ManageE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = testutil::ReadFile(DEMO_SEED)}).value(); }

  // Once the home list has loaded: a palette opened before then can be left under the welcome card,
  // which takes the esc meant for it.
  std::unique_ptr<Terminal> start(const std::string& handle, int cols = 80, int rows = 24) {
    // The handle names the folder as well as the account, so a second start with the same handle
    // in one test would reuse the first one's folder.
    auto t = RunAs(*board, home.path / handle,
                   {.handle = handle,
                    .extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n",
                    .terminal = {.cols = cols, .rows = rows}});
    // An EXPECT, since a gtest ASSERT returns without a value and cannot stand in a function that
    // returns one. Either text means the home list is in: which one shows depends on whether the
    // member's feed has anything in it.
    EXPECT_TRUE(t->WaitFor(
        [](const VTScreen& s) {
          const std::string text = s.Text();
          return text.find("Your feed is empty.") != std::string::npos ||
                 text.find("Welcome to programming") != std::string::npos;
        },
        kWait))
        << t->Text();
    return t;
  }

  // A failed ASSERT here leaves only this helper, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop the test too.
  void palette(Terminal& t, const std::string& command) {
    ASSERT_TRUE(RunPaletteCommand(t, command, kWait)) << t.Text();
  }

  // The programming district's list, then its MANAGE NUVRELS screen.
  void openManage(Terminal& t) {
    ASSERT_NO_FATAL_FAILURE(palette(t, "go to district programming"));
    ASSERT_TRUE(t.WaitForText("All of Programming", kWait)) << t.Text();  // NUVRELS first
    t.Send("\r");
    // Staff may manage any district's nuvrels once the account's answer has said they are staff.
    ASSERT_TRUE(Settle(t, *board, {.loads = {"GET /v1/me"}, .shows = {"[ New thread ]"}})) << t.Text();
    ASSERT_NO_FATAL_FAILURE(palette(t, "manage nuvrels"));
    ASSERT_TRUE(t.WaitForText("Nuvrels of Programming", kWait)) << t.Text();
    // The title alone does not show that the rows are in. Market is the last seeded nuvrel, so its
    // numbered row does, and keys sent next act on a filled list.
    ASSERT_TRUE(t.WaitForText("2. Market", kWait)) << t.Text();
  }

  // NUVRELS of programming (uncovered by esc from the C++ list, which the palette opens once the
  // picker has loaded the nuvrels), then its act key.
  void openManageFromNuvrels(Terminal& t) {
    ASSERT_NO_FATAL_FAILURE(palette(t, "go to district programming"));
    ASSERT_TRUE(t.WaitForText("All of Programming", kWait)) << t.Text();  // NUVRELS first
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText("[ New thread ]", kWait)) << t.Text();
    t.Send("z");
    ASSERT_TRUE(t.WaitForText("  Market", kWait)) << t.Text();
    t.Send("\x1b");
    // The picker must be gone before the palette opens, or the next keys could still go to it.
    ASSERT_TRUE(t.WaitFor([](const VTScreen& s) { return s.Text().find("Pick a nuvrel of") == std::string::npos; },
                          kWait))
        << t.Text();
    ASSERT_NO_FATAL_FAILURE(palette(t, "go to nuvrel programming/cpp"));
    // This waits for the C++ list itself, so that the esc below uncovers NUVRELS instead of
    // arriving while the palette's jump is still under way.
    ASSERT_TRUE(t.WaitForText("Tabs, spaces and peace", kWait)) << t.Text();
    t.Send("\x1b");
    ASSERT_TRUE(t.WaitForText("All of Prog", kWait)) << t.Text();
    t.Send("a");
    ASSERT_TRUE(t.WaitForText("Nuvrels of Programming", kWait)) << t.Text();
    ASSERT_TRUE(t.WaitForText("2. Market", kWait)) << t.Text();
  }

  // The request of that method and path, once it has arrived.
  std::optional<testboard::Request> request(std::string_view method, std::string_view path) {
    // Empty when no such request comes within kWait, so tests assert the result before reading its
    // body or query.
    return WaitForRequest(*board, method, path, kWait);
  }

  testutil::TempDir home{"e2e-manage"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(ManageE2E, TheStewardAddsANuvrelAndMovesItUp) {
  auto t = start("teo");
  ASSERT_NO_FATAL_FAILURE(openManageFromNuvrels(*t));
  EXPECT_TRUE(t->WaitForText("K/J reorder", kWait)) << t->Text();
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("Add a nuvrel to Programming", kWait)) << t->Text();
  // Four enters pass through the slug, title and blurb and then submit, the same four that the
  // filled form takes below. The refusal leaves the form open at the slug, where the next text is
  // typed.
  t->Send("\r");
  t->Send("\r");
  t->Send("\r");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Give the nuvrel a slug first", kWait)) << t->Text() << "blank fields are caught";
  // The space is dropped on the way: "rust lang" is shown and posted as "rustlang".
  t->Send("rust lang");
  t->Send("\r");
  t->Send("Rust");
  t->Send("\r");
  t->Send("Everything Rust");
  t->Send("\r");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Added the nuvrel Rust.", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("3. Rust     rustlang", kWait)) << t->Text() << "the new row comes last, its slug in the slugs' column";
  auto post = request("POST", "/v1/districts/programming/nuvrels");
  ASSERT_TRUE(post) << t->Text();
  EXPECT_NE(post->body.find(R"("slug":"rustlang")"), std::string::npos) << post->body;
  EXPECT_TRUE(board->WaitForCount("GET", "/v1/districts", 2)) << "the district list reloads";

  // G selects the last row, which is Rust, and K moves it up one: cpp, market, rustlang becomes
  // cpp, rustlang, market.
  t->Send("G");
  t->Send("K");
  ASSERT_TRUE(t->WaitForText("Moved Rust.", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("2. Rust", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("3. Market", kWait)) << t->Text();
  auto put = request("PUT", "/v1/districts/programming/nuvrels");
  ASSERT_TRUE(put) << t->Text();
  // A move sends the whole new order as a list of slugs, not just the nuvrel that moved.
  EXPECT_NE(put->body.find(R"(["cpp","rustlang","market"])"), std::string::npos) << put->body;
  EXPECT_TRUE(t->WaitForText("Everything Rust", kWait)) << t->Text() << "the detail follows the moved row";
}

TEST_F(ManageE2E, TheStewardEditsABlurbAndIsRefusedADeleteOfANuvrelWithThreads) {
  auto t = start("teo", 200, 60);
  ASSERT_NO_FATAL_FAILURE(openManage(*t));
  t->Send("e");
  ASSERT_TRUE(t->WaitForText("Edit the nuvrel C++ (slug cpp)", kWait)) << t->Text();
  t->Send("\r");  // on to the blurb
  // The leading space sets the sentence off from the blurb already in the field, as typing adds to
  // it.
  t->Send(" Also build systems.");
  t->Send("\r");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Saved the nuvrel C++.", kWait)) << t->Text();
  auto patch = request("PATCH", "/v1/districts/programming/nuvrels/cpp");
  ASSERT_TRUE(patch) << t->Text();
  EXPECT_EQ(patch->body.find("\"title\""), std::string::npos) << patch->body << "only the blurb changed";
  EXPECT_TRUE(t->WaitForText("Also build systems.", kWait)) << t->Text();

  // The steward is warned but may still say yes. The DELETE then goes out without move_threads,
  // the board refuses it, and the prompt turns into an offer to try again.
  t->Send("D");
  ASSERT_TRUE(t->WaitForText("so the server will refuse.", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("y try again", kWait)) << t->Text();
  auto del = request("DELETE", "/v1/districts/programming/nuvrels/cpp");
  ASSERT_TRUE(del) << t->Text();
  EXPECT_EQ(del->query.find("move_threads"), std::string::npos) << del->query;
  t->Send("\x1b");
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("y try again") == std::string::npos; }, kWait))
      << t->Text();
  // C++ still holds the first row, so the refused delete took nothing out of the list.
  EXPECT_TRUE(t->WaitForText("1. C++", kWait)) << t->Text();
}

TEST_F(ManageE2E, StaffDeleteANuvrelMovingItsThreadsAndCloseAnotherToSubnuvrels) {
  auto t = start("board_team", 200, 60);
  ASSERT_NO_FATAL_FAILURE(openManage(*t));
  EXPECT_TRUE(t->WaitForText("O subnuvrels", kWait)) << t->Text();
  // No row has been chosen yet, so O acts on the first one, C++. The small o then asks to close it
  // to new subnuvrels.
  t->Send("O");
  ASSERT_TRUE(t->WaitForText("Subnuvrels in Programming / C++", kWait)) << t->Text();
  t->Send("o");
  ASSERT_TRUE(t->WaitForText("Close Programming / C++ to new subnuvrels? The ones it has stay. y/n", kWait))
      << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Closed to new subnuvrels.", kWait)) << t->Text();
  auto patch = request("PATCH", "/v1/districts/programming/nuvrels/cpp");
  ASSERT_TRUE(patch) << t->Text();
  // Only the field's presence is checked here; the notice above is what shows that the change was
  // to closed.
  EXPECT_NE(patch->body.find("subnuvrels_open"), std::string::npos) << patch->body;

  t->Send("D");
  ASSERT_TRUE(t->WaitForText("They move to the district's general area", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Deleted the nuvrel C++.", kWait)) << t->Text();
  auto del = request("DELETE", "/v1/districts/programming/nuvrels/cpp");
  ASSERT_TRUE(del) << t->Text();
  // For staff the same D key asks for the threads to be moved, so the delete goes through where
  // the steward's was refused.
  EXPECT_NE(del->query.find("move_threads=true"), std::string::npos) << del->query;
  // The rows are numbered by place, so Market goes from 2 to 1 once C++ is gone.
  EXPECT_TRUE(t->WaitForText("1. Market", kWait)) << t->Text();
}

TEST_F(ManageE2E, AMemberWhoIsNotTheStewardIsRefusedThePaletteCommand) {
  auto t = start("mira");
  ASSERT_TRUE(t->WaitForText("Welcome to programming", kWait)) << t->Text();
  ASSERT_NO_FATAL_FAILURE(palette(*t, "go to district programming"));
  ASSERT_TRUE(t->WaitForText("All of Programming", kWait)) << t->Text();  // NUVRELS first
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("[ New thread ]", kWait)) << t->Text();
  // Typed by hand and without enter, unlike the palette helper, which runs the command: the
  // refusal has to show while the command is only typed.
  t->Send(":");
  t->Send("manage nuvrels");
  EXPECT_TRUE(t->WaitForText("Only staff can manage a district's nuvrels.", kWait)) << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
