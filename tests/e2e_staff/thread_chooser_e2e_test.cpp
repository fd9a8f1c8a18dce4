// The staff thread chooser end to end: the real binary as board_team (role "sysop") against the demo
// board opens it with "a" in the reader and moves a thread to another nuvrel and to a place.
#include <gtest/gtest.h>

#include "e2e/board_member.hpp"
#include "e2e_staff/staff_e2e.hpp"

namespace nuvrel::e2e {
namespace {

class ThreadChooserE2E : public StaffE2E {
 protected:
  // The district's list (from the screen the district opens on, which shows `first`), the cursor
  // moved down `down` rows to the thread, which opens in the reader.
  void openThread(Terminal& t, const std::string& district, const std::string& first, const std::string& title,
                  int down, const std::string& body) {
    ASSERT_NO_FATAL_FAILURE(selectThreadRow(t, district, first, title, down));
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText(body, kWait)) << t.Text();
  }
};

TEST_F(ThreadChooserE2E, MovesAThreadToTheGeneralArea) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(
      openThread(*t, "programming", "All of Programming", "Reading other people", 2, "Reading other people's code. What do you"));
  t->Send("a");
  ASSERT_TRUE(t->WaitForText("Thread #104: Reading other people's code", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("z  nuvrel: move it to another nuvrel of this district", kWait)) << t->Text();
  t->Send("z");
  ASSERT_TRUE(t->WaitForText("Move it to which nuvrel?", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("> general (no nuvrel)", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Note for the public log", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Move thread #104 to general (no nuvrel)? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Thread moved.", kWait)) << t->Text();
  auto put = WaitForRequest(*board, "PUT", "/v1/sysop/threads/104/location", kWait);
  ASSERT_TRUE(put) << t->Text();
  EXPECT_EQ(put->body, R"({"nuvrel":"","note":""})");
}

TEST_F(ThreadChooserE2E, MovesAThreadToAPlace) {
  auto t = start(200, 60);
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "gardening", "Everywhere", "Slugs: humane", 0,
                                     "Slugs: humane ideas. What do you all think?"));
  t->Send("a");
  ASSERT_TRUE(t->WaitForText("Thread #112: Slugs: humane ideas", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("p  place: move it to another place (or to no place)", kWait)) << t->Text();
  t->Send("p");
  ASSERT_TRUE(t->WaitForText("Move thread #112 to a place", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("> No place (only under Everywhere)", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Germany", kWait)) << t->Text();
  t->Key("down");
  ASSERT_TRUE(t->WaitForText("> United States", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("> This place: United States", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Note for the public log", kWait)) << t->Text();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Move thread #112 to United States? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Thread moved.", kWait)) << t->Text();
  auto put = WaitForRequest(*board, "PUT", "/v1/sysop/threads/112/location", kWait);
  ASSERT_TRUE(put) << t->Text();
  EXPECT_EQ(put->body, R"({"nuvrel":"","place":"us","note":""})");
}

}  // namespace
}  // namespace nuvrel::e2e
