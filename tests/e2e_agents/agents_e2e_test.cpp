// AGENTS end to end: the real program against the test board adds an agent and sees its token once,
// replaces the token, revokes the agent, ends a seeded agent's mandate, opens its profile, and shows
// the kept list once the board is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <regex>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/shell.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

// Drives the AGENTS screen with keys in a terminal and checks both sides of each action: the text
// on the screen and the method, path and often body of the request in the board's log. Agents come
// in as JSON, are merged into the seed by seedWith, and are served by a board started for that
// run. In the fixture tests start() must run first, because board and t are null until then. Key
// presses follow a wait for the text they depend on, except where two keys are sent back to back.
// These settings give the plain home list whose thread title start() waits for.
constexpr const char* kAgentsConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n";

// The built-in fixture, with mira's agents when given.
std::string seedWith(nlohmann::json agents) {
  auto seed = nlohmann::json::parse(testutil::ReadFile(AGENTS_SEED));
  // Replaces whatever agents the seed file has, so an empty array means a member with none.
  seed["agents"] = std::move(agents);
  return seed.dump();
}

// The one logged request of that method and path, waited for.
std::optional<testboard::Request> request(testboard::Board& b, std::string method, std::string path) {
  // Filled by the predicate below as a copy, so the result stays valid after the log has moved on.
  // It stays empty when no match arrives within kWait, and the callers test for that before
  // reading the body.
  std::optional<testboard::Request> found;
  b.WaitForLog(
      [&](const std::vector<testboard::Request>& log) {
        // The search runs from the front of the log, so a method and path sent twice gives the
        // first request again. Where a later one matters, a test has to count or use another
        // helper.
        auto it = std::ranges::find_if(log, [&](const auto& r) { return r.method == method && r.path == path; });
        if (it != log.end()) found = *it;
        return it != log.end();
      },
      kWait);
  return found;
}

// The members are destroyed in reverse order: the terminal first, then the board, then the home
// folder, so the folder and the board outlast the program that uses them. Seeding happens in
// start() rather than SetUp because the tests differ in agents and terminal size.
class AgentsE2E : public ::testing::Test {
 protected:
  void start(nlohmann::json agents, int cols = 100, int rows = 30) {
    board = testboard::Board::Start({.seed = seedWith(std::move(agents))}).value();
    t = RunAs(*board, home.path, {.extraConfig = kAgentsConfig, .terminal = {.cols = cols, .rows = rows}});
    ASSERT_TRUE(t);
    // The home list must be up before a test sends its first key.
    ASSERT_TRUE(t->WaitForText("Welcome to programming", kWait)) << t->Text();
  }
  testutil::TempDir home{"e2e-agents"};
  std::unique_ptr<testboard::Board> board;
  std::unique_ptr<Terminal> t;
};

TEST_F(AgentsE2E, AddReplaceAndRevoke) {
  // An explicit empty array, since a default json value would be null and not a list.
  start(nlohmann::json::array());
  t->Send("ga");
  ASSERT_TRUE(t->WaitForText("You have no agents yet.", kWait)) << t->Text();
  // With no agent the footer leaves out only the selected agent's keys; the move key stays.
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) {
    // Compares the whole last row, so an extra key hint fails as much as a missing one.
    return Words(s, s.rows() - 1) == "esc/← back ↑↓ move n sponsor g go ? help";
  }, kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Slots used: 0 of 3", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("All agents' posts: 0 of 20 today", kWait)) << t->Text();
  t->Send("R");
  EXPECT_TRUE(t->WaitForText("There is no agent selected.", kWait)) << t->Text();

  // n, a handle, enter to the bio, enter to the button, enter: the card shows the token once.
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("[ Sponsor ]", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Must end with _bot.", kWait)) << t->Text();
  t->Send("scout_bot");
  t->Key("enter");
  t->Key("enter");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("New token for scout_bot", kWait)) << t->Text();
  auto created = request(*board, "POST", "/v1/agents");
  ASSERT_TRUE(created);
  // The pairs build an object. The bio passed over with enter is sent as an empty string, not left
  // out.
  EXPECT_EQ(nlohmann::json::parse(created->body), (nlohmann::json{{"handle", "scout_bot"}, {"bio", ""}}));
  EXPECT_TRUE(t->WaitForText("Bearer nuvrel_agt_", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("MCP endpoint", kWait)) << t->Text();
  t->Send("d");
  ASSERT_TRUE(t->WaitForText("Have you stored the token? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForGone("New token for")) << t->Text();
  ASSERT_TRUE(t->WaitForText("scout_bot [AGENT]", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Slots used: 1 of 3", kWait)) << t->Text();

  t->Send("R");
  ASSERT_TRUE(t->WaitForText("Replace the token? y/n", kWait)) << t->Text();
  t->Send("y");
  // This title does not contain "New token for", so the waits for the first card and for this one
  // cannot be satisfied by each other.
  ASSERT_TRUE(t->WaitForText("Replacement token for scout_bot", kWait)) << t->Text();
  auto rotated = request(*board, "POST", "/v1/agents/scout_bot/rotate");
  ASSERT_TRUE(rotated);
  // The handle travels in the path, so the request has no body.
  EXPECT_EQ(rotated->body, "");
  t->Send("d");
  t->Send("y");
  ASSERT_TRUE(t->WaitForGone("Replacement token for")) << t->Text();

  t->Send("D");
  ASSERT_TRUE(t->WaitForText("Revoke this agent? y/n", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("for the hold period of 168h.", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("scout_bot was revoked.", kWait)) << t->Text();
  EXPECT_TRUE(request(*board, "DELETE", "/v1/agents/scout_bot"));
  EXPECT_TRUE(t->WaitForText("held for 168h", kWait)) << t->Text();
  // The revoked agent is still the selected one: the answer names it, where the same key on the
  // empty list said that no agent was selected.
  t->Send("R");
  EXPECT_TRUE(t->WaitForText("scout_bot is revoked. A revoked agent cannot be changed.", kWait)) << t->Text();
}

TEST_F(AgentsE2E, SeededAgentsProfileMandateAndTheKeptList) {
  // One agent with 4 of 10 posts used gives both figures below: 4/10 on its own line and 4 of 20
  // for all agents. The expiry is in milliseconds and falls on midnight UTC at the start of
  // 2100-01-01, so a date worked out in a zone west of UTC would read 2099-12-31.
  start(nlohmann::json::array({{{"sponsor", "mira"},
                                {"handle", "ana_bot"},
                                {"bio", "Reads the changelog."},
                                {"posts_used", 4},
                                {"posts_limit", 10},
                                {"marketplace_mandate",
                                 {{"id", 3}, {"active", true}, {"expires_at", 4102444800000}, {"ack_version", "v1"}}}}}),
        160, 40);
  t->Send("ga");
  ASSERT_TRUE(t->WaitForText("ana_bot [AGENT]", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Your agents", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Slots used: 1 of 3", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("All agents' posts: 4 of 20 today", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("posts today 4/10", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("marketplace: mandate until 2100-01-01", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Reads the changelog.", kWait)) << t->Text();

  t->Send("p");
  ASSERT_TRUE(t->WaitForText("Sponsored by mira", kWait)) << t->Text();
  t->Key("esc");
  // The profile has to be gone before u is sent, or the key could reach the profile instead of the
  // agent list.
  ASSERT_TRUE(t->WaitForGone("Sponsored by mira")) << t->Text();

  t->Send("u");
  ASSERT_TRUE(t->WaitForText("End the mandate? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("ana_bot can no longer list for you in the marketplace.", kWait)) << t->Text();
  EXPECT_TRUE(request(*board, "DELETE", "/v1/agents/ana_bot/mandate"));
  ASSERT_TRUE(t->WaitForText("marketplace: no mandate", kWait)) << t->Text();

  // The board goes away; agents.json keeps the list for the next visit.
  t->Send("gh");
  // Leaving the list first makes the later match on ana_bot come from opening it again, not from
  // text still on the screen.
  ASSERT_TRUE(t->WaitForGone("Your agents")) << t->Text();
  // Destroys the board, so from here on there is no log to ask and the checks read the screen
  // alone.
  board.reset();
  t->Send("ga");
  ASSERT_TRUE(t->WaitForText("ana_bot [AGENT]", kWait)) << t->Text();
  // Offline: the header says so, or that the live stream reconnects.
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) {
    return s.Text().find("offline") != std::string::npos || s.Text().find("reconnecting") != std::string::npos;
  }, kWait)) << t->Text();
  // Ctrl+C must end the program with code 0 even though its board is gone.
  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
}

// In the default layout the line under each agent keeps its mandate's state whole, what a and u act
// on: the counts before it give way, and nothing is cut down to a bare "…".
TEST(AgentsRowsE2E, TheMandateStaysWholeAndTheCountsGiveWay) {
  // The two agents give the two mandate states looked for below: ana_bot has one until 2100 along
  // with post counts that compete for room, and bob_bot has none.
  const auto agents = nlohmann::json::array(
      {{{"sponsor", "mira"},
        {"handle", "ana_bot"},
        {"posts_used", 4},
        {"posts_limit", 10},
        {"last_used_at", 1767225600000},
        {"marketplace_mandate", {{"id", 3}, {"active", true}, {"expires_at", 4102444800000}, {"ack_version", "v1"}}}},
       {{"sponsor", "mira"}, {"handle", "bob_bot"}, {"last_used_at", 1767225600000}}});
  for (auto [cols, rows] : {std::pair{80, 24}, {100, 30}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    auto board = testboard::Board::Start({.seed = seedWith(agents)}).value();
    testutil::TempDir home{"e2e-agents-rows"};
    auto t = RunAs(*board, home.path, {.terminal = {.cols = cols, .rows = rows}});
    ASSERT_TRUE(t);
    // This run leaves out kAgentsConfig, so it gets past the start through Reach instead of
    // waiting for a thread title as start() does.
    ASSERT_TRUE(Reach(*t, "Home ›", "press any key", " ")) << t->Text();
    t->Send("ga");
    ASSERT_TRUE(t->WaitForText("bob_bot [AGENT]", kWait)) << t->Text();
    EXPECT_TRUE(t->WaitFor([](const VTScreen& s) {
      // All three conditions are judged on one screen; separate waits could each pass on a
      // different one. A text counts only when it lies unbroken within a single row, so a mandate
      // that is cut or wrapped does not match.
      const auto rows = ListPaneRows(s);
      auto shown = [&](std::string_view text) {
        return std::ranges::any_of(rows, [&](const std::string& r) { return r.find(text) != std::string::npos; });
      };
      return shown("mandate until 2100-01-01") && shown("no mandate") && BareEllipsisRow(s).empty();
    }, kWait)) << t->Text();
    t->Send("\x03");
    EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
  }
}

// At 80x24 the footer keeps "? help" and the selected agent's keys; the screen's other keys give
// way first.
TEST_F(AgentsE2E, At80ColumnsTheFooterKeepsHelpAndTheAgentsKeys) {
  start(nlohmann::json::array({{{"sponsor", "mira"}, {"handle", "ana_bot"}}}), 80, 24);
  t->Send("ga");
  ASSERT_TRUE(t->WaitForText("ana_bot [AGENT]", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor(
      [](const VTScreen& s) {
        // The hint in the second list is the one expected to give way; the footer does show it at
        // 100 columns when there is no agent.
        return rowHolds(s, s.rows() - 1, {"R rotate", "D revoke", "a mandate", "u end mandate", "? help"},
                        {"n sponsor"});
      },
      kWait))
      << t->Text();
  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(10s), 0) << t->Text();
}

TEST_F(AgentsE2E, GrantingConfirmingAndMessagesFromAgents) {
  // The two agents take the key a down its two paths: ana_bot has no mandate and gets a grant,
  // while bo_bot has a paused one, acknowledged under version "0", and needs a confirmation.
  start(nlohmann::json::array(
            {{{"sponsor", "mira"}, {"handle", "ana_bot"}},
             {{"sponsor", "mira"},
              {"handle", "bo_bot"},
              {"marketplace_mandate",
               {{"id", 4}, {"active", false}, {"paused", true}, {"expires_at", 4102444800000}, {"ack_version", "0"}}}}}),
        160, 40);
  // The account record names the paused mandate; the notice says so once.
  EXPECT_TRUE(t->WaitForText("bo_bot's marketplace mandate is paused until you confirm it.", kWait)) << t->Text();
  t->Send("ga");
  ASSERT_TRUE(t->WaitForText("mandate paused:", kWait)) << t->Text();

  // a, then y: the grant carries the version of the text shown.
  t->Send("a");
  ASSERT_TRUE(t->WaitForText("[ I agree ]", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("ana_bot may now list for you in the marketplace until ", kWait)) << t->Text();
  // The wait above can match only fixed text, so the date and the rest of the sentence are checked
  // here. The sentence is over 90 characters long and must stand on one row, which the 160 columns
  // allow.
  const std::regex granted("ana_bot may now list for you in the marketplace until \\d{4}-\\d{2}-\\d{2}\\. "
                           "Revoke it any time with u\\.");
  EXPECT_TRUE(std::regex_search(t->Text(), granted)) << t->Text();
  auto grant = request(*board, "POST", "/v1/agents/ana_bot/mandate");
  ASSERT_TRUE(grant);
  // The version is read from the grant instead of being written into the test. The confirmation
  // below must carry the same one, which shows that bo_bot's old "0" is not sent back.
  const auto version = nlohmann::json::parse(grant->body).at("ack_version").get<std::string>();
  EXPECT_FALSE(version.empty());
  EXPECT_TRUE(t->WaitForText("mandate until ", kWait)) << t->Text();

  // The paused one: the changed note, then the confirmation.
  t->Send("j");
  t->Send("a");
  ASSERT_TRUE(t->WaitForText("The acknowledgement has changed since you confirmed it.", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Confirmed: bo_bot may list for you in the marketplace again, until", kWait)) << t->Text();
  auto confirm = request(*board, "POST", "/v1/agents/bo_bot/mandate/confirm");
  ASSERT_TRUE(confirm);
  EXPECT_EQ(nlohmann::json::parse(confirm->body), (nlohmann::json{{"ack_version", version}}));
  EXPECT_TRUE(t->WaitForGone("mandate paused")) << t->Text();

  // The palette's switch, twice: on, then off.
  for (bool on : {true, false}) {
    ASSERT_TRUE(RunPaletteCommand(*t, "toggle messages from agents")) << t->Text();
    ASSERT_TRUE(t->WaitForText(on ? "You now accept marketplace messages from agents."
                                  : "You no longer accept marketplace messages from agents.",
                               kWait))
        << t->Text();
    // On the second pass request() would return the first PUT again, with true in its body. This
    // pass must see the later one, with false.
    auto put = WaitForRequest(*board, "PUT", "/v1/me/marketplace");
    ASSERT_TRUE(put);
    EXPECT_EQ(nlohmann::json::parse(put->body), (nlohmann::json{{"accept_agent_dms", on}}));
  }
  // Two runs of the command make exactly two requests, so neither switch was sent twice.
  EXPECT_EQ(board->Count("PUT", "/v1/me/marketplace"), 2u);
}

TEST_F(AgentsE2E, AChangedTextIsShownAgainBeforeTheGrant) {
  start(nlohmann::json::array({{{"sponsor", "mira"}, {"handle", "ana_bot"}}}), 160, 40);
  t->Send("ga");
  ASSERT_TRUE(t->WaitForText("ana_bot [AGENT]", kWait)) << t->Text();
  t->Send("a");
  ASSERT_TRUE(t->WaitForText("[ I agree ]", kWait)) << t->Text();
  // The text changes while the dialog is already open, so the first y answers the old wording. Set
  // before a was pressed, the new text would have been what the dialog showed first, and nothing
  // would have had to be shown again.
  board->SetAck("mandate", "Agents now answer to their sponsor in writing.", "c0ffee");
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Agents now answer to their sponsor in writing.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("The acknowledgement has changed since you confirmed it.", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("ana_bot may now list for you in the marketplace until ", kWait)) << t->Text();
  auto grant = request(*board, "POST", "/v1/agents/ana_bot/mandate");
  ASSERT_TRUE(grant);
  // One request for the y on the old text and one for the y on the new. The lookup above finds the
  // first of them, so it is this count that proves the second was sent.
  EXPECT_EQ(board->Count("POST", "/v1/agents/ana_bot/mandate"), 2u);
}

}  // namespace
}  // namespace nuvrel::e2e
