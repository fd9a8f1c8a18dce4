// Staff actions end to end: the real binary as board_team (role "sysop") against the demo board bans
// a member from USERS, pauses agent posting, renames a queued subnuvrel from SUBNUVRELS, and caps
// a nuvrel's subnuvrels from MANAGE NUVRELS.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e_staff/staff_e2e.hpp"

namespace nuvrel::e2e {
namespace {

using json = nlohmann::json;

// Drives each staff action through the terminal the way a person would, then checks both what the
// screen says and the JSON the board received. Every key is held back until the prompt it answers
// is on screen. The two helpers are shared by both tests: one opens the console, the other fetches
// the body of a request the board has seen.
class StaffActionsE2E : public StaffE2E {
 protected:
  // Returns void because ASSERT macros can't be used in a function that returns a value. Callers
  // wrap it in ASSERT_NO_FATAL_FAILURE, since a fatal failure here leaves only this helper, not
  // the test.
  void console(Terminal& t) { ASSERT_NO_FATAL_FAILURE(openStaffConsole(t, *board, "#501 post #4")); }
  // Gives null JSON when no such request arrives within kWait, so the caller's comparison fails
  // instead of an empty result being dereferenced.
  json body(std::string_view method, std::string_view path) {
    auto r = WaitForRequest(*board, method, path, kWait);
    return r ? json::parse(r->body) : json();
  }
};

TEST_F(StaffActionsE2E, BansAMemberAndPausesAgentPosting) {
  auto t = start(80, 24);
  ASSERT_NO_FATAL_FAILURE(console(*t));
  t->Send("\t");
  t->Send("\t");
  ASSERT_TRUE(t->WaitForText("Enter a handle and press", kWait)) << t->Text();  // cut at 80 columns
  t->Send("teo");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Member since", kWait)) << t->Text();
  t->Send("a");
  ASSERT_TRUE(t->WaitForText("Act on teo", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("ban: the account can no longer sign in", kWait)) << t->Text();
  t->Send("b");
  ASSERT_TRUE(t->WaitForText("> 1. No disruption", kWait)) << t->Text();  // the rules come after the question
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Note for the public log", kWait)) << t->Text();
  // Enter on the empty field sends an empty note, which the body check below expects.
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Type teo and press enter.", kWait)) << t->Text();
  t->Send("teo");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Account banned.", kWait)) << t->Text();
  const json ban = body("POST", "/v1/sysop/users/teo/ban");
  // value() throws on JSON that is not an object, so a request that never came has to stop the
  // test here.
  ASSERT_TRUE(ban.is_object()) << t->Text();
  // The defaults differ from the expected values: a missing note reads as "?" and a missing rule
  // as 0, and both fail.
  EXPECT_EQ(ban.value("note", "?"), "");
  EXPECT_GT(ban.value("rule_id", 0), 0);
  EXPECT_FALSE(ban.contains("seconds"));

  t->Send("\t");
  // The tab asks for the switch again: an answer still on its way would put the old state back over
  // the pause. Both loads show the same words.
  ASSERT_TRUE(Settle(
      *t, *board,
      {.loads = {"GET /v1/sysop/agents-posting", "GET /v1/sysop/agents-posting"}, .shows = {"Agents may post."}}))
      << t->Text();
  t->Send("a");
  ASSERT_TRUE(t->WaitForText("Pause agent posting", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Type pause and press enter.", kWait)) << t->Text();
  t->Send("pause\r");
  ASSERT_TRUE(t->WaitForText("Agent posting paused.", kWait)) << t->Text();
  EXPECT_EQ(body("POST", "/v1/sysop/agents-posting"), json::parse(R"({"enabled":false,"note":""})"));
  // The notice reads "Agent posting paused." without "is", so it can't satisfy this wait.
  EXPECT_TRUE(t->WaitForText("Agent posting is paused.", kWait)) << t->Text() << "the switch loads again";
}

TEST_F(StaffActionsE2E, RenamesAQueuedSubnuvrelAndCapsANuvrel) {
  auto t = start(200, 60);
  ASSERT_NO_FATAL_FAILURE(console(*t));
  t->Send("\x1b[Z");  // shift+tab
  ASSERT_TRUE(t->WaitForText("s/cpp-async \u00b7 Async C++", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Subnuvrel s/cpp-async: Async C++", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("move it to another nuvrel of its district", kWait)) << t->Text();
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("New name (s/<name>)", kWait)) << t->Text();
  // Typed in mixed case on purpose: the question and the request must both carry "myname", while
  // the path still names the old cpp-async.
  t->Send("MyName");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Note for the public log", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Rename s/cpp-async to s/myname? Mutes of it follow. y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Subnuvrel renamed.", kWait)) << t->Text();
  EXPECT_EQ(body("PATCH", "/v1/sysop/subnuvrels/cpp-async"), json::parse(R"({"slug":"myname","note":""})"));
  // The title stays "Async C++", and neither the question nor the notice has this text.
  EXPECT_TRUE(t->WaitForText("s/myname \u00b7 Async C++", kWait)) << t->Text() << "the queue loads again";

  ASSERT_NO_FATAL_FAILURE(palette(*t, "go to district programming"));
  ASSERT_TRUE(t->WaitForText("All of Programming", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("[ New thread ]", kWait)) << t->Text();
  ASSERT_NO_FATAL_FAILURE(palette(*t, "manage nuvrels"));
  ASSERT_TRUE(t->WaitForText("Nuvrels of Programming", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("O subnuvrels", kWait)) << t->Text();
  t->Send("O");
  ASSERT_TRUE(t->WaitForText("Subnuvrels in Programming / C++", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("close it to new subnuvrels (existing ones stay)", kWait)) << t->Text();
  t->Send("c");
  // Stops before the current cap, so the test doesn't depend on its value.
  ASSERT_TRUE(t->WaitForText("Most subnuvrels (0 = no cap; now ", kWait)) << t->Text();
  t->Send("5");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Let Programming / C++ have at most 5 subnuvrels? y/n", kWait)) << t->Text();
  // Counted before the confirming key, so loads made while opening the district don't pass for the
  // reload: with 2 so far, the wait below needs a third.
  const auto districtLoads = board->Count("GET", "/v1/districts/programming");
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Cap set.", kWait)) << t->Text();
  // The cap goes out as a number, together with the open state, which was not changed here.
  EXPECT_EQ(body("PATCH", "/v1/districts/programming/nuvrels/cpp"),
            json::parse(R"({"subnuvrels_open":true,"max_subnuvrels":5})"));
  EXPECT_TRUE(board->WaitForCount("GET", "/v1/districts/programming", districtLoads + 1, kWait))
      << "the district's nuvrels load again";
}

}  // namespace
}  // namespace nuvrel::e2e
