/*
 * Checks a device that signs in for a while and keeps nothing on disk. One half puts a temporary
 * state straight into a model and moves a fake clock to follow the idle warning, the sign-out and
 * the header. The other half runs the link job against the test board with OnboardDeps::Temporary
 * set, and compares the configuration folder before and after. In both, Shutdown is what signs the
 * key out at the service.
 */
#include "tui/setup/temporary.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/baseurl.hpp"
#include "clientconfig/authpins.hpp"
#include "keystore/key.hpp"
#include "tui/core/keys.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_setupjob/rig.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

// Compared whole with the status line. The "one minute" is the gap between warning and sign-out.
const char* const warningText =
    "This temporary device signs out in one minute because nothing has been pressed. Press any key to stay signed "
    "in.";

// Accepts the sign-out and records it, so calls() shows how often Shutdown asked.
struct signOutCounter : client::testkit::FakeAPI {
  Status SignOut(const Context&) override {
    note("SignOut");
    return {};
  }
};

// A signed-in temporary device with a fake service, idle limit `minutes`.
struct tempRig {
  // Skips the set-up job: the client is handed in and the temporary state, with a fresh in-memory
  // key, is put in place before the runner starts.
  explicit tempRig(int64_t minutes) {
    Deps d;
    d.NoSplash = true;
    d.NoWelcome = true;
    d.Config.UI.TemporaryIdleMinutes = minutes;
    d.API = api;
    tuikit::useClock(d, clock);
    model = New(std::move(d));
    model->temp.emplace(tempState{.key = keystore::GenerateEphemeral().value()});
    run = std::make_unique<tuikit::Runner>(model, clock);
    run->send(term::WindowSizeMsg{100, 30});
  }
  Model& m() { return *model; }
  // The code is the first byte of the text, so pass one ASCII character, never an empty string.
  void key(const std::string& text) {
    term::KeyPressMsg k;
    k.text = text;
    k.code = static_cast<char32_t>(text[0]);
    run->send(k);
  }
  std::shared_ptr<signOutCounter> api = std::make_shared<signOutCounter>();
  std::shared_ptr<tuikit::FakeClock> clock = std::make_shared<tuikit::FakeClock>();
  std::shared_ptr<Model> model;
  std::unique_ptr<tuikit::Runner> run;
};

// The warning comes one minute before the limit. With 2 minutes that is 60 s (59 + 1), and the
// sign-out follows at 120 s; the checks one second earlier pin both edges.
TEST(Temporary, IdleLimitOfTwoMinutesWarnsAfterOneAndSignsOutAfterTwo) {
  tempRig r(2);
  EXPECT_EQ(tempIdle(r.m()), 2min);
  r.run->advance(59s);
  EXPECT_FALSE(r.m().temp->warning);
  r.run->advance(1s);
  EXPECT_TRUE(r.m().temp->warning);
  EXPECT_EQ(r.m().status.text, warningText);
  r.run->advance(59s);
  EXPECT_FALSE(r.m().signedOut);
  r.run->advance(1s);
  EXPECT_TRUE(r.m().signedOut);
  EXPECT_FALSE(r.m().signedOutLocal);
  EXPECT_TRUE(r.run->quit());

  // Shutdown signs the key out at the service, once, and forgets it.
  auto key = r.m().temp->key;
  // The pointer copied above outlives the model's state, so an empty signature shows that the key
  // itself was cleared, not just let go.
  r.m().Shutdown();
  EXPECT_EQ(r.api->calls(), std::vector<std::string>{"SignOut"});
  EXPECT_TRUE(r.m().serverSignedOut);
  EXPECT_TRUE(key->Sign(std::string_view("x")).empty());
}

// A limit of 0 means the default of 30 minutes. The warning comes at 29:00 and the key at 29:30,
// so the next warning is due 29 minutes after that, at 58:30. The tick at 30:00 must neither sign
// out nor warn; 28:29 later it is 58:29 and still quiet, and one second more brings the warning.
TEST(Temporary, AKeyDuringTheWarningIsUsedUpAndTheNextTickReArms) {
  tempRig r(0);
  EXPECT_EQ(tempIdle(r.m()), 30min);
  r.run->advance(29min);
  ASSERT_TRUE(r.m().temp->warning);
  r.run->advance(30s);
  r.key("q");
  EXPECT_FALSE(r.m().temp->warning);
  EXPECT_TRUE(r.m().status.text.empty());
  EXPECT_FALSE(r.m().quitAsk) << "the key only dismissed the warning";
  r.run->advance(30s);  // the tick due at T+30 finds half a minute of idle
  EXPECT_FALSE(r.m().signedOut);
  EXPECT_FALSE(r.m().temp->warning);
  r.run->advance(28min + 29s);
  EXPECT_FALSE(r.m().temp->warning);
  r.run->advance(1s);
  EXPECT_TRUE(r.m().temp->warning);
}

TEST(Temporary, HeaderTextByWidth) {
  tempRig r(0);
  EXPECT_EQ(tempHeader(r.m()), "TEMPORARY · signs out -");
  // In milliseconds. The seconds are dropped, so 23:43:20 reads 23:43; while expires is unset the
  // header shows a dash. The short form holds up to 89 columns and the long one starts at 90.
  r.m().temp->expires = 1'700'000'000'000 + 90 * 60'000;  // 22:13:20 + 1h30 UTC
  r.run->send(term::WindowSizeMsg{89, 30});
  EXPECT_EQ(tempHeader(r.m()), "TEMPORARY · 23:43 UTC");
  r.run->send(term::WindowSizeMsg{90, 30});
  EXPECT_EQ(tempHeader(r.m()), "TEMPORARY · signs out 23:43 UTC");
  EXPECT_THAT(r.run->text(), HasSubstr("TEMPORARY · signs out 23:43 UTC"));
  r.m().temp.reset();
  EXPECT_EQ(tempHeader(r.m()), "");
}

TEST(Temporary, LinkKeepsEverythingInMemory) {
  auto deps = std::make_shared<OnboardDeps>();
  deps->Temporary = true;
  setupRig r(deps);
  ASSERT_TRUE(r.board->AddAccount({.handle = "guest"}));
  std::string code = r.board->IssueLinkCode("guest").value();
  auto f = r.form();
  EXPECT_TRUE(f->temporary);
  f->setStep(obLink);
  f->handle.setText("guest");

  // A wrong code: the board's words, and the folder exactly as it was.
  f->code.setText("WRNG-CODE-0000-0000");
  // filesIn lists folders as well as files, so an empty result means that the failed try did not
  // leave even an empty folder behind.
  r.submitNow();
  ASSERT_TRUE(r.form());
  EXPECT_EQ(r.form()->errText, "That link code is unknown, used or expired.");
  EXPECT_TRUE(filesIn(r.conf).empty());

  f->code.setText(code);
  r.submitNow();
  EXPECT_FALSE(r.m().overlay) << (r.form() ? r.form()->errText : "");
  ASSERT_TRUE(r.m().temp);
  EXPECT_GT(r.m().temp->expires, 0);
  // The model was started with the rig's folder here; a temporary sign-in clears it.
  EXPECT_TRUE(r.m().d.ConfigDir.empty());
  EXPECT_FALSE(r.m().agentOfferPending);
  EXPECT_THAT(r.run->text(), HasSubstr("TEMPORARY · signs out"));
  EXPECT_TRUE(filesIn(r.conf).empty());
  EXPECT_TRUE(filesIn(r.tmp / "cache").empty());

  // Nobody asked to sign out, yet Shutdown sends the request because the device is temporary.
  r.m().Shutdown();
  EXPECT_EQ(r.board->Count("POST", "/v1/auth/signout"), 1u);
  EXPECT_TRUE(filesIn(r.conf).empty());
}

TEST(Temporary, TheFoldersLoginRecordStillRefusesTheOlderMethodAndIsNeverWritten) {
  auto deps = std::make_shared<OnboardDeps>();
  deps->Temporary = true;
  setupRig r(deps);
  ASSERT_TRUE(r.board->AddAccount({.handle = "guest"}));
  clientconfig::AuthPins pins(r.conf);
  auto audience = client::Audience(client::ValidateBaseURL(r.board->URL()).value());
  // The record is filed under the audience and the handle, so both must match what the form sends
  // later. The board then offers v1 only, and the job has to give up before verify.
  ASSERT_TRUE(pins.RememberV2(audience, "guest"));
  std::string record = testutil::ReadFile(pins.Path());
  r.board->SetAuthVersions({"v1"});
  auto f = r.form();
  f->setStep(obLink);
  f->handle.setText("guest");
  f->code.setText(r.board->IssueLinkCode("guest").value());
  f->base = r.board->URL();
  r.submitNow();
  ASSERT_TRUE(r.form());
  EXPECT_FALSE(r.m().temp);
  EXPECT_FALSE(r.form()->errText.empty());
  EXPECT_EQ(r.board->Count("POST", "/v1/auth/verify"), 0u);
  EXPECT_EQ(filesIn(r.conf), std::vector<std::string>{"auth-v2-seen.json"});
  // Byte for byte the same: the record is read to refuse v1, but a temporary device does not
  // rewrite it.
  EXPECT_EQ(testutil::ReadFile(pins.Path()), record);
}

}  // namespace
}  // namespace nuvrel::tui::testing
