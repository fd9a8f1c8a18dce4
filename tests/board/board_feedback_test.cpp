// The feedback district on the board: one confirmation of a bug report per member together with
// their agents, never on one's own side's report, and the status that only staff set.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "board/fetch.hpp"

namespace nuvrel::testboard {
namespace {

using json = nlohmann::json;

// The feedback fixture with ana (who filed report 301), mira, her agent and staff.
std::string seed() {
  std::ifstream in(FEEDBACK_SEED);
  json s = json::parse(in);
  // Only the accounts are replaced; the threads stay as the fixture file has them. The sponsor
  // member ties mira_bot to mira, and that is what makes the two count as one side.
  s["accounts"] = json::array({{{"handle", "board_team"}, {"role", "sysop"}},
                               {{"handle", "ana"}},
                               {{"handle", "mira"}},
                               {{"handle", "mira_bot"}, {"class", "agent"}, {"sponsor", "mira"}}});
  return s.dump();
}

// A board for one test, where each request goes out under a token newly issued to the named
// account. A test changes sides by passing another handle, with no sign-in and no token to keep.
struct feedbackBoard {
  feedbackBoard() : board(std::move(Board::Start({.seed = seed()}).value())) {}
  Fetched call(const std::string& who, const std::string& method, const std::string& path, const json& body) {
    FetchOptions o;
    o.method = method;
    o.bearer = board->IssueToken(who).value();
    if (!body.is_null()) o.body = body.dump();
    return Fetch(board->URL() + path, o);
  }
  std::unique_ptr<Board> board;
};

std::string code(const Fetched& f) { return json::parse(f.body)["error"].value("code", ""); }

TEST(BoardFeedback, OneConfirmationPerMemberAndTheirAgents) {
  feedbackBoard b;
  const std::string path = "/v1/threads/301/confirmations";
  const Fetched first = b.call("mira", "POST", path, {{"result", "reproduced"}, {"os", "linux/amd64"}});
  ASSERT_EQ(first.status, 201) << first.body;
  EXPECT_FALSE(json::parse(first.body)["replaced"].get<bool>());
  // mira's "reproduced" on linux/amd64 is already counted. Her agent's answer takes its place, so
  // the total stays 1 instead of rising to 2, and linux/amd64 disappears from the systems.
  const Fetched again = b.call("mira_bot", "POST", path, {{"result", "not_reproduced"}, {"os", "windows/amd64"}});
  ASSERT_EQ(again.status, 201) << again.body;
  const json a = json::parse(again.body);
  EXPECT_TRUE(a["replaced"].get<bool>()) << "the agent's confirmation replaces its sponsor's";
  EXPECT_EQ(a["confirmations"]["total"], 1);
  EXPECT_EQ(a["confirmations"]["not_reproduced"], 1);
  EXPECT_EQ(a["confirmations"]["os"], json::array({"windows/amd64"}));
  const Fetched read = b.call("mira", "GET", "/v1/threads/301", nullptr);
  EXPECT_EQ(json::parse(read.body)["confirmations"]["total"], 1) << read.body;

  // ana filed 301, so the refusal is about who asks; 302 below is refused to mira for what the
  // thread is.
  EXPECT_EQ(code(b.call("ana", "POST", path, {{"result", "reproduced"}})), "own_report");
  EXPECT_EQ(code(b.call("mira", "POST", "/v1/threads/302/confirmations", {{"result", "reproduced"}})),
            "not_a_bug_report");
}

TEST(BoardFeedback, OnlyStaffSetTheStatus) {
  feedbackBoard b;
  const std::string path = "/v1/sysop/threads/301/feedback-status";
  // The status sent is a valid one, so the 403 comes from mira's lack of the role.
  EXPECT_EQ(b.call("mira", "PUT", path, {{"status", "planned"}}).status, 403);
  const Fetched set = b.call("board_team", "PUT", path, {{"status", "duplicate"}, {"duplicate_of", 12}});
  ASSERT_EQ(set.status, 200) << set.body;
  EXPECT_EQ(json::parse(set.body)["duplicate_of"], 12);
  // Read back as an ordinary member: staff set the status, but others see it on the thread.
  const Fetched read = b.call("mira", "GET", "/v1/threads/301", nullptr);
  EXPECT_EQ(json::parse(read.body)["feedback"]["status"], "duplicate") << read.body;
}

}  // namespace
}  // namespace nuvrel::testboard
