// The program's start-up end to end: the real binary in a pseudo-terminal against the test board.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "keystore/key.hpp"
#include "tui/draw/theme.hpp"
#include "testutil/capture.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

namespace fs = std::filesystem;

// Runs the real binary through sign-in and the ways it can end: a normal session, refusals, an
// outdated client, a ban, a silent board and an unknown device. The fixture gives each test its
// own board and member folder; a test then arranges the board, the config or the key before the
// program starts, because start-up is what reads them. From there it sends keys, waits for the
// screen each one brings, and checks the exit status and often the requests the board logged or
// the files left behind.
bool restored(const VTScreen& s) { return !s.AltScreen() && s.CursorVisible() && s.MouseMode() == 0; }

// A configuration folder with a device key of mira's and a handle, on a board over https.
class StartUpE2E : public ::testing::Test {
 protected:
  // The board comes first, since the member folder is made for it. A fatal failure here keeps the
  // test body from running.
  void SetUp() override {
    board = testboard::Board::Start({.tls = true}).value();
    ASSERT_TRUE(MakeMemberFolder(*board, home.path));
  }

  // With trusted false the program is not told to trust the test board's certificate, which the
  // certificate refusal below relies on.
  std::unique_ptr<Terminal> start(bool trusted = true) {
    auto t = RunIn(*board, home.path, {.trustBoard = trusted});
    EXPECT_NE(t, nullptr);
    return t;
  }

  // Members are destroyed in reverse order, so the folder outlives the board.
  testutil::TempDir home{"e2e-startup"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(StartUpE2E, SignsInShowsTheInterfaceAndGivesTheTokenUpOnCtrlC) {
  auto t = start();
  ASSERT_TRUE(t->WaitForText("Loopback Board", std::chrono::seconds(15))) << t->Text();
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/auth/verify", 1));
  // The wait above covers the request's arrival; the exact count then shows that one sign-in sent
  // it once.
  EXPECT_EQ(board->Count("POST", "/v1/auth/verify"), 1u);
  t->Send("\x03");
  // The status is left for the check below, so that a missing logout is reported first.
  t->WaitExit(std::chrono::seconds(10));
  ASSERT_TRUE(board->WaitForCount("POST", "/v1/auth/logout", 1)) << t->Text();
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
  // The process can exit before its last output has been read from the terminal, and that output
  // is what puts the screen, cursor and mouse back.
  ASSERT_TRUE(t->WaitForEnd());
  EXPECT_TRUE(t->With(restored));
}

TEST_F(StartUpE2E, RefusalsEndWithTheirLine) {
  struct Case {
    std::function<void()> arrange;
    bool trusted;
    std::string line;
  };
  // The cases share one board and one folder. The cache case stands last because nothing undoes
  // its open permissions, while a refusal is cleared after each turn.
  for (const Case& c : std::vector<Case>{
           {[&] { board->AddFault(testboard::Fault::Refuse(500, "boom", "it broke").On("POST", "/v1/auth/*")); }, true,
            "nuvrel: the server refused the login: it broke"},
           {[] {}, false, "nuvrel: The server's certificate could not be verified. Not connecting."},
           {[&] {
              // The folder may not exist yet, and making it again does no harm. The mode is set by
              // chmod, as the umask would take bits off a mode given at creation.
              fs::create_directories(home / "cache");
              ::chmod((home / "cache").c_str(), 0777);
            },
            true, "the cache folder must belong to you and not be open to other users"},
       }) {
    c.arrange();
    auto t = start(c.trusted);
    ASSERT_TRUE(t->WaitForText(c.line, std::chrono::seconds(15))) << c.line;
    EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 1) << c.line;
    // Keeps the first case's refusal from reaching the later ones.
    board->ClearFaults();
  }
}

// The screens that run before the interface draw with the configured theme (here the house one),
// each heading in its role.
term::Style themeRole(const term::Style tui::Theme::*role) { return tui::New("").*role; }

// Looks at the text's first cell only. The expected colour is worked out from a made-up
// environment holding just TERM, so the variables of the shell running the tests do not change it.
bool drawnIn(Terminal& t, std::string_view text, const term::Style tui::Theme::*role) {
  auto profile = term::DetectProfile([](std::string_view k) -> std::optional<std::string> {
    if (k == "TERM") return "xterm-256color";
    return std::nullopt;
  });
  return t.With([&](const VTScreen& s) {
    auto [x, y] = s.Find(text);
    // The row is tested first, so that no cell is read when the text is not on the screen.
    return y >= 0 && s.At(x, y).fg == themeRole(role).fg().For(profile);
  });
}

TEST_F(StartUpE2E, TooOldShowsItsScreenThenTheLine) {
  board->AddFault(testboard::Fault::Refuse(426, "client_too_old", "update").On("POST", "/v1/auth/*"));
  auto t = start();
  ASSERT_TRUE(t->WaitForText("NUVREL NEEDS AN UPDATE", std::chrono::seconds(15)));
  EXPECT_TRUE(drawnIn(*t, "NUVREL NEEDS AN UPDATE", &tui::Theme::Accent)) << t->Text();
  EXPECT_TRUE(drawnIn(*t, "This version of NUVREL", &tui::Theme::Warning)) << t->Text();
  // Centred: as many rows above the text as below it (one more below when they cannot be equal).
  auto [top, bottom] = t->With([](const VTScreen& s) {
    int first = -1, last = -1;
    for (int y = 0; y < s.rows(); ++y) {
      if (s.Row(y).empty()) continue;
      if (first < 0) first = y;
      last = y;
    }
    // On 24 rows with text from row 8 to row 14, top is 8 and bottom is 24 - 1 - 14 = 9, which
    // passes as one more below. A blank screen gives a top of -1 and fails the check that top is
    // above 0.
    return std::pair{first, s.rows() - 1 - last};
  });
  EXPECT_GT(top, 0) << t->Text();
  EXPECT_TRUE(bottom == top || bottom == top + 1) << top << " above, " << bottom << " below\n" << t->Text();
  t->Send("q");
  ASSERT_TRUE(t->WaitForText("nuvrel: This version of NUVREL (dev) is too old for this board"));
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 1) << t->Text();
}

TEST_F(StartUpE2E, BannedAccountAppealsOnceThenQuitsWithTheBannedLine) {
  ASSERT_TRUE(board->BanAccount("mira", {.ruleId = 1, .ruleKey = "spam", .ruleTitle = "No spam", .statementMax = 500}));
  // Standard error goes to a file so that the closing line can be compared exactly, apart from
  // what the terminal shows.
  const fs::path errFile = home / "stderr.txt";
  auto t = RunIn(*board, home.path, {.stderrFile = errFile.string()});
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->WaitForText("a write an appeal   r check again   q quit", std::chrono::seconds(15))) << t->Text();
  EXPECT_TRUE(drawnIn(*t, "This account has been banned.", &tui::Theme::Error)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Cited: rule 1: No spam.")) << t->Text();
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/auth/ban", 1));
  EXPECT_EQ(board->Count("POST", "/v1/auth/ban"), 1u);

  t->Send("a");
  ASSERT_TRUE(t->WaitForText("500 left")) << "the board's statement limit\n" << t->Text();
  t->Send("It was my cat.");
  // The statement has 14 characters, and 500 - 14 = 486.
  ASSERT_TRUE(t->WaitForText("486 left")) << t->Text();
  // Tab moves on from the statement, so that enter asks to send it.
  t->Key("tab");
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Send this appeal? It cannot be changed or sent again. y/n")) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Appeal sent.")) << t->Text();
  EXPECT_TRUE(t->WaitForText("Your appeal was sent just now. It has not been decided yet.")) << t->Text();
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/auth/ban/appeal", 1));
  EXPECT_EQ(board->Count("POST", "/v1/auth/ban/appeal"), 1u);
  EXPECT_EQ(t->Text().find("a write an appeal"), std::string::npos) << "one appeal only";

  t->Send("q");
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 1) << t->Text();
  // Read after the exit, when the program has written all it will.
  EXPECT_EQ(testutil::WithoutSignInLine(testutil::ReadFile(errFile)), "nuvrel: This account has been banned. You cannot sign in.\n");
}

// On a narrow terminal the question before sending wraps, its y/n under it, and y sends.
TEST_F(StartUpE2E, ANarrowBannedScreenAsksWholeBeforeSending) {
  ASSERT_TRUE(board->BanAccount("mira", {.ruleId = 1, .ruleKey = "spam", .ruleTitle = "No spam", .statementMax = 500}));
  auto t = RunIn(*board, home.path, {.terminal = {.cols = 50, .rows = 24}});
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->WaitForText("a write an appeal", std::chrono::seconds(15))) << t->Text();
  t->Send("a");
  ASSERT_TRUE(t->WaitForText("500 left")) << t->Text();
  // Nothing was typed: an appeal with an empty statement can be sent too.
  t->Key("tab");
  t->Key("enter");
  // The question is 57 characters long and the terminal 50 columns wide, so it cannot stand on one
  // row; the words are compared without regard to where the rows break.
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) {
    return Words(s).find("Send this appeal? It cannot be changed or sent again. y/n") != std::string::npos;
  })) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("Appeal sent.")) << t->Text();
  EXPECT_TRUE(board->WaitForCount("POST", "/v1/auth/ban/appeal", 1));
}

// At 40 columns the hint line keeps each key whole and the way out first; q still quits.
TEST_F(StartUpE2E, ANarrowBannedScreenKeepsEachKeyWhole) {
  ASSERT_TRUE(board->BanAccount("mira", {.ruleId = 1, .ruleKey = "spam", .ruleTitle = "No spam", .statementMax = 500}));
  auto t = RunIn(*board, home.path, {.terminal = {.cols = 40, .rows = 24}});
  ASSERT_NE(t, nullptr);
  // With all three keys the line would take 17 + 3 + 13 + 3 + 6 = 42 columns. Leaving out "r check
  // again" brings it to 26, and the exact comparison shows that no part of that hint remains.
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return Words(s, s.rows() - 1) == "a write an appeal q quit"; },
                         std::chrono::seconds(15)))
      << t->Text();
  t->Send("a");
  ASSERT_TRUE(t->WaitForText("500 left")) << t->Text();
  t->Key("tab");
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) { return Words(s, s.rows() - 1) == "enter send esc cancel"; }))
      << t->Text();
  t->Key("esc");
  // Waits until the ban screen is back, because a q sent while the statement is still open might
  // not quit.
  ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return rowHas(s, s.rows() - 1, "q quit"); })) << t->Text();
  t->Send("q");
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 1) << t->Text();
}

TEST_F(StartUpE2E, ALiftedBanSaysSoOnStandardOutput) {
  ASSERT_TRUE(board->BanAccount("mira", {.ruleId = 1, .ruleKey = "spam", .ruleTitle = "No spam"}));
  const fs::path errFile = home / "stderr.txt";
  auto t = RunIn(*board, home.path, {.stderrFile = errFile.string()});
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->WaitForText("r check again", std::chrono::seconds(15))) << t->Text();
  // Lifted while the program sits on the ban screen, so r is what finds out.
  ASSERT_TRUE(board->LiftBan("mira"));
  t->Send("r");
  ASSERT_TRUE(t->WaitForText("The ban on this account has been lifted.")) << t->Text();
  t->Send("q");
  // The first sentence was already on the ban screen; the words after it tell the closing line
  // apart.
  ASSERT_TRUE(t->WaitForText("The ban on this account has been lifted. Start nuvrel again to sign in.")) << t->Text();
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
  // A lifted ban is not an error: the status is 0 and the line goes to standard output, unlike the
  // banned ending.
  EXPECT_EQ(testutil::WithoutSignInLine(testutil::ReadFile(errFile)), "") << "nothing on standard error";
}

// A board that takes the connection and never answers: the sign-in names it after a moment, and
// ctrl+c still ends the wait at once.
TEST_F(StartUpE2E, ASilentBoardIsNamedWhileTheSignInWaits) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // Zeroed, so the port is 0 and bind lets the kernel pick a free one, which getsockname reads
  // back below.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), len), 0);
  ASSERT_EQ(::listen(fd, 8), 0);  // the kernel takes the connections; nothing ever answers them
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  // The port is held in network byte order. Port 8080 is the bytes 1f 90, which a little-endian
  // machine would print as 36895 without ntohs.
  const std::string silent = fmt::format("http://127.0.0.1:{}", ntohs(addr.sin_port));
  std::string config = testutil::ReadFile(home / "cfg" / "config.toml");
  // The config must hold the board's URL: otherwise find gives npos and replace throws
  // std::out_of_range.
  config.replace(config.find(board->URL()), board->URL().size(), silent);
  testutil::WriteFile(home / "cfg" / "config.toml", config);

  auto t = start();
  ASSERT_TRUE(t->WaitForText("Signing in to " + silent + "…", std::chrono::seconds(15))) << t->Text();
  // Ctrl+c during the wait ends with 128 + 2 = 130, not with the 0 it gives once signed in.
  t->Send("\x03");
  // Well inside the sign-in's own limit, which a wait that ignored ctrl+c would run out.
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 128 + SIGINT) << t->Text();
  ::close(fd);
}

TEST_F(StartUpE2E, UnknownDeviceOffersTheChoice) {
  // Puts a new key where the old one was, one the board has never been told of.
  keystore::Remove(keystore::Path(home / "cfg"));
  ASSERT_TRUE(keystore::Generate(keystore::Path(home / "cfg")));
  // Both turns use the same folder, so the default comes first: the setting appended for the
  // second turn stays in the file.
  for (bool mouse : {true, false}) {
    if (!mouse) {
      // The stream is a temporary that closes at the end of the statement, so the setting is on
      // disk before the program starts.
      std::ofstream(home / "cfg" / "config.toml", std::ios::app) << "\n[ui]\nmouse = false\n";
    }
    auto t = start();
    ASSERT_TRUE(t->WaitForText("This board doesn't recognise this device.", std::chrono::seconds(15))) << t->Text();
    EXPECT_TRUE(drawnIn(*t, "This board doesn't recognise this device.", &tui::Theme::Warning)) << t->Text();
    EXPECT_TRUE(t->WaitForText("[ Link this device to an account ]")) << t->Text();
    EXPECT_TRUE(t->WaitForText("l link   j join   r try again   q quit   tab move   enter press")) << t->Text();
    EXPECT_EQ(t->With([](const VTScreen& s) { return s.MouseMode() != 0; }), mouse) << "mouse reporting";
    t->Send("q");
    ASSERT_TRUE(t->WaitForText("nuvrel: This board does not recognise this device. Nothing was changed"));
    EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 1) << t->Text();
    EXPECT_TRUE(keystore::Exists(keystore::Path(home / "cfg"))) << "nothing was changed";
  }
}

// The board forgets the key this device signs in with; l keeps the old key aside and opens set-up.
TEST_F(StartUpE2E, ForgottenDeviceLinksAfresh) {
  {
    auto t = start();  // a first sign-in fills the cache
    ASSERT_TRUE(t->WaitForText("Loopback Board", std::chrono::seconds(15))) << t->Text();
    t->Send("\x03");
    EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
  }
  // Noted while the files exist, to check at the end that each of them is gone.
  std::vector<fs::path> caches;
  for (const auto& e : fs::directory_iterator(home / "cache")) caches.push_back(e.path());
  ASSERT_FALSE(caches.empty());
  // The public key is read now, because the board needs it to forget the device and l later moves
  // the key file aside.
  auto key = keystore::Load(keystore::Path(home / "cfg"));
  ASSERT_TRUE(key);
  ASSERT_TRUE(board->ForgetDevice("mira", (*key)->PublicBase64()));
  auto t = start();
  ASSERT_TRUE(t->WaitForText("This board doesn't recognise this device. Your account may have been removed or",
                             std::chrono::seconds(15)))
      << t->Text();
  t->Send("l");
  const std::string note = "This device's old key was kept as key.old-";
  auto shows = [](const VTScreen& s, std::string_view x) { return s.Text().find(x) != std::string::npos; };
  // Set-up may open on its splash or straight on the note, so either one ends the wait.
  ASSERT_TRUE(t->WaitFor([&](const VTScreen& s) { return shows(s, note) || shows(s, "press any key"); },
                         std::chrono::seconds(15)))
      << t->Text();
  // The space is sent just when the note is not showing yet; otherwise it would go to the set-up
  // step itself.
  if (!t->With([&](const VTScreen& s) { return shows(s, note); })) t->Send(" ");  // past the splash
  ASSERT_TRUE(t->WaitForText(note, std::chrono::seconds(15))) << t->Text();
  EXPECT_TRUE(t->WaitForText("Set-up makes a new key.")) << t->Text();
  EXPECT_TRUE(t->WaitForText("Add this device to an existing account")) << "the link step";
  EXPECT_TRUE(t->WaitForText("mira")) << t->Text();
  bool retired = false;
  for (const auto& e : fs::directory_iterator(home / "cfg")) {
    const std::string name = e.path().filename().string();
    // "key.old-" is 8 characters and the date 10, which makes 18. A match is kept whatever names
    // the folder lists after it.
    retired = retired || (name.starts_with("key.old-") && name.size() == 18);
  }
  EXPECT_TRUE(retired) << "key.old-<YYYY-MM-DD> beside the config";
  EXPECT_FALSE(keystore::Exists(keystore::Path(home / "cfg")));
  // Linking afresh must also drop what the old sign-in had cached.
  for (const auto& c : caches) EXPECT_FALSE(fs::exists(c)) << c;
  t->Send("\x03");
  t->WaitExit(std::chrono::seconds(10));
}

}  // namespace
}  // namespace nuvrel::e2e
