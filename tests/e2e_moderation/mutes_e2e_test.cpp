// Mutes and blocks end to end: x in a thread offers what can be muted there and writes the pick, and
// MUTES lists the board's mutes and blocks by kind and removes them.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

// The default seed, with a tagged thread in a nuvrel, a block and a mute of every other kind.
std::string mutesSeed() {
  auto seed = nlohmann::json::parse(testutil::ReadFile(MOD_SEED));
  // The nuvrel and the two tags give the mute menu its "s", "1" and "2" rows. The braces round
  // "cpp" and "rust" make an array: only a list made up wholly of string-keyed pairs becomes an
  // object.
  seed["threads"].push_back({{"id", 70},
                             {"district", "programming"},
                             {"title", "Modules at last"},
                             {"author", "teo"},
                             {"author_class", "member"},
                             {"created_at", 1767225600000},
                             {"last_activity", 1767225600000},
                             {"tags", {"cpp", "rust"}},
                             {"nuvrel", {{"slug", "cpp"}, {"title", "C++"}}},
                             {"posts",
                              {{{"id", 71},
                                {"parent_post", nullptr},
                                {"created_at", 1767225600000},
                                {"author", "teo"},
                                {"author_class", "member"},
                                {"is_bot", false},
                                {"body", "Modules finally build."}}}}});
  // Builds one mute belonging to mira, the member the program is signed in as. The ids passed in
  // must differ, since removal addresses a mute by its id.
  auto mute = [](int64_t id, const char* kind, const char* value) {
    return nlohmann::json{{"handle", "mira"}, {"id", id}, {"kind", kind}, {"value", value}, {"created_at", 1767225600000}};
  };
  seed["mutes"].push_back(mute(11, "user", "board_team"));
  seed["mutes"].push_back(mute(12, "nuvrel", "cooking/bread"));
  seed["mutes"].push_back(mute(13, "subnuvrel", "cpp-async"));
  seed["mutes"].push_back(mute(14, "tag", "cooking/sourdough"));
  // "mood" has no group of its own on the MUTES screen, so this one is expected under "Other".
  seed["mutes"].push_back(mute(15, "mood", "grumpy"));
  // Assigned rather than appended, so exactly one block exists and the tests can count on "Blocked
  // · 1".
  seed["blocks"] = {{{"handle", "mira"}, {"blocked", "spammer"}, {"id", 20}}};
  return seed.dump();
}

class MutesE2E : public ::testing::Test {
 protected:
  // The program is started here, as no test needs to change the board beforehand. A fatal failure
  // in SetUp keeps the test body from running, so the tests need no check of their own for it.
  void SetUp() override {
    board = testboard::Board::Start({.seed = mutesSeed()}).value();
    ASSERT_TRUE(MakeMemberFolder(*board, home.path, {.extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n"}));
    t = RunIn(*board, home.path, {.terminal = {.cols = 100, .rows = 30}});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->WaitForText("Modules at last", kWait)) << t->Text();
  }

  // The seeded thread in the reader, found through the list's filter.
  void openThread() {
    t->Key("/");
    t->Send("Modules at last");
    ASSERT_TRUE(t->WaitForText("enter keep")) << t->Text();
    t->Key("enter");
    // The hint must be gone before the next enter, which is meant for the list and not for the
    // filter.
    ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("enter keep") == std::string::npos; }));
    t->Key("enter");
    ASSERT_TRUE(t->WaitForText("Modules finally build.", kWait)) << t->Text();
    // x offers the thread's areas by the titles known when it opens: the crumb shows them once the
    // directory is in.
    ASSERT_TRUE(Settle(*t, *board,
                       {.loads = {"GET /v1/zones", "GET /v1/districts"}, .shows = {"Technology › Programming › C++"}}))
        << t->Text();
  }

  // A POST to /v1/mutes whose body holds the field with that value.
  bool muteSent(const std::string& field, const std::string& value) {
    // Waits on the log instead of reading it once, because the request may still be on its way
    // when the screen changes.
    return board->WaitForLog([&](const std::vector<testboard::Request>& log) {
      for (const auto& r : log) {
        if (r.method != "POST" || r.path != "/v1/mutes") continue;
        // Parsing with exceptions off turns a malformed body into a value that is not an object,
        // which is then skipped. The field asked for must hold a string wherever it is present,
        // since value() throws on another type.
        auto body = nlohmann::json::parse(r.body, nullptr, false);
        if (body.is_object() && body.value(field, "") == value) return true;
      }
      return false;
    });
  }

  testutil::TempDir home{"e2e-mutes"};
  std::unique_ptr<testboard::Board> board;
  std::unique_ptr<Terminal> t;
};

TEST_F(MutesE2E, MuteADistrictFromAThreadAndRemoveItOnMutes) {
  openThread();
  if (HasFatalFailure()) return;

  t->Send("x");
  ASSERT_TRUE(t->WaitForText("Mute what?", kWait)) << t->Text();
  // The tags are numbered in the order the thread carries them, so "1" is cpp and "2" is rust.
  for (const char* row : {"u  the person: teo", "b  block the person: teo", "d  the district: Programming",
                          "s  the nuvrel: Programming / ", "1  the tag: #cpp", "2  the tag: #rust",
                          "Press the key of what to mute. Nobody is told."}) {
    EXPECT_TRUE(t->WaitForText(row)) << row << "\n" << t->Text();
  }
  t->Send("d");
  ASSERT_TRUE(t->WaitForText("Mute the district Programming? y/n")) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Muted the district Programming.", kWait)) << t->Text();
  EXPECT_TRUE(muteSent("kind", "district"));

  t->Send("g");
  t->Send("u");
  // The seeding code above adds no district mute, so this group of one is the mute just made.
  ASSERT_TRUE(t->WaitForText("Districts \u00b7 1", kWait)) << t->Text();
  // One row for each kind seeded, with its group's count. The keyword "spoiler" is not added by
  // mutesSeed() and comes from the seed file.
  for (const char* row : {"Blocked \u00b7 1", "spammer", "People \u00b7 1", "Nuvrels \u00b7 1", "cooking / bread",
                          "Subnuvrels \u00b7 1", "s/cpp-async", "Tags \u00b7 1", "cooking/sourdough",
                          "Keywords \u00b7 1", "spoiler", "Other \u00b7 1", "grumpy"}) {
    EXPECT_TRUE(t->WaitForText(row)) << row << "\n" << t->Text();
  }
  // The block, then the person, then the district.
  t->Send("j");
  t->Send("j");
  t->Send("D");
  ASSERT_TRUE(t->WaitForText("Remove the mute on district programming? y/n")) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Mute removed.", kWait)) << t->Text();
  // The board picks the new mute's id, so any id is accepted except 11. That is the person's mute
  // one row up, which would be removed if the selection had moved one step too few.
  EXPECT_TRUE(board->WaitForLog([](const std::vector<testboard::Request>& log) {
    for (const auto& r : log) {
      if (r.method == "DELETE" && r.path.starts_with("/v1/mutes/") && r.path != "/v1/mutes/11") return true;
    }
    return false;
  })) << "DELETE /v1/mutes/<the new mute's id>";
  // The group held a single mute, so its heading has to go along with the row.
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("Districts \u00b7") == std::string::npos; },
                         kWait))
      << t->Text();
  t->Send("\x03");
}

TEST_F(MutesE2E, AClickedOptionBlocksThePostsAuthor) {
  openThread();
  if (HasFatalFailure()) return;
  t->Send("x");
  ASSERT_TRUE(t->WaitForText("b  block the person: teo", kWait)) << t->Text();
  // The position is read from the screen, so the click follows the option if the menu moves or
  // gains rows.
  const auto [x, y] = t->With([](const VTScreen& s) { return s.Find("block the person: teo"); });
  t->Click(x, y);
  ASSERT_TRUE(t->WaitForText("Block teo? They will not be able to message or follow you")) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Blocked teo. They are not told.", kWait)) << t->Text();
  EXPECT_TRUE(board->WaitForLog([](const std::vector<testboard::Request>& log) {
    for (const auto& r : log) {
      if (r.method != "POST" || r.path != "/v1/blocks") continue;
      if (nlohmann::json::parse(r.body, nullptr, false).value("handle", "") == "teo") return true;
    }
    return false;
  }));
  t->Send("g");
  t->Send("u");
  // The seeded spammer and now teo make two.
  ASSERT_TRUE(t->WaitForText("Blocked \u00b7 2", kWait)) << t->Text();
  t->Send("\x03");
}

TEST_F(MutesE2E, AClickedBlockIsUnblockedAndAKeywordMuted) {
  t->Send("g");
  t->Send("u");
  ASSERT_TRUE(t->WaitForText("Blocked \u00b7 1", kWait)) << t->Text();
  // "grumpy" stands in another group than the block, so waiting for both makes sure there are rows
  // to click in each.
  ASSERT_TRUE(t->WaitForText("grumpy", kWait)) << t->Text();
  const auto [x, y] = t->With([](const VTScreen& s) { return s.Find("grumpy"); });
  // The selection starts on the block, as the two steps down in the district test show. Clicking
  // elsewhere first makes sure that it is the click on spammer that selects it.
  t->Click(x, y);
  // Looked up again after the first click, in case that moved the rows.
  const auto [bx, by] = t->With([](const VTScreen& s) { return s.Find("spammer"); });
  t->Click(bx, by);
  t->Send("D");
  ASSERT_TRUE(t->WaitForText("Unblock person spammer? y/n")) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Unblocked spammer. Nothing the block removed comes back.", kWait)) << t->Text();
  EXPECT_TRUE(board->WaitForCount("DELETE", "/v1/blocks/20", 1));
  // The wait above is for the request to arrive; this checks that it was not sent twice.
  EXPECT_EQ(board->Count("DELETE", "/v1/blocks/20"), 1u);
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("Blocked \u00b7") == std::string::npos; },
                         kWait))
      << t->Text();

  t->Send("n");
  ASSERT_TRUE(t->WaitForText("Mute keyword")) << t->Text();
  // The blanks at both ends are dropped and the one inside stays: "  plot twist " is sent as "plot
  // twist".
  t->Send("  plot twist ");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Muted the keyword \"plot twist\".", kWait)) << t->Text();
  EXPECT_TRUE(muteSent("value", "plot twist"));
  // The new keyword joins "spoiler", so the heading goes from 1 to 2.
  EXPECT_TRUE(t->WaitForText("Keywords \u00b7 2", kWait)) << t->Text();
  t->Send("\x03");
}

}  // namespace
}  // namespace nuvrel::e2e
