// Starting threads end to end: the real binary against the test board seeded with districts of
// every post policy, nuvrels with subnuvrel trees (one a marketplace).
#include <gtest/gtest.h>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

class ThreadE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = testutil::ReadFile(THREAD_FIXTURE)}).value(); }

  std::unique_ptr<Terminal> start(int cols = 100, int rows = 30) {
    return RunAs(*board, home.path / "mira",
                 {.handle = "mira",
                  .extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n",
                  .terminal = {.cols = cols, .rows = rows}});
  }

  // In the new-thread form: the title and the body typed and posted, the reader showing the thread
  // and the list beside selecting it.
  void post(Terminal& t, std::string_view title, std::string_view body) {
    t.Send(title);
    ASSERT_TRUE(t.WaitForText(title)) << t.Text();
    ASSERT_TRUE(TabToField(t, "Body")) << t.Text();
    t.Send(body);
    t.Send("\t\r");
    ASSERT_TRUE(t.WaitForText("Your thread was posted.", 10s)) << t.Text();
    ASSERT_TRUE(t.WaitForText(body)) << t.Text();
    ASSERT_TRUE(t.WaitFor(ListPaneSelects(title), kWait)) << t.Text();
  }

  const testboard::Request* posted() {
    for (const auto& r : log_) {
      if (r.method == "POST" && r.path == "/v1/districts/garden/threads") return &r;
    }
    return nullptr;
  }

  testutil::TempDir home{"e2e-thread"};
  std::unique_ptr<testboard::Board> board;
  std::vector<testboard::Request> log_;
};

TEST_F(ThreadE2E, ANewThreadFromTheDistrictList) {
  auto t = start();
  ASSERT_TRUE(t->WaitForText("Garden note", 15s)) << t->Text();
  // The palette offers the district once the district list is in.
  ASSERT_TRUE(RunPaletteCommand(*t, "go to district garden", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("All of Garden")) << t->Text();  // a district with nuvrels opens on them
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("[ New thread ]")) << t->Text();
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("New thread · Garden")) << t->Text();
  ASSERT_TRUE(t->WaitForText("[ Post ]")) << t->Text();
  t->Send("\x1b[Z");  // shift+tab: from the title round to the post button
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Add a title first.")) << t->Text();

  t->Send("Soil for roses");
  ASSERT_TRUE(t->WaitForText("Soil for roses")) << t->Text();
  ASSERT_TRUE(TabToField(*t, "Tags")) << t->Text();
  // The district's tags come with the form's own load of the district: a word key before then is lost.
  ASSERT_TRUE(Settle(*t, *board, {.loads = {"GET /v1/districts/garden"}, .shows = {"[ ] roses  [ ] soil  [ ] tools"}}))
      << t->Text();
  t->Send("ll ");  // the third word first, then the first
  t->Send("hh ");
  ASSERT_TRUE(t->WaitForText("2 of 5 chosen")) << t->Text();
  ASSERT_TRUE(TabToField(*t, "Body")) << t->Text();
  t->Send("Compost first.");
  t->Send("\t\r");
  ASSERT_TRUE(board->WaitForLog(
      [&](const auto& log) {
        log_ = log;
        return posted() != nullptr;
      },
      10s))
      << t->Text();
  const std::string& body = posted()->body;
  EXPECT_NE(body.find(R"("tags":["roses","tools"])"), std::string::npos) << body;
  EXPECT_NE(body.find(R"("title":"Soil for roses")"), std::string::npos) << body;
  ASSERT_TRUE(t->WaitForText("Your thread was posted.", 10s)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Compost first.")) << t->Text();
}

// The list a thread was posted from selects it beside the reader that shows it, before and after
// its reload: back on the list, the member stands on the new thread, and enter opens that one.
TEST_F(ThreadE2E, TheListSelectsTheThreadJustPosted) {
  auto t = RunAs(*board, home.path / "mira", {.handle = "mira", .terminal = {.cols = 100, .rows = 30}});
  ASSERT_TRUE(t);
  ASSERT_TRUE(Reach(*t, "Home ›", "press any key", " ")) << t->Text();
  ASSERT_TRUE(RunPaletteCommand(*t, "go to district garden", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("All of Garden")) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("[ New thread ]")) << t->Text();
  ASSERT_TRUE(t->WaitForText("> Garden note 03")) << t->Text();
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("New thread · Garden")) << t->Text();
  ASSERT_NO_FATAL_FAILURE(post(*t, "Soil for roses", "Compost first."));
  t->Key("esc");
  ASSERT_TRUE(t->WaitForGone("Your thread was posted.")) << t->Text();
  EXPECT_TRUE(t->With(ListPaneSelects("Soil for roses"))) << t->Text();
  t->Send("j");
  ASSERT_TRUE(t->WaitFor(ListPaneSelects("Garden note 03"), kWait)) << t->Text();
  t->Send("k");
  ASSERT_TRUE(t->WaitFor(ListPaneSelects("Soil for roses"), kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Compost first.")) << t->Text();
  EXPECT_EQ(t->Text().find("Note 3."), std::string::npos) << "enter opened the new thread\n" << t->Text();
}

// Home's Subscribed feed does not list a district the member is not subscribed to: a thread posted
// there from the feed stands at the feed's top, selected beside the reader that shows it, and enter
// back on the feed opens it. On the wide Home esc closes the reader, so that enter is seen to open.
TEST_F(ThreadE2E, AThreadPostedWhereTheFeedDoesNotReachIsItsSelection) {
  auto t = RunAs(*board, home.path / "mira", {.handle = "mira", .terminal = {.cols = 120, .rows = 30}});
  ASSERT_TRUE(t);
  ASSERT_TRUE(Reach(*t, "Home ›", "press any key", " ")) << t->Text();
  ASSERT_TRUE(t->WaitForText("> Garden note 03")) << t->Text();
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("Post in: _")) << t->Text();
  t->Send("kit");
  ASSERT_TRUE(t->WaitForText("Start a thread in Kitchen.")) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("New thread · Kitchen")) << t->Text();
  ASSERT_NO_FATAL_FAILURE(post(*t, "Lentil soup", "Red lentils, an onion."));
  t->Key("esc");
  ASSERT_TRUE(t->WaitForGone("Red lentils, an onion.")) << t->Text();
  EXPECT_TRUE(t->WaitForText("> Lentil soup")) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Red lentils, an onion.")) << t->Text();
  EXPECT_EQ(t->Text().find("Note 3."), std::string::npos) << t->Text();
}

TEST_F(ThreadE2E, ThePickerFromTheClassicHome) {
  auto t = start();
  ASSERT_TRUE(t->WaitForText("Garden note", 15s)) << t->Text();
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("Post in: _")) << t->Text();
  ASSERT_TRUE(t->WaitForText("Kitchen")) << t->Text();
  EXPECT_TRUE(t->WaitForText("Garden")) << t->Text();
  EXPECT_EQ(t->Text().find("Staff room"), std::string::npos) << "a sysop district is not offered to a member";
  t->Send("zz");
  ASSERT_TRUE(t->WaitForText("No district you can post in matches \"zz\".")) << t->Text();
  t->Send("\x7f\x7f");
  ASSERT_TRUE(t->WaitForText("Start a thread in Garden.")) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("New thread · Garden")) << t->Text();
}

TEST_F(ThreadE2E, ThePickerWaitsForASlowDistrictList) {
  board->AddFault(testboard::Fault::Delay(4s).On("GET", "/v1/districts"));
  auto t = start();
  ASSERT_TRUE(t->WaitForText("Garden note", 15s)) << t->Text();
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("Loading the districts…")) << t->Text();
  ASSERT_TRUE(t->WaitForText("Start a thread in Garden.", 15s)) << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
