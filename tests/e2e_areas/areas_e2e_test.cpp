// A district's nuvrels end to end: the real binary in a pseudo-terminal against the test board
// seeded with the demo board, whose programming district has the nuvrels C++ and Market.
#include <gtest/gtest.h>

#include "board/board.hpp"
#include "board/fault.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

class AreasE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = testutil::ReadFile(DEMO_SEED)}).value(); }

  std::unique_ptr<Terminal> start(int cols = 80, int rows = 24) {
    return RunAs(*board, home.path / "mira",
                 {.handle = "mira",
                  .extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n",
                  .terminal = {.cols = cols, .rows = rows}});
  }

  // Whether the board was asked for the path with the text in its query.
  bool askedFor(std::string_view path, std::string_view query) {
    return board->WaitForLog([&](const auto& log) {
      for (const auto& r : log) {
        if (r.path == path && r.query.find(query) != std::string::npos) return true;
      }
      return false;
    }, kWait);
  }

  // The programming district's list, through the palette, which offers districts once they load.
  void openProgramming(Terminal& t) {
    ASSERT_TRUE(t.WaitForText("Welcome to programming", kWait)) << t.Text();
    ASSERT_TRUE(RunPaletteCommand(t, "go to district programming", kWait)) << t.Text();
    // A district with nuvrels opens on NUVRELS; its first row is the whole district.
    ASSERT_TRUE(t.WaitForText("All of Programming", kWait)) << t.Text();
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText("[ New thread ]", kWait)) << t.Text();
  }

  // The palette's go-to, typed whole and run once the districts are in (the stack is rebuilt
  // through the district's zone only when the district is listed).
  void goTo(Terminal& t, const std::string& slug) {
    ASSERT_NO_FATAL_FAILURE(openProgramming(t));
    t.Send(":");
    t.Send("go to s/" + slug);
    ASSERT_TRUE(t.WaitForText("> go to s/" + slug, kWait)) << t.Text();
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText("› s/" + slug, kWait)) << t.Text();
  }

  // a opens the manage form once the subnuvrel has loaded, which the list's [ Manage ] button shows.
  void openManage(Terminal& t, const std::string& slug) {
    ASSERT_TRUE(t.WaitForText("[ Manage ]", kWait)) << t.Text();
    t.Send("a");
    ASSERT_TRUE(t.WaitForText("Manage s/" + slug + " · Programming / C++", kWait)) << t.Text();
  }

  testutil::TempDir home{"e2e-areas"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(AreasE2E, SwitchingNuvrelsReloadsTheListForThePickedOne) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openProgramming(*t));
  t->Send("z");
  ASSERT_TRUE(t->WaitForText("Pick a nuvrel of Programming", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("> (all nuvrels)", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("  Market", kWait)) << t->Text() << "the nuvrels come in below general";
  t->Send("j");
  t->Send("j");
  ASSERT_TRUE(t->WaitForText("> C++", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(askedFor("/v1/districts/programming/threads", "nuvrel=cpp")) << t->Text();
  ASSERT_TRUE(t->WaitForGone("Pick a nuvrel of")) << t->Text();
  ASSERT_TRUE(t->WaitForGone("Welcome to programming")) << t->Text() << "a thread outside C++";
  EXPECT_TRUE(t->WaitForText("Tabs, spaces and peace", kWait)) << t->Text();
}

TEST_F(AreasE2E, TheGeneralThreadsAndEscapeClosingWithoutAChange) {
  auto t = start(200, 60);
  ASSERT_NO_FATAL_FAILURE(openProgramming(*t));
  t->Send("z");
  ASSERT_TRUE(t->WaitForText("  Market", kWait)) << t->Text();
  t->Send("\x1b");
  ASSERT_TRUE(t->WaitForGone("Pick a nuvrel of")) << t->Text();
  t->Send("z");
  ASSERT_TRUE(t->WaitForText("> (all nuvrels)", kWait)) << t->Text();
  t->Send("j");
  t->Send("l");
  ASSERT_TRUE(askedFor("/v1/districts/programming/threads", "nuvrel=none")) << t->Text();
  ASSERT_TRUE(t->WaitForText("Welcome to programming", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForGone("Tabs, spaces and peace")) << t->Text();
}

TEST_F(AreasE2E, AClickPicksTheNuvrelDrawnUnderIt) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openProgramming(*t));
  t->Send("z");
  ASSERT_TRUE(t->WaitForText("  Market", kWait)) << t->Text();
  const auto [x, y] = t->With([](const VTScreen& s) { return s.Find("  C++"); });
  ASSERT_GE(y, 0) << t->Text();
  t->Click(x + 3, y);
  ASSERT_TRUE(askedFor("/v1/districts/programming/threads", "nuvrel=cpp")) << t->Text();
  ASSERT_TRUE(t->WaitForGone("Pick a nuvrel of")) << t->Text();
}

TEST_F(AreasE2E, OpenedBeforeTheNuvrelsLoadTheCursorStaysWhenTheyArrive) {
  board->AddFault(testboard::Fault::Delay(2s).On("GET", "/v1/districts/programming"));
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openProgramming(*t));
  t->Send("z");
  ASSERT_TRUE(t->WaitForText("Loading…", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("> (all nuvrels)", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("  general", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("  Market", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForGone("Loading…")) << t->Text();
  EXPECT_TRUE(t->WaitForText("> (all nuvrels)", kWait)) << t->Text();
  t->Send("q");
  ASSERT_TRUE(t->WaitForGone("Pick a nuvrel of")) << t->Text();
}

TEST_F(AreasE2E, GoingToASubnuvrelLandsOnItsThreadsAndEscapeWalksBackHome) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(goTo(*t, "cpp-jobs"));
  ASSERT_TRUE(askedFor("/v1/subnuvrels/cpp-jobs/threads", "")) << t->Text();  // the text can come from the cache first
  EXPECT_TRUE(board->WaitForCount("GET", "/v1/subnuvrels/cpp-jobs/threads", 1));
  EXPECT_EQ(board->Count("GET", "/v1/subnuvrels/cpp-jobs/threads"), 1u);
  // SUBNUVRELS, NUVRELS, the zone's BROWSE and BROWSE, by their headers.
  for (const std::string screen :
       {"Technology › Programming › C++  ", "Technology › Programming  ", "Browse › Technology  ", "Browse  "}) {
    t->Send("\x1b");
    ASSERT_TRUE(t->WaitForText("Loopback Board · " + screen, kWait)) << screen << "\n" << t->Text();
  }
  t->Send("\x1b");
  EXPECT_TRUE(t->WaitForText("Loopback Board · Home", kWait)) << t->Text();
}

// Chosen before the palette's typing pause is over, a go-to closes the palette and its search with
// it, and the subnuvrel's detail that found the place is the list's too.
TEST_F(AreasE2E, AGoToChosenWithinTheSearchPauseAsksForTheSubnuvrelOnce) {
  // The list's threads come late enough that the pause is long over once they show.
  board->AddFault(testboard::Fault::Delay(1s).On("GET", "/v1/subnuvrels/cpp-jobs/threads"));
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openProgramming(*t));
  t->Send(":");
  t->Send("go to s/cpp-jobs\r");
  ASSERT_TRUE(t->WaitForText("› s/cpp-jobs", kWait)) << t->Text();
  ASSERT_TRUE(Settle(*t, *board,
                     {.loads = {"GET /v1/subnuvrels/cpp-jobs", "GET /v1/subnuvrels/cpp-jobs/threads"},
                      .shows = {"No threads in s/cpp-jobs yet."}}))
      << t->Text();
  EXPECT_EQ(board->Count("GET", "/v1/subnuvrels/cpp-jobs"), 1u);
  EXPECT_EQ(board->Count("GET", "/v1/subnuvrels"), 0u) << "no search for the closed palette";
}

// n on SUBNUVRELS starts a thread with the screen's district and nuvrel as its place.
TEST_F(AreasE2E, NOnSubnuvrelsStartsAThreadInThatNuvrel) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(goTo(*t, "cpp-jobs"));
  t->Send("\x1b");
  ASSERT_TRUE(Settle(
      *t, *board, {.loads = {"GET /v1/districts/programming"}, .shows = {"[ New subnuvrel ]", "› Programming › C++"}}))
      << t->Text();
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("New thread · Programming", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Nuvrel  C++", kWait)) << t->Text();
  t->Send("Move semantics in loops");
  ASSERT_TRUE(TabToField(*t, "Body")) << t->Text();
  t->Send("When does it copy?");
  t->Send("\t\r");
  auto req = WaitForRequest(*board, "POST", "/v1/districts/programming/threads");
  ASSERT_TRUE(req) << t->Text();
  EXPECT_NE(req->body.find(R"("nuvrel":"cpp")"), std::string::npos) << req->body;
  EXPECT_EQ(req->body.find("subnuvrel"), std::string::npos) << req->body;
  EXPECT_TRUE(t->WaitForText("Your thread was posted.", kWait)) << t->Text();
}

TEST_F(AreasE2E, AStartedSubnuvrelOpensAndItsStewardDeletesIt) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(goTo(*t, "cpp-jobs"));
  t->Send("\x1b");
  // The form names the nuvrel as the crumb does: by its title once the district's nuvrels are in.
  ASSERT_TRUE(Settle(
      *t, *board, {.loads = {"GET /v1/districts/programming"}, .shows = {"[ New subnuvrel ]", "› Programming › C++"}}))
      << t->Text();
  t->Send("N");
  ASSERT_TRUE(t->WaitForText("New subnuvrel in Programming / C++", kWait)) << t->Text();
  t->Send("tea-room");
  t->Send("\t");
  t->Send("Tea and talk");
  t->Send("\t");
  t->Send("\t");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Start s/tea-room in Programming / C++", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Started s/tea-room. You are its steward.", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("No threads in s/tea-room yet.", kWait)) << t->Text();
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/subnuvrels", 1));
  EXPECT_EQ(board->Count("POST", "/v1/subnuvrels"), 1u);
  ASSERT_NO_FATAL_FAILURE(openManage(*t, "tea-room"));
  t->Send("\t");
  t->Send("\t");
  t->Send("\t");
  ASSERT_TRUE(t->WaitForText("enter delete", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Delete s/tea-room? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Deleted s/tea-room. Its name is free again.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Loopback Board · Technology › Programming › C++ ", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("[ New subnuvrel ]", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForGone("s/tea-room ")) << t->Text();
  EXPECT_TRUE(board->WaitForCount("DELETE", "/v1/subnuvrels/tea-room", 1));
  EXPECT_EQ(board->Count("DELETE", "/v1/subnuvrels/tea-room"), 1u);
}

TEST_F(AreasE2E, TheManageFormsButtonsTakeClicks) {
  auto t = start(200, 60);
  ASSERT_NO_FATAL_FAILURE(goTo(*t, "cpp-async"));
  ASSERT_NO_FATAL_FAILURE(openManage(*t, "cpp-async"));
  // The head can show a frame before the form's buttons do.
  ASSERT_TRUE(t->WaitForText("[ Delete ]", kWait)) << t->Text();
  const auto [x, y] = t->With([](const VTScreen& s) { return s.Find("[ Delete ]"); });
  ASSERT_GE(y, 0) << t->Text();
  t->Click(x + 2, y);
  EXPECT_TRUE(t->WaitForText("s/cpp-async has 1 thread. A steward can delete it only while it is empty.", kWait))
      << t->Text();
  const auto [sx, sy] = t->With([](const VTScreen& s) { return s.Find("[ Save ]"); });
  t->Click(sx + 2, sy);
  EXPECT_TRUE(t->WaitForText("Nothing changed.", kWait)) << t->Text();
  EXPECT_EQ(board->Count("DELETE", "/v1/subnuvrels/cpp-async"), 0u);
}

TEST_F(AreasE2E, APathTypedInThePaletteFindsSubnuvrelsAfterAPause) {
  auto t = start(200, 60);
  ASSERT_TRUE(t->WaitForText("Welcome to programming", kWait)) << t->Text();
  t->Send(":");
  t->Send("s/sw");
  ASSERT_TRUE(t->WaitForText("go to s/swap-shop", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Open the threads of s/swap-shop (Programming / Market).", kWait)) << t->Text();
  EXPECT_TRUE(board->WaitForCount("GET", "/v1/subnuvrels", 1));
  EXPECT_EQ(board->Count("GET", "/v1/subnuvrels"), 1u);
}

}  // namespace
}  // namespace nuvrel::e2e
