/*
 * Drives the set-up job from the form's submit to the saved key and configuration, against a test
 * board and a temporary folder. The first tests call its helpers directly: masking the invite code
 * in messages and moving the pending key into place. The others go through a setupRig, where an
 * empty base makes a submit probe the server first, and a filled base takes it on to the job.
 * Board faults, a hook between steps and file system obstacles make single steps fail; the checks
 * then read the form, the files left behind and the number of register calls.
 */
#include "tui/setup/job.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <thread>

#include "clientconfig/config.hpp"
#include "clientconfig/folder.hpp"
#include "keystore/key.hpp"
#include "tui/versions/self_update.hpp"
#include "tui_setupjob/rig.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

unsigned modeOf(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  // Keeps the set-id and sticky bits as well as the permissions, so a comparison with 0600 is
  // exact. A path that does not exist yields 0 and fails such a check.
  return st.st_mode & 07777;
}

// A code is masked in two forms, trimmed as typed and with its separators dropped. For "a-b-c-d"
// both that text and the bare "abcd" go, while the three characters of "abc" stay and an empty
// code changes nothing.
TEST(Scrub, MasksTheCodeAsTypedAndWithoutSeparatorsInAnyCase) {
  struct row {
    std::string msg, code, want;
  };
  const std::vector<row> rows = {
      {"invite ABCD-EFGH-JKMN is used", "ABCD-EFGH-JKMN", "invite … is used"},
      {"invite abcd-efgh-jkmn is used", " ABCD-EFGH-JKMN ", "invite … is used"},
      {"invite abcdefghjkmn is used", "ABCD-EFGH-JKMN", "invite … is used"},
      {"ABCD_EFGH and ABCDEFGH", "abcd efgh", "ABCD_EFGH and …"},  // only the typed and the bare forms
      {"twice: WXYZ1, wxyz1.", "wxyz1", "twice: …, …."},
      {"short abc stays", "abc", "short abc stays"},
      {"a-b-c-d joined abcd", "a-b-c-d", "… joined …"},
      {"nothing here", "", "nothing here"},
  };
  for (const auto& r : rows) EXPECT_EQ(scrub(r.msg, r.code), r.want) << r.msg;
}

// placeKey may use a hard link or a rename that refuses an existing target, and must still work
// with neither. The tests reach each case by making operations in the shared keyMoveOps table
// fail.
class PlaceKey : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = keyMoveOps();
    testutil::WriteFile(from, "pending-key-bytes\n");
  }
  void TearDown() override { keyMoveOps() = saved; }
  void noHardLinks() {
    keyMoveOps().hardLink = [](const char*, const char*) {
      errno = EPERM;
      return -1;
    };
  }
  void noRenameNoReplace() {
    // EINVAL is what the Linux rename call reports when the file system does not support the
    // no-replace flag.
    keyMoveOps().renameNoReplace = [](const char*, const char*) {
      errno = EINVAL;
      return -1;
    };
  }
  testutil::TempDir dir{"placekey"};
  fs::path from = dir / "pending", to = dir / "key";
  keyMoves saved;
};

TEST_F(PlaceKey, MovesTheKeyEachWay) {
  // Round 0 leaves the real operations in place, round 1 takes away hard links, and round 2 the
  // no-replace rename too.
  for (int way = 0; way < 3; ++way) {
    keyMoveOps() = saved;
    if (way >= 1) noHardLinks();
    if (way >= 2) noRenameNoReplace();
    // The round before moved the pending file away and left a key at the target, which would now
    // be refused.
    testutil::WriteFile(from, "pending-key-bytes\n");
    fs::remove(to);
    ASSERT_TRUE(placeKey(from, to)) << way;
    EXPECT_EQ(testutil::ReadFile(to), "pending-key-bytes\n") << way;
    EXPECT_EQ(modeOf(to), 0600u) << way;
    EXPECT_FALSE(fs::exists(from)) << way;
  }
}

TEST_F(PlaceKey, NeverReplacesAnExistingKey) {
  for (int way = 0; way < 3; ++way) {
    keyMoveOps() = saved;
    if (way >= 1) noHardLinks();
    if (way >= 2) noRenameNoReplace();
    testutil::WriteFile(to, "the other copy's key\n");
    auto st = placeKey(from, to);
    ASSERT_FALSE(st) << way;
    EXPECT_EQ(st.error().text(), "a key file already exists");
    EXPECT_EQ(testutil::ReadFile(to), "the other copy's key\n") << way;
    // A refusal leaves the pending key untouched, which is also why no round has to write it
    // again.
    EXPECT_EQ(testutil::ReadFile(from), "pending-key-bytes\n") << way;
  }
}

TEST(SetupJob, JoinAsksFirstThenWritesKeyConfigAndNoPendingState) {
  setupRig r;
  std::string invite = r.board->AddInvite("JOIN-0001");
  auto f = r.form();
  f->handle.setText("newbie");
  f->code.setText(invite);
  r.submitNow();
  // The probe ran, then the confirmation opened: nothing was created.
  EXPECT_TRUE(r.form()->confirm);
  EXPECT_EQ(r.form()->base, r.board->URL());
  EXPECT_EQ(r.board->Count("POST", "/v1/auth/register"), 0u);
  EXPECT_FALSE(fs::exists(r.conf / ".pending"));

  // n goes back and sends nothing; asked again, y runs the job.
  r.run->send(press("n"));
  EXPECT_FALSE(f->confirm);
  EXPECT_EQ(r.board->Count("POST", "/v1/auth/register"), 0u);
  EXPECT_FALSE(fs::exists(r.conf / ".pending"));
  r.submitNow();
  ASSERT_TRUE(f->confirm);
  r.run->send(press("y"));
  EXPECT_FALSE(r.m().overlay) << (r.form() ? r.form()->errText : "");
  EXPECT_EQ(r.board->Count("POST", "/v1/auth/register"), 1u);
  EXPECT_EQ(modeOf(r.key()), 0600u);
  auto cfg = clientconfig::Load(r.conf);
  ASSERT_TRUE(cfg.status);
  EXPECT_EQ(cfg.config.Server, r.board->URL());
  EXPECT_EQ(cfg.config.Handle, "newbie");
  EXPECT_FALSE(fs::exists(r.conf / ".pending"));
  EXPECT_TRUE(r.m().d.API);
  EXPECT_EQ(r.m().d.Handle, "newbie");
  EXPECT_TRUE(r.m().agentOfferPending);
}

TEST(SetupJob, ACreateWhoseAnswerIsLostSignsInFirstAndNeverCreatesTwice) {
  for (bool drop : {false, true}) {
    clientconfig::Config cfg;
    // Shorter than the 1500 ms delay below, so the client gives up at 400 ms with the outcome
    // unknown.
    cfg.Net.Timeout.value = 400ms;
    setupRig r(nullptr, cfg);
    r.join("slowpoke", r.board->AddInvite("SLOW-0001"));
    r.form()->base = r.board->URL();
    auto fault = drop ? testboard::Fault::Drop() : testboard::Fault::Delay(1500ms);
    r.board->AddFault(fault.On("POST", "/v1/auth/register").Times(1));
    r.submitNow();
    auto f = r.form();
    ASSERT_TRUE(f);
    // maybe records that the account may exist although no answer came. The next submit therefore
    // tries to sign in with the pending key before creating anything, and the register count stays
    // at 1.
    EXPECT_TRUE(f->maybe);
    EXPECT_EQ(f->errText, "Could not reach the server. Press enter to try again.");
    EXPECT_TRUE(fs::exists(r.conf / ".pending" / "key"));

    r.submitNow();
    EXPECT_FALSE(r.m().overlay) << (r.form() ? r.form()->errText : "");
    EXPECT_EQ(r.board->Count("POST", "/v1/auth/register"), 1u) << drop;
    EXPECT_TRUE(fs::exists(r.key()));
  }
}

TEST(SetupJob, AWrongInviteShowsTheBoardsSentenceWithTheCodeMasked) {
  setupRig r;
  r.join("hopeful", "ABCD-EFGH-JKMN");
  r.form()->base = r.board->URL();
  // The message holds the code in both masked forms, in lower case. After masking, the form also
  // capitalises the sentence and ends it with a full stop.
  r.board->AddFault(testboard::Fault::Refuse(403, "invalid_invite", "invite abcd-efgh-jkmn (abcdefghjkmn) is unknown")
                        .On("POST", "/v1/auth/register"));
  r.submitNow();
  auto f = r.form();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->errText, "Invite … (…) is unknown.");
  // A clear refusal leaves no doubt about whether an account was made, so the job is back at
  // obStart.
  EXPECT_FALSE(f->maybe);
  EXPECT_EQ(f->stage, obStart);
  // The pending key stays for the next try.
  EXPECT_TRUE(fs::exists(r.conf / ".pending" / "key"));
  EXPECT_TRUE(clientconfig::LoadPending(r.conf));
}

TEST(SetupJob, AKeyPlacedMeanwhileIsLeftAlone) {
  setupRig r;
  r.join("twin", r.board->AddInvite("TWIN-0001"));
  r.form()->base = r.board->URL();
  // The other key appears after the board has accepted and before this job places its own.
  // Returning false lets the job run on, into placeKey's refusal.
  jobStopHook() = [&](jobPoint p) {
    if (p == jobPoint::accepted) testutil::WriteFile(r.key(), "another copy's key\n");
    return false;
  };
  r.submitNow();
  // The hook is global and its lambda refers to r, so it is cleared before an assertion can leave
  // the test.
  jobStopHook() = nullptr;
  auto f = r.form();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->errText, "Could not save to this machine: a key file already exists. Press enter to try again.");
  EXPECT_EQ(testutil::ReadFile(r.key()), "another copy's key\n");
}

TEST(SetupJob, AFailedConfigSaveIsSavedAgainWithoutASecondCreate) {
  setupRig r;
  r.join("saver", r.board->AddInvite("SAVE-0001"));
  r.form()->base = r.board->URL();
  fs::create_directories(r.conf / "config.toml");  // the save's final move cannot replace a folder
  r.submitNow();
  auto f = r.form();
  ASSERT_TRUE(f);
  // The stage remembers that account and key are done, so the next submit goes on from saving the
  // configuration.
  EXPECT_EQ(f->stage, obKeyPlaced);
  EXPECT_THAT(f->errText, ::testing::StartsWith("Your account is set up and its key is saved. Could not save to this "
                                                "machine: "));
  EXPECT_THAT(f->errText, ::testing::EndsWith(". Press enter to try again."));

  fs::remove(r.conf / "config.toml");
  r.submitNow();
  EXPECT_FALSE(r.m().overlay) << (r.form() ? r.form()->errText : "");
  EXPECT_EQ(r.board->Count("POST", "/v1/auth/register"), 1u);
  EXPECT_EQ(clientconfig::Load(r.conf).config.Handle, "saver");
}

// Only the 401 says that the key is unknown, so only then is joining again right. Under the other
// answers the account may exist, so the form stays on the finish step with maybe set.
TEST(SetupJob, FinishingFallsBackToJoiningOnlyWhenTheBoardDoesNotKnowTheKey) {
  struct row {
    int status;
    std::string code, message;
    bool fell;
  };
  const std::vector<row> rows = {
      {401, "invalid_credentials", "this device is not known", true},
      {403, "account_banned", "this account is banned", false},
      {426, "client_too_old", "update first", false},
      {400, "bad_request", "odd", false},
  };
  for (const auto& c : rows) {
    auto deps = std::make_shared<OnboardDeps>();
    setupRig r(deps);
    // Writes by hand what a stopped job leaves behind. The rig has to exist first, since its
    // folder and board address go into that state; start then builds the form anew with Resume
    // set.
    ASSERT_TRUE(keystore::Generate(r.conf / ".pending" / "key"));
    ASSERT_TRUE(clientconfig::SavePending(r.conf, r.board->URL(), "resumer"));
    deps->Resume = OnboardResume{.Server = r.board->URL(), .Handle = "resumer"};
    r.start(deps);
    r.board->AddFault(testboard::Fault::Refuse(c.status, c.code, c.message).On("POST", "/v1/auth/verify"));
    r.run->init();
    auto f = r.form();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->fell, c.fell) << c.code;
    if (c.fell) {
      EXPECT_EQ(f->step, obJoin);
      EXPECT_EQ(f->errText,
                "Your earlier set-up did not finish. Check the server address below, then enter your invite code to "
                "try again.");
      continue;
    }
    EXPECT_EQ(f->step, obFinish) << c.code;
    EXPECT_TRUE(f->maybe) << c.code;
    if (c.status == 426) {
      EXPECT_FALSE(TooOld(r.m()).empty());
    } else {
      EXPECT_THAT(f->errText, HasSubstr(" Press enter to try again.")) << c.code;
    }
    EXPECT_EQ(r.board->Count("POST", "/v1/auth/register"), 0u);
  }
}

TEST(SetupJob, ProbeMessages) {
  setupRig r;
  auto f = r.form();
  f->handle.setText("prober");
  f->code.setText("SOME-CODE");

  // A closed port.
  f->server.setText("http://127.0.0.1:1");
  r.submitNow();
  EXPECT_EQ(r.form()->errText, "Could not reach that server.");
  EXPECT_EQ(r.form()->at, r.form()->serverStop());

  // Something that answers, but not as a board.
  f->server.setText(r.board->URL());
  // Only once, so that the next probe gets the board's real answer.
  r.board->AddFault(testboard::Fault::Reply(404, "<html>no</html>", "text/html").On("GET", "/v1/board").Times(1));
  r.submitNow();
  EXPECT_EQ(r.form()->errText, "That address did not answer like a server.");

  // A newer layout of the directory.
  ASSERT_TRUE(r.board->PatchBoard(R"({"taxonomy": 3})"));
  r.submitNow();
  EXPECT_EQ(r.form()->errText, "This board has changed its layout; update nuvrel.");
  EXPECT_FALSE(TooOld(r.m()).empty());
  EXPECT_EQ(r.board->Count("POST", "/v1/auth/register"), 0u);
}

// The look ahead as the form opens: the board's limits alone, silently, and only for the address the form
// still names; a link string's server waits for the member's yes.
TEST(SetupJob, TheLookAheadTakesTheBoardsLimitsAlone) {
  setupRig r;
  ASSERT_TRUE(r.board->PatchBoard(R"({"limits":{"handle_min":2,"handle_max":24,"key_label_max":30}})"));
  auto f = r.form();
  // Made while the form names the board but run after the address changed. Its answer is dropped:
  // the minimum stays at 3 and does not become the board's 2.
  term::Cmd stale = lookAhead(*f, r.m());
  f->server.setText("http://127.0.0.1:1");
  r.run->run(std::move(stale));
  EXPECT_EQ(r.m().limits.HandleMin, 3) << "the form names another address now";

  r.run->run(lookAhead(*f, r.m()));
  EXPECT_EQ(f->errText, "") << "a failed look ahead says nothing";
  EXPECT_EQ(f->at, 0);

  f->server.setText(r.board->URL());
  r.run->run(lookAhead(*f, r.m()));
  EXPECT_EQ(r.m().limits.HandleMin, 2);
  EXPECT_EQ(r.m().limits.HandleMax, 24);
  EXPECT_EQ(f->handle.max, 24);
  EXPECT_EQ(f->label.max, 30);
  EXPECT_EQ(f->base, "") << "the submit still probes";
  EXPECT_FALSE(f->busy);

  f->flagServer = r.board->URL();
  EXPECT_FALSE(lookAhead(*f, r.m()));
}

// A program of this machine, its standard streams on /dev/null.
pid_t spawnQuiet(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&fa, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  // posix_spawnp takes mutable char pointers, so argv borrows from this copy, which must stay
  // unchanged until the call returns. args must not be empty, as argv[0] names the program to look
  // up on PATH.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Waits for the program and gives its exit code, or -1 when it could not start, could not be
// waited for or was ended by a signal.
int runQuiet(const std::vector<std::string>& args) {
  pid_t pid = spawnQuiet(args);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool accepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{.sin_family = AF_INET, .sin_port = htons(static_cast<uint16_t>(port))};
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

int freePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the kernel pick a free port, which getsockname reads back. The socket is closed
  // before returning so that the server program can bind that number.
  sockaddr_in a{.sin_family = AF_INET, .sin_port = 0};
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(fd);
  return ntohs(a.sin_port);
}

// A server program that is no board, on a free loopback port ("{port}" in its arguments), stopped
// with the test.
struct outsideServer {
  // port is already set here, as member initialisers run before this body. fmt reads every
  // argument as a format string, so a literal brace in one would have to be doubled.
  explicit outsideServer(std::vector<std::string> args) {
    for (auto& a : args) a = fmt::format(fmt::runtime(a), fmt::arg("port", port));
    pid = spawnQuiet(args);
    // Polls up to 300 times with 50 ms between, about 15 seconds; up stays false when the program
    // did not start or did not listen in time.
    for (int i = 0; pid > 0 && i < 300 && !up; ++i) {
      up = accepts(port);
      if (!up) std::this_thread::sleep_for(50ms);
    }
  }
  ~outsideServer() {
    // Without this guard a pid of -1 would make kill signal every process the user may signal, and
    // waitpid wait for any child.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  int port = freePort();
  pid_t pid = -1;
  bool up = false;
};

TEST(SetupJob, ProbeOfServersThatAreNoBoard) {
  testutil::TempDir dir{"outside"};
  std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  ASSERT_EQ(runQuiet({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                      "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                      "subjectAltName=IP:127.0.0.1"}),
            0);
  struct row {
    std::vector<std::string> args;
    std::string scheme, want;
  };
  const std::vector<row> rows = {
      {{"python3", "-m", "http.server", "{port}", "--bind", "127.0.0.1", "--directory", dir.path.string()},
       "http",
       "That address did not answer like a server."},
      {{"openssl", "s_server", "-accept", "127.0.0.1:{port}", "-cert", cert, "-key", key, "-www", "-quiet"},
       "https",
       "The server's certificate could not be verified. Not connecting."},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.args[0]);
    outsideServer server(c.args);
    ASSERT_TRUE(server.up);
    setupRig r;
    auto f = r.form();
    f->handle.setText("prober");
    f->code.setText("SOME-CODE");
    f->server.setText(fmt::format("{}://127.0.0.1:{}", c.scheme, server.port));
    r.submitNow();
    EXPECT_EQ(f->errText, c.want);
    EXPECT_EQ(f->at, f->serverStop());
    EXPECT_TRUE(f->base.empty());
  }
}

TEST(SetupJob, ProbeOfAnUntrustedCertificateDoesNotConnect) {
  setupRig r;
  auto tls = testboard::Board::Start({.tls = true}).value();
  auto f = r.form();
  f->handle.setText("prober");
  f->code.setText("SOME-CODE");
  f->server.setText(tls->URL());
  r.submitNow();
  EXPECT_EQ(f->errText, "The server's certificate could not be verified. Not connecting.");
  EXPECT_TRUE(f->base.empty());
}

TEST(SetupJob, ProbeTakesTheBoardsNameAndLimitsAndRefusesTheOlderLoginWhenSetTo) {
  clientconfig::Config cfg;
  // The lowest login version this client accepts: a board offering only v1 is refused, one
  // offering v1 and v2 passes.
  cfg.UI.AuthMin = "v2";
  setupRig r(nullptr, cfg);
  // The name carries a terminal colour sequence, which is stripped whole, so no "[31m" remains in
  // "Test Board".
  ASSERT_TRUE(r.board->PatchBoard(R"({"name": "Test \u001b[31mBoard", "limits": {"key_label_max": 24}})"));
  auto f = r.form();
  f->handle.setText("prober");
  f->code.setText("SOME-CODE");
  r.board->SetAuthVersions({"v1"});
  r.submitNow();
  EXPECT_EQ(f->errText,
            "This server only offers the older login method, which this program is set to refuse. Not connecting.");
  EXPECT_TRUE(f->base.empty());

  r.board->SetAuthVersions({"v1", "v2"});
  // The refusal left base empty, so this submit probes again and sees the new versions.
  r.submitNow();
  EXPECT_EQ(f->base, r.board->URL());
  EXPECT_EQ(r.m().boardName, "Test Board");
  EXPECT_EQ(f->labelMax, 24);
  EXPECT_EQ(f->label.max, 24);
  EXPECT_TRUE(f->confirm);
}

}  // namespace
}  // namespace nuvrel::tui::testing
