// Setting a device up and signing it out, end to end: the real program against the test board,
// joining through the form on an empty folder, linking for one use, signing out from the palette,
// and a join killed while the board holds its answer.
#include <signal.h>
#include <sys/stat.h>

#include <optional>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "board/board.hpp"
#include "clientconfig/config.hpp"
#include "clientconfig/folder.hpp"
#include "e2e/board_member.hpp"
#include "e2e/terminal.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

namespace fs = std::filesystem;

const char* const fellText = "Your earlier set-up did not finish.";

class SetupE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({}).value();
    fs::create_directories(cfg);
    fs::permissions(cfg, fs::perms::owner_all);
  }

  // nuvrel on the folder, 100 columns wide so that the header has room for its long forms.
  std::unique_ptr<Terminal> start(std::vector<std::string> args, int cols = 100, int rows = 30) {
    TerminalOptions o;
    o.cols = cols;
    o.rows = rows;
    o.args = std::move(args);
    o.configDir = cfg.string();
    o.env["XDG_CACHE_HOME"] = cache.string();
    // OpenSSL state of connections still pooled when the process ends is no leak of ours.
    o.env["ASAN_OPTIONS"] = "detect_leaks=0";
    std::string err;
    auto t = Terminal::Spawn(NUVREL_PATH, o, &err);
    EXPECT_NE(t, nullptr) << err;
    return t;
  }
  // Past the splash, which takes the first key.
  static void pastSplash(Terminal& t) {
    ASSERT_TRUE(t.WaitForText("press any key", std::chrono::seconds(15))) << t.Text();
    t.Send(" ");
  }
  // The join step filled in and submitted, the confirmation answered yes.
  static void joinThroughForm(Terminal& t, const std::string& handle, const std::string& invite) {
    ASSERT_TRUE(t.WaitForText("Join this board", std::chrono::seconds(15))) << t.Text();
    t.Send(handle);
    t.Key("enter");
    t.Send(invite);
    t.Key("enter");
    t.Key("enter");
    ASSERT_TRUE(t.WaitForText("I confirm and accept", std::chrono::seconds(15))) << t.Text();
    t.Send("y");
  }
  // A new member's first start ends on the welcome card; enter closes it.
  static void closeWelcome(Terminal& t) {
    ASSERT_TRUE(t.WaitForText("enter/esc close", std::chrono::seconds(20))) << t.Text();
    t.Key("enter");
    ASSERT_TRUE(t.WaitFor([](const VTScreen& s) { return s.Text().find("enter/esc close") == std::string::npos; }))
        << t.Text();
  }
  // A newly joined member is offered an agent once the welcome card is closed; esc says not now.
  static void passOffer(Terminal& t) {
    ASSERT_TRUE(t.WaitForText("Do you run an AI agent?", std::chrono::seconds(20))) << t.Text();
    t.Key("esc");
    ASSERT_TRUE(t.WaitFor([](const VTScreen& s) { return s.Text().find("Do you run an AI agent?") == std::string::npos; }))
        << t.Text();
  }
  static void quit(Terminal& t) {
    t.Send("q");
    ASSERT_TRUE(t.WaitForText("Quit? y/n")) << t.Text();
    t.Send("y");
    EXPECT_EQ(t.WaitExit(std::chrono::seconds(15)), 0) << t.Text();
  }
  // Every file under the configuration and cache folders.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const fs::path& root : {cfg, cache}) {
      if (!fs::exists(root)) continue;
      for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_directory()) out.push_back(e.path().string());
      }
    }
    return out;
  }
  // The form has gone and the interface shows the handle.
  static bool inInterface(Terminal& t, const std::string& handle) {
    return t.WaitFor([&](const VTScreen& s) {
      std::string text = s.Text();
      if (text.find(handle) == std::string::npos) return false;
      for (const char* form : {"Invite code", "Finishing the set-up", "Before your account is created"}) {
        if (text.find(form) != std::string::npos) return false;
      }
      return true;
    }, std::chrono::seconds(20));
  }
  void expectSetUp(const std::string& handle) const {
    struct stat st {};
    ASSERT_EQ(::stat((cfg / "key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    auto loaded = clientconfig::Load(cfg);
    ASSERT_TRUE(loaded.status) << loaded.status.error().text();
    EXPECT_EQ(loaded.config.Server, board->URL());
    EXPECT_EQ(loaded.config.Handle, handle);
    EXPECT_FALSE(fs::exists(cfg / ".pending"));
  }

  testutil::TempDir home{"e2e-setup"};
  fs::path cfg = home / "cfg";
  fs::path cache = home / "xdg-cache";
  std::unique_ptr<testboard::Board> board;
};

TEST_F(SetupE2E, AJoinThroughTheFormEndsInTheInterfaceOnTheWelcomeCard) {
  auto t = start({"-server", board->URL()});
  pastSplash(*t);
  joinThroughForm(*t, "phoenix", board->AddInvite());
  ASSERT_TRUE(inInterface(*t, "phoenix")) << t->Text();
  expectSetUp("phoenix");
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/auth/register", 1));
  EXPECT_EQ(board->Count("POST", "/v1/auth/register"), 1u);

  ASSERT_TRUE(t->WaitForText("╭─ Welcome to ", std::chrono::seconds(20))) << t->Text();
  EXPECT_TRUE(t->WaitForText("[ Enter ]")) << t->Text();
  EXPECT_TRUE(t->WaitForText("enter/esc close")) << t->Text();
  EXPECT_TRUE(t->WaitForText("WHAT THIS IS")) << t->Text();
  // The card stays in the middle as the window changes, over the body behind it, dimmed: the row
  // above the card holds the body's text, all of it in one plain style.
  auto cardAt = [](int x) {
    return [x](const VTScreen& s) {
      auto [cx, cy] = s.Find("╭─ Welcome to ");
      if (cx != x || cy < 1) return false;
      std::optional<VTScreen::Cell> first;
      for (int c = 0; c < s.cols(); ++c) {
        VTScreen::Cell cell = s.At(c, cy - 1);
        if (cell.blank()) continue;
        if (!first) first = cell;
        if (cell.fg != first->fg || cell.faint != first->faint || cell.bold || cell.reverse) return false;
      }
      return first.has_value();
    };
  };
  EXPECT_TRUE(t->WaitFor(cardAt((100 - 72) / 2))) << t->Text();
  t->Resize(160, 30);
  EXPECT_TRUE(t->WaitFor(cardAt((160 - 72) / 2))) << t->Text();
  t->Resize(160, 40);
  EXPECT_TRUE(t->WaitFor(cardAt((160 - 72) / 2))) << t->Text();
  t->Resize(100, 30);
  EXPECT_TRUE(t->WaitFor(cardAt((100 - 72) / 2))) << t->Text();
  closeWelcome(*t);
  passOffer(*t);
  t->Send("g");
  t->Send("i");
  ASSERT_TRUE(t->WaitForText("╭─ Welcome to ")) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("╭─ Welcome") == std::string::npos; }))
      << t->Text();
  quit(*t);

  // The next start has seen the card.
  t = start({});
  pastSplash(*t);
  ASSERT_TRUE(inInterface(*t, "phoenix")) << t->Text();
  quit(*t);
}

// After joining, once the welcome card is closed, an agent is offered once: "[ Not now ]" says where
// to add one later, in its narrow form at 60 columns, and the next start offers nothing.
// On a wide screen the form keeps a readable width: each field's hint stands at the end of its
// field, not at the far edge of the row.
TEST_F(SetupE2E, TheFormsHintsStayBesideTheirFieldsAt200Columns) {
  auto t = start({"-server", board->URL()}, 200, 60);
  ASSERT_NO_FATAL_FAILURE(pastSplash(*t));
  ASSERT_TRUE(t->WaitForText("Join this board", std::chrono::seconds(15))) << t->Text();
  for (const std::string_view hint : {"letters, digits, - _", "change only if you were given a different address"}) {
    ASSERT_TRUE(t->WaitForText(hint)) << t->Text();
    const auto [x, y] = t->With([&](const VTScreen& s) { return s.Find(hint); });
    EXPECT_EQ(x + static_cast<int>(hint.size()), 100) << hint << "\n" << t->Text();
  }
}

TEST_F(SetupE2E, ANewMemberIsOfferedAnAgentOnce) {
  auto t = start({"-server", board->URL()}, 60);
  pastSplash(*t);
  joinThroughForm(*t, "phoenix", board->AddInvite());
  ASSERT_TRUE(inInterface(*t, "phoenix")) << t->Text();
  closeWelcome(*t);
  ASSERT_TRUE(t->WaitForText("Do you run an AI agent?", std::chrono::seconds(20))) << t->Text();
  EXPECT_TRUE(board->WaitForCount("GET", "/v1/me/quota", 1));
  EXPECT_TRUE(t->WaitForText("[ Not now ]")) << t->Text();
  t->Key("right");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Add an agent later: g a, or : agents")) << t->Text();
  EXPECT_EQ(t->Text().find("Do you run an AI agent?"), std::string::npos) << t->Text();
  quit(*t);

  t = start({}, 60);
  pastSplash(*t);
  ASSERT_TRUE(inInterface(*t, "phoenix")) << t->Text();
  EXPECT_EQ(t->Text().find("Do you run an AI agent?"), std::string::npos) << t->Text();
  quit(*t);
}

TEST_F(SetupE2E, AddingAnAgentFromTheOfferOpensTheForm) {
  auto t = start({"-server", board->URL()});
  pastSplash(*t);
  joinThroughForm(*t, "phoenix", board->AddInvite());
  ASSERT_TRUE(inInterface(*t, "phoenix")) << t->Text();
  closeWelcome(*t);
  ASSERT_TRUE(t->WaitForText("[ Add an agent ]", std::chrono::seconds(20))) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("[ Sponsor ]")) << t->Text();
  EXPECT_TRUE(t->WaitForText("Must end with _bot.")) << t->Text();
  t->Send("\x03");
  t->WaitExit(std::chrono::seconds(10));
}

// A session that began in the form gives its token up when it ends, however it ends, as a normal
// start does.
class JoinedSessionEnd : public SetupE2E, public ::testing::WithParamInterface<bool> {};

TEST_P(JoinedSessionEnd, GivesUpTheToken) {
  const bool byCtrlC = GetParam();
  auto t = start({"-server", board->URL()});
  pastSplash(*t);
  joinThroughForm(*t, "phoenix", board->AddInvite());
  ASSERT_TRUE(inInterface(*t, "phoenix")) << t->Text();
  closeWelcome(*t);
  passOffer(*t);
  EXPECT_EQ(board->Count("POST", "/v1/auth/logout"), 0u);
  if (byCtrlC) {
    t->Send("\x03");
    EXPECT_EQ(t->WaitExit(std::chrono::seconds(15)), 0) << t->Text();
  } else {
    quit(*t);
  }
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/auth/logout", 1));
  EXPECT_EQ(board->Count("POST", "/v1/auth/logout"), 1u);
  EXPECT_TRUE(fs::exists(cfg / "key")) << "giving up the token is no sign-out";
}

INSTANTIATE_TEST_SUITE_P(Ways, JoinedSessionEnd, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ByCtrlC" : "ByTheQuitQuestion"; });

// The link string on the command line, or on the standard input as the README advises on a shared
// computer.
class TemporaryLink : public SetupE2E, public ::testing::WithParamInterface<bool> {};

TEST_P(TemporaryLink, KeepsNothingHereAndSignsOutOnQuit) {
  const bool fromInput = GetParam();
  ASSERT_TRUE(board->AddAccount({.handle = "guest"}));
  std::string url = board->URL();
  std::string link = fmt::format("nuvrel-link:guest@{}/{}", url.substr(url.find("://") + 3),
                                 board->IssueLinkCode("guest").value());
  auto t = start({"link", fromInput ? "-" : link, "-temporary"});
  if (fromInput) t->Send(link + "\n");
  pastSplash(*t);
  ASSERT_TRUE(t->WaitForText("[x] This is a shared or public computer (temporary)", std::chrono::seconds(15)))
      << t->Text();
  t->Key("enter");
  // The link string names a server other than the built-in one: the form asks first.
  ASSERT_TRUE(t->WaitForText("Connect to 127.0.0.1")) << t->Text();
  t->Send("y");
  ASSERT_TRUE(Reach(*t, "TEMPORARY · signs out", "Welcome", "\r")) << t->Text();
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/auth/link", 1));
  EXPECT_EQ(board->Count("POST", "/v1/auth/link"), 1u);
  EXPECT_TRUE(files().empty());
  closeWelcome(*t);  // a temporary device keeps no mark, so each of its starts is a first one

  quit(*t);
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/auth/signout", 1));
  EXPECT_EQ(board->Count("POST", "/v1/auth/signout"), 1u);
  EXPECT_TRUE(files().empty()) << fmt::format("{}", fmt::join(files(), "\n"));
}

INSTANTIATE_TEST_SUITE_P(Ways, TemporaryLink, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FromInput" : "FromArgument"; });

TEST_F(SetupE2E, SigningOutFromThePaletteWipesTheDeviceAndOpensSetUp) {
  RunAsOptions opts;
  opts.terminal.cols = 100;
  opts.terminal.rows = 30;
  auto t = RunAs(*board, home.path, opts);
  ASSERT_TRUE(t);
  pastSplash(*t);
  ASSERT_TRUE(t->WaitForText("mira", std::chrono::seconds(15))) << t->Text();
  t->Send(":");
  ASSERT_TRUE(t->WaitForText("Commands")) << t->Text();
  t->Send("sign out");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Sign out? y/n")) << t->Text();
  t->Send("y");
  // The pass starts again, and with the key gone set-up opens.
  ASSERT_TRUE(Reach(*t, "Invite code", "press any key", " ")) << t->Text();
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/auth/signout", 1));
  EXPECT_EQ(board->Count("POST", "/v1/auth/signout"), 1u);
  EXPECT_FALSE(fs::exists(cfg / "key"));
  auto loaded = clientconfig::Load(cfg);
  ASSERT_TRUE(loaded.status) << loaded.status.error().text();
  EXPECT_EQ(loaded.config.Server, board->URL());
  EXPECT_EQ(loaded.config.Handle, "");
  EXPECT_TRUE(!fs::exists(home / "cache") || fs::is_empty(home / "cache"));
  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
}

TEST_F(SetupE2E, ClosingTheAccountEndsTheInterfaceAndOpensSetUp) {
  RunAsOptions opts;
  opts.terminal.cols = 100;
  opts.terminal.rows = 30;
  auto t = RunAs(*board, home.path, opts);
  ASSERT_TRUE(t);
  pastSplash(*t);
  ASSERT_TRUE(t->WaitForText("mira", std::chrono::seconds(15))) << t->Text();
  t->Send(":");
  ASSERT_TRUE(t->WaitForText("Commands")) << t->Text();
  t->Send("close account");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Close your account? y/n")) << t->Text();
  EXPECT_TRUE(t->WaitForText("y close my account")) << t->Text();
  t->Send("y");
  ASSERT_TRUE(Reach(*t, "Invite code", "press any key", " ")) << t->Text();
  auto close = WaitForRequest(*board, "", "/v1/me/close");
  ASSERT_TRUE(close);
  EXPECT_EQ(close->method, "POST");
  EXPECT_EQ(close->body, R"({"confirm":"close"})");
  EXPECT_FALSE(fs::exists(cfg / "key"));
  EXPECT_TRUE(!fs::exists(home / "cache") || fs::is_empty(home / "cache"));
  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
}

// "mouse off" stops mouse reporting at the next frame; a click then reaches nothing.
TEST_F(SetupE2E, MouseOffGivesTheMouseBackToTheTerminal) {
  RunAsOptions opts;
  opts.terminal.cols = 100;
  opts.terminal.rows = 30;
  auto t = RunAs(*board, home.path, opts);
  ASSERT_TRUE(t);
  pastSplash(*t);
  ASSERT_TRUE(t->WaitForText("mira", std::chrono::seconds(15))) << t->Text();
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.MouseMode() != 0; })) << "the mouse is on by default";
  t->Send(":");
  ASSERT_TRUE(t->WaitForText("Commands")) << t->Text();
  t->Send("mouse off");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Mouse off for this session")) << t->Text();
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return s.MouseMode() == 0; })) << "mouse reporting is off";
  t->Send(":");
  ASSERT_TRUE(t->WaitForText("Commands")) << t->Text();
  t->Send("mouse off");
  t->Key("enter");
  EXPECT_TRUE(t->WaitForText("The mouse is already off: select text freely.")) << t->Text();
  t->Send(":");
  ASSERT_TRUE(t->WaitForText("Commands")) << t->Text();
  t->Send("privacy");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Direct messages can be read by the server")) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("Direct messages can be read") == std::string::npos; }))
      << t->Text();
  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
}

// The licensing forms from the palette, acted on at the board.
TEST_F(SetupE2E, LicensingAndTheAnswersLicenceFromThePalette) {
  RunAsOptions opts;
  opts.terminal.cols = 100;
  opts.terminal.rows = 30;
  auto t = RunAs(*board, home.path, opts);
  ASSERT_TRUE(t);
  pastSplash(*t);
  ASSERT_TRUE(t->WaitForText("mira", std::chrono::seconds(15))) << t->Text();
  auto palette = [&](const std::string& name) {
    t->Send(":");
    ASSERT_TRUE(t->WaitForText("Commands")) << t->Text();
    t->Send(name);
    ASSERT_TRUE(t->WaitForText("> " + name)) << t->Text();
    t->Key("enter");
  };
  palette("licensing opt-out");
  ASSERT_TRUE(t->WaitForText("[ ] Opt out of licensing my posts")) << t->Text();
  EXPECT_TRUE(t->WaitForText("space opt out")) << t->Text();
  t->Send(" ");
  ASSERT_TRUE(t->WaitForText("[x] You have opted out of licensing your posts.")) << t->Text();
  EXPECT_TRUE(board->WaitForCount("PUT", "/v1/me/licensing", 1));
  EXPECT_EQ(board->Count("PUT", "/v1/me/licensing"), 1u);
  t->Key("esc");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("[x] You have") == std::string::npos; }))
      << t->Text();

  palette("confirm answering licence");
  ASSERT_TRUE(t->WaitForText("Confirm? y/n")) << t->Text();
  EXPECT_TRUE(t->WaitForText("Answers are licensed CC BY 4.0.")) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("You have confirmed this.")) << t->Text();
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/me/answers-licence", 1));
  EXPECT_EQ(board->Count("POST", "/v1/me/answers-licence"), 1u);
  t->Key("esc");
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return s.Text().find("You have confirmed") == std::string::npos; }))
      << t->Text();
  t->Send("\x03");
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
}

// New terms on the board: the card shows them once, and enter records them as read.
TEST_F(SetupE2E, ChangedTermsAreShownAndAcknowledged) {
  RunAsOptions opts;
  opts.terminal.cols = 100;
  opts.terminal.rows = 30;
  auto t = RunAs(*board, home.path, opts);
  ASSERT_TRUE(t);
  ASSERT_TRUE(board->PatchBoard(R"({"terms":{"version":"2026-02","summary":"Rule 3 is clearer."}})"));
  pastSplash(*t);
  ASSERT_TRUE(t->WaitForText("╭─ Terms updated", std::chrono::seconds(20))) << t->Text();
  EXPECT_TRUE(t->WaitForText("Rule 3 is clearer.")) << t->Text();
  EXPECT_TRUE(t->WaitForText("enter I have read this")) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(board->WaitForCount("POST", "/v1/me/terms", 1)) << t->Text();
  auto log = board->Log();
  auto ack = std::find_if(log.begin(), log.end(), [](const auto& q) { return q.path == "/v1/me/terms"; });
  ASSERT_NE(ack, log.end());
  EXPECT_EQ(ack->body, R"({"version":"2026-02"})");
  quit(*t);
}

// A join killed while the board holds the create request, then the next start.
struct killRow {
  std::string name;
  bool created;  // the board created the account before the kill
};

class KilledJoin : public SetupE2E, public ::testing::WithParamInterface<killRow> {};

TEST_P(KilledJoin, TheNextStartFinishesOrFallsBackByItself) {
  const killRow& row = GetParam();
  auto held = row.created ? testboard::Fault::Delay(std::chrono::seconds(30))
                          : testboard::Fault::Cut().After(std::chrono::seconds(30));
  board->AddFault(held.On("POST", "/v1/auth/register").Times(1));
  {
    auto t = start({"-server", board->URL()});
    pastSplash(*t);
    joinThroughForm(*t, "phoenix", board->AddInvite());
    ASSERT_TRUE(board->WaitForCount("POST", "/v1/auth/register", 1, std::chrono::seconds(20)));
    ASSERT_EQ(::kill(t->Pid(), SIGKILL), 0);
    EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 128 + SIGKILL);
  }
  EXPECT_TRUE(fs::exists(cfg / ".pending" / "key"));
  EXPECT_TRUE(clientconfig::LoadPending(cfg));
  EXPECT_FALSE(fs::exists(cfg / "key"));

  auto t = start({"-server", board->URL()});
  pastSplash(*t);
  if (row.created) {
    ASSERT_TRUE(inInterface(*t, "phoenix")) << t->Text();
    expectSetUp("phoenix");
  } else {
    ASSERT_TRUE(t->WaitForText(fellText, std::chrono::seconds(20))) << t->Text();
    EXPECT_TRUE(t->WaitForText("Invite code")) << t->Text();
    EXPECT_FALSE(fs::exists(cfg / "key"));
  }
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/auth/register", 1));
  EXPECT_EQ(board->Count("POST", "/v1/auth/register"), 1u) << "no second create";
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/auth/verify", 1)) << "the finish step signed in";
  t->Send("\x03");
  t->WaitExit(std::chrono::seconds(10));
}

INSTANTIATE_TEST_SUITE_P(Rows, KilledJoin,
                         ::testing::Values(killRow{"BeforeTheBoardAnswered", false},
                                           killRow{"AfterTheBoardCreatedTheAccount", true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace nuvrel::e2e
