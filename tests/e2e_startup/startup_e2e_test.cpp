// The program's start-up end to end: the real binary in a pseudo-terminal against the test board.
#include <gtest/gtest.h>
#include <fstream>
#include <sys/stat.h>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "keystore/key.hpp"
#include "tui/draw/theme.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

namespace fs = std::filesystem;

bool restored(const VTScreen& s) { return !s.AltScreen() && s.CursorVisible() && s.MouseMode() == 0; }

// A configuration folder with a device key of mira's and a handle, on a board over https.
class StartUpE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({.tls = true}).value();
    ASSERT_TRUE(MakeMemberFolder(*board, home.path));
  }

  std::unique_ptr<Terminal> start(bool trusted = true) {
    auto t = RunIn(*board, home.path, {.trustBoard = trusted});
    EXPECT_NE(t, nullptr);
    return t;
  }

  testutil::TempDir home{"e2e-startup"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(StartUpE2E, SignsInShowsTheInterfaceAndGivesTheTokenUpOnCtrlC) {
  auto t = start();
  ASSERT_TRUE(t->WaitForText("Loopback Board", std::chrono::seconds(15))) << t->Text();
  EXPECT_EQ(board->Count("POST", "/v1/auth/verify"), 1u);
  t->Send("\x03");
  t->WaitExit(std::chrono::seconds(10));
  ASSERT_TRUE(board->WaitForCount("POST", "/v1/auth/logout", 1)) << t->Text();
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 0) << t->Text();
  ASSERT_TRUE(t->WaitForEnd());
  EXPECT_TRUE(t->With(restored));
}

TEST_F(StartUpE2E, RefusalsEndWithTheirLine) {
  struct Case {
    std::function<void()> arrange;
    bool trusted;
    std::string line;
  };
  for (const Case& c : std::vector<Case>{
           {[&] { board->AddFault(testboard::Fault::Refuse(500, "boom", "it broke").On("POST", "/v1/auth/*")); }, true,
            "nuvrel: the server refused the login: it broke"},
           {[] {}, false, "nuvrel: The server's certificate could not be verified. Not connecting."},
           {[&] {
              fs::create_directories(home / "cache");
              ::chmod((home / "cache").c_str(), 0777);
            },
            true, "the cache folder must belong to you and not be open to other users"},
       }) {
    c.arrange();
    auto t = start(c.trusted);
    ASSERT_TRUE(t->WaitForText(c.line, std::chrono::seconds(15))) << c.line;
    EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 1) << c.line;
    board->ClearFaults();
  }
}

// The screens that run before the interface draw with the configured theme (here the house one),
// each heading in its role.
term::Style themeRole(const term::Style tui::Theme::*role) { return tui::New("").*role; }

bool drawnIn(Terminal& t, std::string_view text, const term::Style tui::Theme::*role) {
  auto profile = term::DetectProfile([](std::string_view k) -> std::optional<std::string> {
    if (k == "TERM") return "xterm-256color";
    return std::nullopt;
  });
  return t.With([&](const VTScreen& s) {
    auto [x, y] = s.Find(text);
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
    return std::pair{first, s.rows() - 1 - last};
  });
  EXPECT_GT(top, 0) << t->Text();
  EXPECT_TRUE(bottom == top || bottom == top + 1) << top << " above, " << bottom << " below\n" << t->Text();
  t->Send("q");
  ASSERT_TRUE(t->WaitForText("nuvrel: This version of NUVREL (dev) is too old for this board"));
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 1) << t->Text();
}

TEST_F(StartUpE2E, BannedAccountSeesTheBannedScreen) {
  ASSERT_TRUE(board->BanAccount("mira", {.ruleId = 1, .ruleKey = "spam", .ruleTitle = "No spam"}));
  auto t = start();
  ASSERT_TRUE(t->WaitForText("This account has been banned.", std::chrono::seconds(15)));
  EXPECT_TRUE(drawnIn(*t, "This account has been banned.", &tui::Theme::Warning)) << t->Text();
  t->Send("q");
  ASSERT_TRUE(t->WaitForText("nuvrel: This account has been banned. You cannot sign in."));
  EXPECT_EQ(t->WaitExit(std::chrono::seconds(10)), 1) << t->Text();
}

TEST_F(StartUpE2E, UnknownDeviceOffersTheChoice) {
  keystore::Remove(keystore::Path(home / "cfg"));
  ASSERT_TRUE(keystore::Generate(keystore::Path(home / "cfg")));
  for (bool mouse : {true, false}) {
    if (!mouse) {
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
  std::vector<fs::path> caches;
  for (const auto& e : fs::directory_iterator(home / "cache")) caches.push_back(e.path());
  ASSERT_FALSE(caches.empty());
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
  ASSERT_TRUE(t->WaitFor([&](const VTScreen& s) { return shows(s, note) || shows(s, "press any key"); },
                         std::chrono::seconds(15)))
      << t->Text();
  if (!t->With([&](const VTScreen& s) { return shows(s, note); })) t->Send(" ");  // past the splash
  ASSERT_TRUE(t->WaitForText(note, std::chrono::seconds(15))) << t->Text();
  EXPECT_TRUE(t->WaitForText("Set-up makes a new key.")) << t->Text();
  EXPECT_TRUE(t->WaitForText("Add this device to an existing account")) << "the link step";
  EXPECT_TRUE(t->WaitForText("mira")) << t->Text();
  bool retired = false;
  for (const auto& e : fs::directory_iterator(home / "cfg")) {
    const std::string name = e.path().filename().string();
    retired = retired || (name.starts_with("key.old-") && name.size() == 18);
  }
  EXPECT_TRUE(retired) << "key.old-<YYYY-MM-DD> beside the config";
  EXPECT_FALSE(keystore::Exists(keystore::Path(home / "cfg")));
  for (const auto& c : caches) EXPECT_FALSE(fs::exists(c)) << c;
  t->Send("\x03");
  t->WaitExit(std::chrono::seconds(10));
}

}  // namespace
}  // namespace nuvrel::e2e
