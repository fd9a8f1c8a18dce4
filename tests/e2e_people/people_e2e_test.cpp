// The profile card and INVITES end to end: the real program in a pseudo-terminal (and in tmux for the
// clipboard) against the test board, whose member mira has made two invites, one used by teo.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "board/fault.hpp"
#include "e2e/board_member.hpp"
#include "e2e/tmux.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPeopleConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n";

std::string peopleSeed() {
  auto seed = nlohmann::json::parse(testutil::ReadFile(PEOPLE_SEED));
  auto more = nlohmann::json::parse(testutil::ReadFile(PEOPLE_FIXTURE));
  for (const char* section : {"accounts", "invites"}) {
    for (auto& v : more[section]) seed[section].push_back(v);
  }
  return seed.dump();
}

class PeopleE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = peopleSeed()}).value(); }
  std::unique_ptr<Terminal> start(int cols, int rows) {
    auto t = RunAs(*board, home.path, {.extraConfig = kPeopleConfig, .terminal = {.cols = cols, .rows = rows}});
    if (t) { EXPECT_TRUE(t->WaitForText("Welcome to programming", kWait)) << t->Text(); }
    return t;
  }
  testutil::TempDir home{"e2e-people"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(PeopleE2E, ProfileFromWhoFollowsAndCloses) {
  ASSERT_TRUE(board->IssueToken("rosa").has_value());
  // teo, whom mira follows, is on too: the list marks him once her follows have come, and only then
  // does f act rather than say it is still loading them.
  ASSERT_TRUE(board->IssueToken("teo").has_value());
  auto t = start(100, 30);
  ASSERT_TRUE(t);
  t->Send("gw");
  ASSERT_TRUE(t->WaitForText(">mira (you)", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText(" rosa", kWait)) << t->Text();
  // f on the member's own row is refused on the spot, as enter is.
  t->Send("f");
  ASSERT_TRUE(t->WaitForText("You cannot follow yourself.", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("teo following", kWait)) << t->Text();
  t->Send("jj");
  ASSERT_TRUE(t->WaitForText(">rosa", kWait)) << t->Text();
  t->Send("p");
  ASSERT_TRUE(t->WaitForText("Member since 2025-12-06", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Gardens and bicycles.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("You do not follow them. Press f to follow.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("f follow", kWait)) << t->Text();
  t->Send("f");
  ASSERT_TRUE(board->WaitForCount("POST", "/v1/users/rosa/follow", 1, kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("You follow them. Press f to stop.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("1 follower \u00b7 0 following", kWait)) << t->Text();
  // The card counts the follow at once; its answer's notice comes later, and would take the footer
  // from the block's below.
  EXPECT_TRUE(Settle(*t, *board, {.loads = {"POST /v1/users/rosa/follow"}, .shows = {"Following rosa."}})) << t->Text();

  // b hands the card over to the mute chooser with the block picked.
  t->Send("b");
  EXPECT_TRUE(t->WaitForText("Block rosa?", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForGone("Member since")) << t->Text();
  t->Send("y");
  EXPECT_TRUE(t->WaitForText("Blocked rosa. They are not told.", kWait)) << t->Text();
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/blocks", 1, kWait));
  EXPECT_TRUE(t->WaitForText("Who is on", kWait)) << t->Text();
  EXPECT_EQ(board->Count("POST", "/v1/users/mira/follow"), 0u) << "nothing was asked for the member's own row";
}

constexpr std::string_view kNobody = "There is no such person.";

// The card of someone the board does not know offers only its closing key: following, writing,
// muting and blocking are refused on the spot and ask the board nothing.
TEST_F(PeopleE2E, TheCardOfNobodyOffersOnlyItsClose) {
  ASSERT_TRUE(board->IssueToken("rosa").has_value());
  board->AddFault(testboard::Fault::Refuse(404, "not_found", "no such user").On("GET", "/v1/users/rosa"));
  auto t = RunAs(*board, home.path, {.terminal = {.cols = 80, .rows = 24}});
  ASSERT_TRUE(t);
  ASSERT_TRUE(Reach(*t, "Home ›", "press any key", " ")) << t->Text();
  t->Send("gw");
  ASSERT_TRUE(t->WaitForText(">mira (you)", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText(" rosa", kWait)) << t->Text();
  t->Send("j");
  ASSERT_TRUE(t->WaitForText(">rosa", kWait)) << t->Text();
  t->Send("p");
  ASSERT_TRUE(t->WaitForText("There is no such person.", kWait)) << t->Text();
  const std::string card = t->Text();
  EXPECT_NE(card.find("esc close"), std::string::npos) << card;
  for (const char* offer : {"f follow", "m message", "x mute", "b block"}) {
    EXPECT_EQ(card.find(offer), std::string::npos) << offer << "\n" << card;
  }
  // Said on the card, and once more on the status line by each refused key until the next key
  // clears it: each press is seen answered before the next.
  auto said = [](int times) {
    return [times](const VTScreen& s) {
      const std::string text = s.Text();
      int n = 0;
      for (size_t at = text.find(kNobody); at != std::string::npos; at = text.find(kNobody, at + 1)) ++n;
      return n == times;
    };
  };
  for (const char* k : {"f", "m", "x", "b"}) {
    t->Send(k);
    ASSERT_TRUE(t->WaitFor(said(2), kWait)) << k << "\n" << t->Text();
    t->Send("j");
    ASSERT_TRUE(t->WaitFor(said(1), kWait)) << "the card stays after " << k << "\n" << t->Text();
  }
  t->Key("esc");
  ASSERT_TRUE(t->WaitForGone("There is no such person.")) << t->Text();
  EXPECT_EQ(board->Count("POST", "/v1/users/rosa/follow"), 0u);
  EXPECT_EQ(board->Count("POST", "/v1/mutes"), 0u);
  EXPECT_EQ(board->Count("POST", "/v1/blocks"), 0u);
}

// p on INVITES opens the redeemer's card, as enter does; on an unused invite it says there is nobody.
TEST_F(PeopleE2E, POnARedeemedInviteOpensTheProfile) {
  auto t = start(100, 30);
  ASSERT_TRUE(t);
  t->Send("gv");
  ASSERT_TRUE(t->WaitForText("Your invites", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("enter profile", kWait)) << "teo's invite, the newest, is selected\n" << t->Text();
  t->Send("p");
  ASSERT_TRUE(t->WaitForText("Member since", kWait)) << t->Text();
  EXPECT_TRUE(board->WaitForCount("GET", "/v1/users/teo", 1, kWait));
  EXPECT_EQ(t->Text().find("There is nobody to show a profile for here"), std::string::npos) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForGone("Member since")) << t->Text();
  t->Send("j");
  ASSERT_TRUE(t->WaitForGone("enter profile")) << t->Text();
  t->Send("p");
  EXPECT_TRUE(t->WaitForText("There is nobody selected to show a profile for.", kWait)) << t->Text();
}

TEST_F(PeopleE2E, AnAgentsCardAndTheFollowingList) {
  ASSERT_TRUE(board->IssueToken("helper_bot").has_value());
  auto t = start(100, 30);
  ASSERT_TRUE(t);
  t->Send("gw");
  ASSERT_TRUE(t->WaitForText("helper_bot", kWait)) << t->Text();
  t->Send("jp");
  EXPECT_TRUE(t->WaitForText("helper_bot [AGENT]", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Sponsored by teo", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("No bio.", kWait)) << t->Text();
  t->Send("q");
  EXPECT_TRUE(t->WaitForGone("Sponsored by")) << t->Text();
  t->Send("gf");  // mira follows teo
  ASSERT_TRUE(t->WaitForText("Following · 1", kWait)) << t->Text();
  t->Send("p");
  EXPECT_TRUE(t->WaitForText("You follow them. Press f to stop.", kWait)) << t->Text();
}

TEST_F(PeopleE2E, TheOwnCardAndItsDevicesRow) {
  auto t = start(100, 30);
  ASSERT_TRUE(t);
  t->Send("gy");
  ASSERT_TRUE(t->WaitForText("mira (you)", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("Devices \u00b7 d", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Press f to see who you follow.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("f following", kWait)) << t->Text();
  auto [x, y] = t->With([](const VTScreen& s) { return s.Find("Devices \u00b7 d"); });
  ASSERT_GE(y, 0);
  t->Click(x + 2, y);
  EXPECT_TRUE(t->WaitForText("this computer", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForGone("Devices \u00b7 d")) << t->Text();
  EXPECT_TRUE(board->WaitForCount("GET", "/v1/me/keys", 1, kWait));

  // l asks before making a link code and comes back to the card on no.
  t->Send("gy");
  ASSERT_TRUE(t->WaitForText("Devices \u00b7 d", kWait)) << t->Text();
  t->Send("l");
  ASSERT_TRUE(t->WaitForText("Create a link code? y/n", kWait)) << t->Text();
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("Devices \u00b7 d", kWait)) << t->Text();
  t->Send("f");
  EXPECT_TRUE(t->WaitForText("Following \u00b7 1", kWait)) << t->Text();
}

// ---- INVITES in tmux, whose set-clipboard takes the copy ----

TEST_F(PeopleE2E, ANewCodeShowsOnceAndCopiesIntoTmux) {
  if (!Tmux::Available()) GTEST_SKIP() << "no tmux";
  ASSERT_TRUE(MakeMemberFolder(*board, home.path, {.extraConfig = kPeopleConfig}));
  const std::string cfg = (home.path / "cfg").string();
  std::string err;
  auto tmux = Tmux::Start(fmt::format("env HOME={} XDG_CACHE_HOME={} {} -config-dir {}", cfg,
                                      (home.path / "xdg-cache").string(), NUVREL_PROGRAM, cfg),
                          100, 30, &err);
  ASSERT_TRUE(tmux) << err;
  ASSERT_NE(tmux->WaitPane("Welcome to programming"), "") << tmux->Pane();
  ASSERT_TRUE(tmux->SendKeys("g v"));
  ASSERT_NE(tmux->WaitPane("3 left of 5"), "") << tmux->Pane();
  EXPECT_NE(tmux->WaitPane("[ New invite ]"), "");

  ASSERT_TRUE(tmux->SendKeys("n"));
  const std::string pane = tmux->WaitPane("This code will not be shown again.");
  ASSERT_NE(pane, "") << tmux->Pane();
  EXPECT_NE(tmux->WaitPane("2 left of 5"), "");
  EXPECT_NE(pane.find("\n\u256d\u2500"), std::string::npos) << pane;
  // The code is the box's middle row, between its bars at the start of a line.
  const size_t bar = pane.find("\n\u2502 ");
  ASSERT_NE(bar, std::string::npos) << pane;
  const size_t from = bar + std::string("\n\u2502 ").size();
  const std::string code = pane.substr(from, pane.find(' ', from) - from);
  ASSERT_GE(code.size(), 8u) << pane;
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/invites", 1, kWait));

  EXPECT_NE(tmux->WaitPane("c copy code"), "");
  ASSERT_TRUE(tmux->SendKeys("c"));
  EXPECT_TRUE(tmux->WaitBuffer(code)) << code;
  EXPECT_NE(tmux->WaitPane("Copied"), "");
  // tmux is not known to honour the copy: the notice ends in the whole advice, wrapped.
  EXPECT_NE(tmux->WaitPane("while you drag)."), "") << tmux->Pane();

  // Enter on the new, unused invite; then on teo's.
  ASSERT_TRUE(tmux->SendKeys("Enter"));
  EXPECT_NE(tmux->WaitPane("This invite has not been used yet."), "");

  ASSERT_TRUE(tmux->SendKeys("h"));
  ASSERT_TRUE(tmux->WaitPaneLacks("Your invites"));
  ASSERT_TRUE(tmux->SendKeys("g v"));
  ASSERT_NE(tmux->WaitPane("Your invites"), "");
  EXPECT_TRUE(tmux->WaitPaneLacks(code)) << "a code shows once";
  EXPECT_TRUE(tmux->WaitPaneLacks("c copy code"));

  ASSERT_TRUE(tmux->SendKeys("j Enter"));
  EXPECT_NE(tmux->WaitPane("Member since"), "") << tmux->Pane();
  EXPECT_NE(tmux->WaitPane("teo"), "");
}

}  // namespace
}  // namespace nuvrel::e2e
