// MAIL end to end: the real program in a pseudo-terminal against the test board, whose member has a
// conversation with another member and one with an agent.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "board/board.hpp"
#include "board/fetch.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kPrivacy = "Direct messages are not end-to-end encrypted. The server can read them.";

// The built-in fixture with the agent's account and conversation added.
std::string mailSeed() {
  auto seed = nlohmann::json::parse(testutil::ReadFile(MAIL_SEED));
  auto more = nlohmann::json::parse(testutil::ReadFile(MAIL_FIXTURE));
  for (const char* section : {"accounts", "conversations"}) {
    for (auto& v : more[section]) seed[section].push_back(v);
  }
  return seed.dump();
}

// The list column's words (the body rows left of the column rule), with single blanks between them.
std::string listWords(const VTScreen& s) {
  std::string out;
  for (int y = 0; y < s.rows(); ++y) {
    std::string row = s.Row(y);
    size_t rule = row.find("\u2502");
    if (rule == std::string::npos) continue;
    std::istringstream words(row.substr(0, rule));
    for (std::string w; words >> w;) out += (out.empty() ? "" : " ") + w;
  }
  return out;
}

// Requests of the log with this method and path whose query holds the text.
size_t requests(const std::vector<testboard::Request>& log, std::string_view method, std::string_view path,
                std::string_view query = {}) {
  return static_cast<size_t>(std::ranges::count_if(log, [&](const testboard::Request& r) {
    return r.method == method && r.path == path && r.query.find(query) != std::string::npos;
  }));
}

class MailE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = seed()}).value(); }
  virtual std::string seed() { return mailSeed(); }

  std::unique_ptr<Terminal> start(int cols, int rows) {
    return RunAs(*board, home.path,
                 {.extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n", .terminal = {.cols = cols, .rows = rows}});
  }

  // g m once home has drawn, until the conversations show.
  void openMail(Terminal& t) {
    ASSERT_TRUE(t.WaitForText("Welcome to programming", kWait)) << t.Text();
    t.Send("gm");
    ASSERT_TRUE(t.WaitForText("helper_bot", kWait)) << t.Text();
    ASSERT_TRUE(t.WaitForText("teo", kWait)) << t.Text();
  }

  // The conversation with teo, second in the list, open in the reader.
  void openTeo(Terminal& t) {
    ASSERT_NO_FATAL_FAILURE(openMail(t));
    ASSERT_TRUE(t.WaitForText("Press enter to read this conversation.", kWait)) << t.Text();
    t.Send("j\r");
    ASSERT_TRUE(t.WaitForText("Yes please.", kWait)) << t.Text();
    ASSERT_TRUE(t.WaitForText("r reply", kWait)) << t.Text();
  }

  testutil::TempDir home{"e2e-mail"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(MailE2E, GoToMailListsTheConversationsNewestFirstAboveThePrivacySentence) {
  auto t = start(200, 40);
  ASSERT_NO_FATAL_FAILURE(openMail(*t));
  // Wrapped to the list's column, under the rule.
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return listWords(s).ends_with(kPrivacy); }, kWait)) << t->Text();
  const std::string text = t->Text();
  const size_t agent = text.find("helper_bot [AGENT]");
  const size_t member = text.find("teo");
  ASSERT_NE(agent, std::string::npos) << text;
  EXPECT_LT(agent, member) << "the agent wrote last";
  EXPECT_NE(text.find("1 new"), std::string::npos) << "the agent's message is unread\n" << text;
  EXPECT_NE(text.find("Your answer is ready."), std::string::npos) << text;
  EXPECT_LT(member, text.find(kPrivacy));
  EXPECT_NE(text.find("enter read"), std::string::npos) << text;
}

TEST_F(MailE2E, EnterOpensTheSelectedConversationInTheReader) {
  auto t = start(200, 40);
  ASSERT_NO_FATAL_FAILURE(openMail(*t));
  ASSERT_TRUE(t->WaitForText("Press enter to read this conversation.", kWait)) << t->Text();
  t->Send("j\r");  // the conversation with teo, second in the list
  // The reader takes the column where the selected conversation's summary was, with its messages.
  ASSERT_TRUE(t->WaitForText("Hi Mira, bread tonight?", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Yes please.", kWait)) << t->Text();
  // The frame may still be arriving when the messages show: wait for the summary to go.
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("Press enter to read") == std::string::npos; },
                         kWait))
      << t->Text();
  EXPECT_TRUE(t->WaitForText("r reply", kWait)) << "the conversation has the keys\n" << t->Text();
}

TEST_F(MailE2E, ANewMessageOpensItsConversationBesideMail) {
  auto t = start(100, 30);
  ASSERT_NO_FATAL_FAILURE(openMail(*t));
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("New message", kWait)) << t->Text();
  t->Send("teo");
  t->Send("\t");
  t->Send("See you at eight.");
  ASSERT_TRUE(t->WaitForText("See you at eight.", kWait)) << t->Text();
  t->Send("\t\r");
  ASSERT_TRUE(board->WaitForLog(
      [](const auto& log) {
        return std::ranges::any_of(log, [](const auto& r) { return r.method == "POST" && r.path == "/v1/dms"; });
      },
      kWait))
      << t->Text();
  ASSERT_TRUE(t->WaitForText("Your message was sent.", kWait)) << t->Text();
  // Mail stays on top and the conversation, loaded whole, is open beside it.
  EXPECT_TRUE(t->WaitForText("Hi Mira, bread tonight?", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Mail › teo", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText(">mira · now", kWait)) << "the sent message is selected\n" << t->Text();
}

// Hidden from the palette, the conversation leaves MAIL at once, without going back into MAIL.
TEST_F(MailE2E, AHiddenConversationLeavesTheListAtOnce) {
  auto t = start(120, 30);
  ASSERT_NO_FATAL_FAILURE(openTeo(*t));
  t->Send(":");
  ASSERT_TRUE(t->WaitForText("Commands", kWait)) << t->Text();
  t->Send("hide conversation for me");
  ASSERT_TRUE(t->WaitForText("until a new message arrives", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("The conversation is hidden for you.", kWait)) << t->Text();
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/dms/7/hide", 1, kWait));
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) {
    const std::string words = listWords(s);
    return words.find("helper_bot") != std::string::npos && words.find("teo") == std::string::npos;
  }, kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("Yes please.") == std::string::npos; }, kWait))
      << "the conversation closed\n" << t->Text();
}

TEST_F(MailE2E, NOpensTheNewMessageComposer) {
  auto t = start(80, 24);
  ASSERT_NO_FATAL_FAILURE(openMail(*t));
  t->Send("n");
  EXPECT_TRUE(t->WaitForText("New message", kWait)) << t->Text();
}

TEST_F(MailE2E, AReplyInTheConversationIsSentAndSelected) {
  auto t = start(120, 30);
  ASSERT_NO_FATAL_FAILURE(openTeo(*t));
  t->Send("r");
  ASSERT_TRUE(t->WaitForText("Message to teo", kWait)) << t->Text();
  t->Send("On my way.");
  ASSERT_TRUE(t->WaitForText("On my way.", kWait)) << t->Text();
  t->Send("\t\r");
  ASSERT_TRUE(t->WaitForText("Your message was sent.", kWait)) << t->Text();
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/dms/7/messages", 1));
  EXPECT_EQ(requests(board->Log(), "POST", "/v1/dms/7/messages"), 1u);
  EXPECT_TRUE(t->WaitForText(">mira · now", kWait)) << "the sent message is selected\n" << t->Text();
}

TEST_F(MailE2E, AMessageFromTheOtherMemberArrivesWithoutAKey) {
  auto t = start(120, 30);
  ASSERT_NO_FATAL_FAILURE(openTeo(*t));
  const std::string token = board->IssueToken("teo").value();
  auto f = testboard::Fetch(board->URL() + "/v1/dms/7/messages",
                            {.method = "POST", .body = R"({"body":"Bring flour."})",
                             .headers = {"Content-Type: application/json"}, .bearer = token});
  ASSERT_EQ(f.status, 201) << f.body;
  EXPECT_TRUE(t->WaitForText("Bring flour.", kWait)) << t->Text();
}

// Thirty conversations: more than the board's page of 25.
class MailPagesE2E : public MailE2E {
 protected:
  std::string seed() override {
    auto s = nlohmann::json::parse(mailSeed());
    for (int i = 0; i < 30; ++i) {
      const int id = 100 + 2 * i;
      s["conversations"].push_back({{"id", id},
                                    {"members", {"mira", "teo"}},
                                    {"messages",
                                     {{{"id", id + 1},
                                       {"author", "teo"},
                                       {"author_class", "member"},
                                       {"is_bot", false},
                                       {"body", "Note " + std::to_string(i)},
                                       {"created_at", 1767226300000 + i}}}}});
    }
    return s.dump();
  }
};

TEST_F(MailPagesE2E, LeavingDuringAPageLoadDoesNotStopThePaging) {
  auto t = start(120, 30);
  ASSERT_TRUE(t->WaitForText("Welcome to programming", kWait)) << t->Text();
  t->Send("gm");
  ASSERT_TRUE(t->WaitForText("Note 29", kWait)) << t->Text();
  board->AddFault(testboard::Fault::Delay(3000ms).On("GET", "/v1/dms").Times(1));
  t->Send("G");
  t->Send("h");  // leave Mail while the next page is on its way
  ASSERT_TRUE(board->WaitForLog([](const auto& log) { return requests(log, "GET", "/v1/dms", "cursor=25") == 1; },
                                kWait));
  t->Send("gm");
  // Mail comes back with the cursor where a first answer or the kept screen puts it: the first row
  // or the end, so no row's text says it is there.
  ASSERT_TRUE(t->WaitForText("Direct messages are not end-to-end", kWait)) << t->Text();
  t->Send("G");  // at the end again: the page is asked again
  EXPECT_TRUE(board->WaitForLog([](const auto& log) { return requests(log, "GET", "/v1/dms", "cursor=25") == 2; },
                                kWait))
      << t->Text();
}

TEST_F(MailE2E, WhoMarksTheMemberAndFollowsAndUnfollowsAtOnce) {
  ASSERT_TRUE(board->IssueToken("teo").has_value());  // teo is on too
  auto t = start(120, 30);
  ASSERT_TRUE(t->WaitForText("Welcome to programming", kWait)) << t->Text();
  t->Send("gw");
  ASSERT_TRUE(t->WaitForText("Who is on \u00b7 2", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText(">mira (you)", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("teo following", kWait)) << "mira follows teo\n" << t->Text();
  t->Send("\r");
  EXPECT_TRUE(t->WaitForText("You cannot write to yourself.", kWait)) << t->Text();

  t->Send("jf");
  EXPECT_TRUE(t->WaitForText("No longer following teo.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("teo following") == std::string::npos; }, kWait))
      << t->Text();
  EXPECT_TRUE(board->WaitForCount("DELETE", "/v1/users/teo/follow", 1, kWait));
  t->Send("f");
  EXPECT_TRUE(t->WaitForText("teo following", kWait)) << t->Text();
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/users/teo/follow", 1, kWait));
  // The answer's notice takes the footer until the next key: it must come before the screen changes.
  EXPECT_TRUE(t->WaitForText("Following teo.", kWait)) << t->Text();

  t->Send("gf");
  EXPECT_TRUE(t->WaitForText("Following \u00b7 1", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText(">teo", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("f unfollow", kWait)) << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
