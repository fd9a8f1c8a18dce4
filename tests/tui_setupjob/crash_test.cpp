// The set-up job stopped at each point of its work, as if the process had died there, then the next
// start: what start-up hands the interface, and what the form then does by itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "clientconfig/config.hpp"
#include "clientconfig/folder.hpp"
#include "cmd/nuvrel/interface.hpp"
#include "cmd/nuvrel/run.hpp"
#include "keystore/key.hpp"
#include "testutil/capture.hpp"
#include "tui/versions/self_update.hpp"
#include "tui/setup/signout.hpp"
#include "tui_setupjob/rig.hpp"

namespace nuvrel::tui::testing {
namespace {

const char* const fellText =
    "Your earlier set-up did not finish. Check the server address below, then enter your invite code to try again.";

// Each test plays two program starts over one configuration folder. joinStoppedAt leaves the
// folder as the chosen point left it, nextStart runs the real start-up code on it, and resumed
// builds the interface from what start-up handed over.
class Crash : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CACHE_HOME", (rig.tmp / "xdg-cache").c_str(), 1);
    saved = cmd::runInterface;
    // runOnce calls this in place of the real interface, so a start ends here with code 0 and its
    // uiStart is kept. The hook is global, which is why TearDown puts the saved one back.
    cmd::runInterface = [this](const cmd::uiStart& s, std::FILE*) {
      started.push_back(s);
      return 0;
    };
  }
  void TearDown() override {
    cmd::runInterface = saved;
    unsetenv("XDG_CACHE_HOME");
  }

  // The first run: a join stopped at `p`.
  void joinStoppedAt(jobPoint p, const std::string& handle = "phoenix") {
    rig.join(handle, rig.board->AddInvite());
    // With base already filled in, the single submit reaches the job instead of probing and then
    // waiting at the confirmation.
    rig.form()->base = rig.board->URL();
    stopAt stop(p);
    rig.submitNow();
  }
  // The next start, up to where the interface would begin.
  const cmd::uiStart& nextStart() {
    testutil::Capture out, err;
    int code = cmd::runOnce({"-config-dir", rig.conf.string()}, out.f, err.f);
    EXPECT_EQ(code, 0) << err.text();
    EXPECT_FALSE(started.empty()) << err.text();
    // The reference points into started, so a further nextStart may move the element and leave it
    // dangling.
    return started.back();
  }
  // The interface of that start, its Init run (the form may start by itself).
  std::shared_ptr<onboard> resumed(const cmd::uiStart& s) {
    Deps d;
    d.NoSplash = true;
    d.NoWelcome = true;
    d.Config = s.config;
    d.ConfigDir = s.configDir;
    // A copy, so that one recorded start can be resumed more than once; s.onboard must not be null
    // here.
    d.Onboard = std::make_shared<OnboardDeps>(*s.onboard);
    tuikit::useClock(d, rig.clock);
    model = New(std::move(d));
    run = std::make_unique<tuikit::Runner>(model, rig.clock);
    run->send(term::WindowSizeMsg{100, 30});
    // Taken before init, since a finish step that succeeds removes the overlay and the form could
    // then no longer be fetched from the model.
    auto f = std::dynamic_pointer_cast<onboard>(model->overlay.share());
    run->init();
    return f;
  }
  // Only fits a join under the default handle. The register count of 1 covers both starts: the
  // finish step created no second account.
  void expectFinished() {
    EXPECT_FALSE(model->overlay);
    EXPECT_TRUE(model->d.API);
    EXPECT_EQ(clientconfig::Load(rig.conf).config.Handle, "phoenix");
    EXPECT_FALSE(clientconfig::LoadPending(rig.conf));
    EXPECT_EQ(rig.board->Count("POST", "/v1/auth/register"), 1u);
  }

  // Declared first and so destroyed last, because the model and the runner below use its clock.
  setupRig rig;
  std::function<int(const cmd::uiStart&, std::FILE*)> saved;
  std::vector<cmd::uiStart> started;
  std::shared_ptr<Model> model;
  std::unique_ptr<tuikit::Runner> run;
};

TEST_F(Crash, AfterThePendingKeyAFreshFormReusesIt) {
  joinStoppedAt(jobPoint::keyWritten);
  auto pending = keystore::Load(rig.conf / ".pending" / "key").value()->PublicBase64();
  const auto& s = nextStart();
  ASSERT_TRUE(s.onboard);
  // A pending key without the saved state is not enough to resume: the details are entered again,
  // and only the key is reused.
  EXPECT_FALSE(s.onboard->Resume);
  auto f = resumed(s);
  f->setStep(obJoin);
  f->handle.setText("phoenix");
  f->code.setText(rig.board->AddInvite());
  f->attested = true;
  f->server.setText(rig.board->URL());
  run->run(submit(*f, *model));
  EXPECT_FALSE(model->overlay) << f->errText;
  EXPECT_EQ(keystore::Load(rig.key()).value()->PublicBase64(), pending);
}

TEST_F(Crash, BeforeTheBoardAnsweredTheFinishStepFallsBackToJoining) {
  joinStoppedAt(jobPoint::stateWritten);
  EXPECT_EQ(rig.board->Count("POST", "/v1/auth/register"), 0u);
  const auto& s = nextStart();
  ASSERT_TRUE(s.onboard && s.onboard->Resume);
  EXPECT_EQ(s.onboard->Resume->Server, rig.board->URL());
  EXPECT_FALSE(s.onboard->Resume->KeyPlaced);
  auto f = resumed(s);
  // The board was never asked to register this key, so it refuses the sign-in and the form falls
  // back to joining.
  EXPECT_EQ(rig.board->Count("POST", "/v1/auth/verify"), 1u) << "the finish step started by itself";
  EXPECT_TRUE(f->fell);
  EXPECT_EQ(f->step, obJoin);
  EXPECT_EQ(f->errText, fellText);
}

TEST_F(Crash, AfterTheBoardAcceptedTheFinishStepCompletesIt) {
  joinStoppedAt(jobPoint::accepted);
  const auto& s = nextStart();
  ASSERT_TRUE(s.onboard && s.onboard->Resume);
  resumed(s);
  expectFinished();
}

TEST_F(Crash, AFinishStepRefusedAsTooOldOrBannedNeverShowsTheInviteForm) {
  joinStoppedAt(jobPoint::accepted);
  const auto& s = nextStart();
  ASSERT_TRUE(rig.board->BanAccount("phoenix", {}));
  auto banned = resumed(s);
  EXPECT_FALSE(banned->fell);
  EXPECT_EQ(banned->step, obFinish);
  EXPECT_EQ(banned->errText, "This account is banned. Press enter to try again.");

  rig.board->AddFault(testboard::Fault::Refuse(426, "client_too_old", "update").On("POST", "/v1/auth/*"));
  // The same recorded start again, now met by a 426. The too-old notice is read from the model
  // through TooOld, not from errText.
  auto old = resumed(s);
  EXPECT_FALSE(old->fell);
  EXPECT_EQ(old->step, obFinish);
  EXPECT_FALSE(TooOld(*model).empty());
}

TEST_F(Crash, AfterTheKeyWasPlacedTheFinishStepSavesAndSignsIn) {
  for (jobPoint p : {jobPoint::linked, jobPoint::moved}) {
    SCOPED_TRACE(static_cast<int>(p));
    // The folder is emptied for each round while the board lives on, so the handle differs per
    // round and the register count adds up to 2.
    fs::remove_all(rig.conf);
    fs::create_directories(rig.conf);
    fs::permissions(rig.conf, fs::perms::owner_all);
    rig.start(std::make_shared<OnboardDeps>(OnboardDeps{.Dir = rig.conf.string()}));
    std::string handle = "phoenix" + std::to_string(static_cast<int>(p));
    joinStoppedAt(p, handle);
    EXPECT_TRUE(fs::exists(rig.key()));
    // After linked the key has both names, pending and final; after moved only the final one is
    // left.
    EXPECT_EQ(fs::exists(rig.conf / ".pending" / "key"), p == jobPoint::linked);
    const auto& s = nextStart();
    ASSERT_TRUE(s.onboard && s.onboard->Resume);
    EXPECT_TRUE(s.onboard->Resume->KeyPlaced);
    EXPECT_EQ(s.onboard->Resume->Handle, handle);
    resumed(s);
    EXPECT_FALSE(model->overlay);
    EXPECT_EQ(clientconfig::Load(rig.conf).config.Handle, handle);
    EXPECT_FALSE(clientconfig::LoadPending(rig.conf));
  }
  EXPECT_EQ(rig.board->Count("POST", "/v1/auth/register"), 2u);  // one account per round
}

TEST_F(Crash, AfterTheConfigurationWasSavedANormalStartClearsThePendingState) {
  joinStoppedAt(jobPoint::configSaved);
  EXPECT_TRUE(clientconfig::LoadPending(rig.conf));
  const auto& s = nextStart();
  EXPECT_FALSE(s.onboard);
  EXPECT_TRUE(s.client);
  EXPECT_FALSE(clientconfig::LoadPending(rig.conf));
}

TEST_F(Crash, AfterASignOutTheNextPassOpensSetUp) {
  rig.join("leaver", rig.board->AddInvite());
  rig.form()->base = rig.board->URL();
  rig.submitNow();
  ASSERT_FALSE(rig.m().overlay);
  openSignOut(rig.m(), nullptr);
  rig.run->send(press("y"));
  ASSERT_TRUE(rig.m().signedOut);
  rig.m().Shutdown();
  const auto& s = nextStart();
  ASSERT_TRUE(s.onboard);
  EXPECT_FALSE(s.onboard->Resume);
  // Signing out keeps the server address for the next set-up but leaves nothing to resume.
  EXPECT_EQ(s.config.Server, rig.board->URL());
}

}  // namespace
}  // namespace nuvrel::tui::testing
