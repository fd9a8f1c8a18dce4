/*
 * Runs one start-up pass of the program against a board on loopback and checks its exit code, its
 * error text and what it would have shown. SetUp swaps the global runProgram and runInterface for
 * recorders, so pass() takes runOnce to its end without a terminal: models leave their type names
 * in screens, interface starts land in started. A test that needs the board's certificate accepted
 * calls trust() before pass(). Faults added to the board and its request counts show how far the
 * pass got, and TearDown puts the globals back.
 */
#include "cmd/nuvrel/startup.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "board/board.hpp"
#include "client/errors.hpp"
#include "cmd/nuvrel/run.hpp"
#include "cmd/nuvrel/interface.hpp"
#include "cmd/nuvrel/runui.hpp"
#include "keystore/key.hpp"
#include "testutil/capture.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::cmd {
namespace {

namespace fs = std::filesystem;

using testutil::Capture;

// A configuration folder with a device key and a handle for a member of a board on loopback
// https; screens run through a stand-in that records them.
class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({.tls = true}).value();
    fs::create_directories(config);
    fs::permissions(config, fs::perms::owner_all);
    auto key = keystore::Generate(keystore::Path(config)).value();
    // The board learns the public half under the same handle that writeConfig puts in the file;
    // without this the generated key could not sign in.
    ASSERT_TRUE(board->AddDevice("mira", key->PublicBase64()));
    writeConfig("");
    saved = runProgram;
    runProgram = [this](std::shared_ptr<term::Model> m) -> Status {
      // Dereferencing gives the dynamic type. The name's spelling depends on the compiler, so
      // tests search it for a part instead of comparing it whole.
      screens.push_back(typeid(*m).name());
      return {};
    };
    savedInterface = runInterface;
    runInterface = [this](const uiStart& s, std::FILE*) {
      // A copy is kept, so a test can still look at the client and call after() once runOnce has
      // returned.
      started.push_back(s);
      return 0;
    };
  }
  void TearDown() override {
    runProgram = saved;
    runInterface = savedInterface;
    unsetenv("SSL_CERT_FILE");
  }
  // The extra text lands behind the [cache] table, so a bare key in it would belong to that table
  // unless the text opens another one first.
  void writeConfig(std::string_view extra) {
    testutil::WriteFile(config / "config.toml",
                        fmt::format("server = \"{}\"\nhandle = \"mira\"\n\n[cache]\ndir = \"{}\"\n{}", board->URL(),
                                    (dir / "cache").string(), extra));
  }
  // The board's certificate comes from its own CA, which the system store does not know. TearDown
  // unsets the variable, so the next test starts without this trust.
  void trust() { setenv("SSL_CERT_FILE", board->CaFile().c_str(), 1); }

  struct Pass {
    int code;
    std::string out, err;
  };
  // Runs the whole pass afresh on the same folder. The sign-in line is taken out of the error text
  // so that tests can compare the rest exactly; screens and started keep growing from one call to
  // the next.
  Pass pass() {
    Capture out, err;
    int code = runOnce({"-config-dir", config.string()}, out.f, err.f);
    return {code, out.text(), testutil::WithoutSignInLine(err.text())};
  }

  testutil::TempDir dir{"startup"};
  // Built from dir, so it has to be declared after it.
  fs::path config = dir / "config";
  std::unique_ptr<testboard::Board> board;
  std::function<Status(std::shared_ptr<term::Model>)> saved;
  std::function<int(const uiStart&, std::FILE*)> savedInterface;
  std::vector<std::string> screens;
  std::vector<uiStart> started;
};

TEST_F(StartUp, UntrustedCertificateStopsBeforeSigningIn) {
  auto p = pass();
  EXPECT_EQ(p.code, 1);
  EXPECT_EQ(p.err, "nuvrel: The server's certificate could not be verified. Not connecting.\n");
  EXPECT_EQ(board->Count("POST", "/v1/auth/verify"), 0u);
  EXPECT_TRUE(screens.empty());
}

TEST_F(StartUp, RefusalsOfTheSignIn) {
  trust();
  // The colour sequence in the board's message must be gone from the printed line. Status 500
  // counts as a refusal, unlike the 503 in UnavailableBoardStillOpensTheInterface.
  int f = board->AddFault(testboard::Fault::Refuse(500, "boom", "Something \x1b[31mbroke").On("POST", "/v1/auth/*"));
  auto refused = pass();
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "nuvrel: the server refused the login: Something broke\n");
  board->RemoveFault(f);

  board->AddFault(testboard::Fault::Refuse(426, "client_too_old", "too old").On("POST", "/v1/auth/*"));
  auto old = pass();
  EXPECT_EQ(old.code, 1);
  EXPECT_TRUE(old.err.starts_with("nuvrel: This version of NUVREL (dev) is too old for this board")) << old.err;
  // Two passes have run by now, so a count of one also shows that the plain refusal opened no
  // screen.
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(screens[0].find("TooOldModel"), std::string::npos);
}

TEST_F(StartUp, CacheFolderOpenToOthersEndsThePass) {
  trust();
  // The folder has to exist before the pass. Its mode is set in a second step because chmod,
  // unlike creation, is not narrowed by the umask.
  fs::create_directories(dir / "cache");
  ::chmod((dir / "cache").c_str(), 0777);
  auto p = pass();
  EXPECT_EQ(p.code, 1);
  EXPECT_EQ(p.err, fmt::format("nuvrel: the cache folder must belong to you and not be open to other users ({}). Not "
                               "using it.\n",
                               (dir / "cache").string()));
}

TEST_F(StartUp, UnavailableBoardStillOpensTheInterface) {
  trust();
  board->AddFault(testboard::Fault::Refuse(503, "down", "later").On("POST", "/v1/auth/*"));
  auto p = pass();
  EXPECT_EQ(p.code, 0) << p.err;
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(started[0].client && started[0].cache);
  EXPECT_EQ(started[0].handle, "mira");
  EXPECT_FALSE(started[0].onboard);
}

TEST_F(StartUp, SignedInPassGivesTheTokenUpAfterTheInterface) {
  trust();
  auto p = pass();
  EXPECT_EQ(p.code, 0) << p.err;
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(board->Count("POST", "/v1/auth/verify"), 1u);
  ASSERT_TRUE(started[0].after);
  started[0].after();
  EXPECT_EQ(board->Count("POST", "/v1/auth/logout"), 1u);
}

TEST_F(StartUp, FolderWithoutAKeyStartsSetUp) {
  // With the key gone the pass builds no client, which is why it succeeds here without trust().
  fs::remove(keystore::Path(config));
  auto p = pass();
  EXPECT_EQ(p.code, 0) << p.err;
  ASSERT_EQ(started.size(), 1u);
  ASSERT_TRUE(started[0].onboard);
  EXPECT_EQ(started[0].onboard->Dir, config.string());
  EXPECT_FALSE(started[0].client);
}

// A configuration folder deep enough that the path of its record of the newer login method is
// longer than one outside text.
class StartUpDeep : public StartUp {
 protected:
  // The base class has already set config; replacing it here still comes before SetUp, which then
  // makes the folder and key at the deep path. Two names of 120 characters stay under the usual
  // limit of 255 for one name.
  StartUpDeep() { config = dir / std::string(120, 'd') / std::string(120, 'e') / "config"; }
};

// The record of the newer login method cannot be written: the warning keeps its words around the
// path, which is cut and says so.
TEST_F(StartUpDeep, PinWarningKeepsItsWordsAroundALongPath) {
  trust();
  fs::create_directories(config / "auth-v2-seen.json.lock");  // a folder: the writer waits for it, then gives up
  auto p = pass();
  EXPECT_EQ(p.code, 0) << p.err;
  // The expected warning holds this path in full, although it is longer than 200 bytes. The exit
  // code stays 0, since the sign-in itself worked.
  const std::string path = (config / "auth-v2-seen.json").string();
  ASSERT_GT(path.size(), 200u);
  EXPECT_EQ(p.err,
            "Could not record on this machine that this server uses the newer login method. You are signed in, but "
            "this machine will not refuse the older method from this server until " +
                path + " can be written: fix or delete that file.\n");
}

TEST(StartUpHelpers, NamesAndClassifiers) {
  EXPECT_EQ(homeName(""), "NUVREL");
  EXPECT_EQ(homeName("https://board.nuvrel.example//"), "NUVREL");
  EXPECT_EQ(homeName("https://other.example"), "");
  client::APIError a;
  // 429 counts as unavailable along with the three gateway errors, while 500 does not.
  for (int status : {429, 502, 503, 504}) {
    a.Status = status;
    EXPECT_TRUE(serverUnavailable(errors::Make<client::APIError>(a))) << status;
  }
  a.Status = 500;
  EXPECT_FALSE(serverUnavailable(errors::Make<client::APIError>(a)));
}

}  // namespace
}  // namespace nuvrel::cmd
