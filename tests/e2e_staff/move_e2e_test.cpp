// The staff move of a thread between subnuvrels end to end: the real binary as board_team (role
// "sysop") against the demo board, whose thread #104 "Reading other people's code" sits in
// s/cpp-async of Programming / C++.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/board.hpp"
#include "board/fault.hpp"
#include "e2e_staff/staff_e2e.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

// Drives the staff move form by keyboard and checks both what the screen says and the JSON body of
// the PUT that reaches the board. One test moves the thread out of its subnuvrel and back in
// within a single session, since the places offered the second time depend on the first move. The
// other has the board refuse the PUT and follows the loss of staff access. Each step waits for its
// screen before the next key, so no key lands on an earlier one.
constexpr std::string_view kLocation = "/v1/sysop/threads/104/location";

class StaffMoveE2E : public StaffE2E {
 protected:
  // Thread #104 open in the reader, from the programming district's list.
  void openThread(Terminal& t) {
    // An ASSERT returns just from the function it stands in; this wrapper makes a failure in the
    // helper stop this one too.
    ASSERT_NO_FATAL_FAILURE(selectReadingThread(t));
    t.Send("\r");
    // Waits for words of the body, because the title already stands in the list and would match
    // before the reader opens.
    ASSERT_TRUE(t.WaitForText("Reading other people's code. What do you", kWait)) << t.Text();
  }
};

TEST_F(StaffMoveE2E, MovesAThreadOutOfItsSubnuvrelAndBackIn) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openThread(*t));
  ASSERT_NO_FATAL_FAILURE(palette(*t, "move thread to subnuvrel"));
  ASSERT_TRUE(t->WaitForText("Move thread #104", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("> out of s/cpp-async (into Programming / C++)", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("s/cpp-debate  Programming / C++", kWait)) << t->Text() << "the trees load";
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Note for the public log", kWait)) << t->Text();
  // Enter with nothing typed leaves the note empty, which the body below shows as "note":"".
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Move thread #104 out of s/cpp-async into its nuvrel? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Thread moved.", kWait)) << t->Text();
  auto out = WaitForRequest(*board, "PUT", kLocation, kWait);
  ASSERT_TRUE(out) << t->Text();
  // Moving out keeps the nuvrel and sends an empty subnuvrel.
  EXPECT_EQ(out->body, R"({"nuvrel":"cpp","subnuvrel":"","note":""})");

  ASSERT_TRUE(t->WaitForText("programming / C++ · 3 replies", kWait)) << t->Text() << "the reader loads it again";

  // Back in: its own subnuvrel is offered again now that it is in none.
  ASSERT_NO_FATAL_FAILURE(palette(*t, "move thread to subnuvrel"));
  ASSERT_TRUE(t->WaitForText("> s/cpp-async  Programming / C++", kWait)) << t->Text();
  EXPECT_EQ(t->Text().find("out of s/"), std::string::npos) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Note for the public log", kWait)) << t->Text();
  t->Send("back home");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Move thread #104 into s/cpp-async? y/n", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Note: back home", kWait)) << t->Text();
  t->Send("y");
  // The first move already left a PUT on this path, so a count of two is what shows that the
  // second was sent before its body is looked up.
  ASSERT_TRUE(board->WaitForCount("PUT", kLocation, 2, kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Thread moved.", kWait)) << t->Text();
  auto back = WaitForRequest(*board, "PUT", kLocation, kWait);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->body, R"({"nuvrel":"cpp","subnuvrel":"cpp-async","note":"back home"})");
}

TEST_F(StaffMoveE2E, SysopOnlyEndsStaffAccess) {
  board->AddFault(
      testboard::Fault::Refuse(403, "sysop_only", "only staff may do this").On("PUT", "/v1/sysop/*").Times(1));
  auto t = start(200, 60);
  ASSERT_NO_FATAL_FAILURE(openThread(*t));
  ASSERT_NO_FATAL_FAILURE(palette(*t, "move thread to subnuvrel"));
  ASSERT_TRUE(t->WaitForText("> out of s/cpp-async (into Programming / C++)", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Note for the public log", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("into its nuvrel? y/n", kWait)) << t->Text();
  const auto log = board->Log();
  // Start-up may already have read the account, so the reload is measured from the count before y:
  // with 2 reads logged here, the check below waits for 3.
  const auto mes = std::ranges::count_if(log, [](const auto& r) { return r.method == "GET" && r.path == "/v1/me"; });
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("You no longer have sysop access. The sysop screen has closed.", kWait)) << t->Text();
  EXPECT_TRUE(
      t->WaitFor([](const VTScreen& s) { return s.Text().find("Move thread #104") == std::string::npos; }, kWait))
      << t->Text() << "the form has closed";
  EXPECT_TRUE(board->WaitForCount("GET", "/v1/me", static_cast<std::size_t>(mes) + 1, kWait)) << "the account reloads";
  ASSERT_TRUE(WaitForRequest(*board, "PUT", kLocation, kWait));
}

}  // namespace
}  // namespace nuvrel::e2e
