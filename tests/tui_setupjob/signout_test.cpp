/*
 * Drives the sign-out confirmation and the deletion of local data through a whole model.
 * openSignOut puts the confirmation in the model's overlay, y sends the request, and the answer
 * either sets signedOut and quits or leaves a refusal on the form; Shutdown then deletes what is
 * on disk. Tests that look at requests and files talk to the test board, while those that need a
 * network failure, or merely a service client, put a fake in d.API. The wipe tests set signedOut
 * by hand and so start at the deletion.
 */
#include "tui/setup/signout.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "clientconfig/config.hpp"
#include "tui/core/palette.hpp"
#include "tui/moderation/state.hpp"
#include "tui/people/profile.hpp"
#include "tui/setup/wipe.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_setupjob/rig.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A member who has just joined through the set-up job: key, config.toml and a cache on disk.
struct leaverRig : setupRig {
  // join fills in the handle, the code and the consent but not the address, so base is set here
  // before the job runs. After submitNow the form has left the overlay and form() gives null.
  leaverRig() {
    join("leaver", board->AddInvite("LEAV-0001"));
    form()->base = board->URL();
    submitNow();
  }
  // Dereferences the cache layer unchecked, so it needs a join that has opened one. Take the path
  // before Shutdown, as the first test does, to have something to look for afterwards.
  std::string cacheFolder() const { return model->d.Layer->Cache->Dir().string(); }
};

TEST(SignOut, RemovesKeyPendingAndCacheAndKeepsTheServer) {
  leaverRig r;
  ASSERT_FALSE(r.m().overlay);
  ASSERT_TRUE(r.m().d.Layer && r.m().d.Layer->Cache);
  std::string cacheDir = r.cacheFolder();
  ASSERT_TRUE(fs::exists(cacheDir));
  // A file two levels down, so that removing .pending has to be recursive to succeed.
  fs::create_directories(r.conf / ".pending" / "inner");
  testutil::WriteFile(r.conf / ".pending" / "inner" / "state", "{}");

  openSignOut(r.m(), nullptr);
  auto f = std::dynamic_pointer_cast<signOutConfirm>(r.m().overlay.share());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->title(), "Sign out");
  EXPECT_EQ(f->screenName(), "SIGN OUT");
  EXPECT_THAT(f->hints(), ElementsAre("y yes", "n no"));
  // send also runs the request that y starts, so the board's answer has been applied by the time
  // quit is checked.
  r.run->send(press("y"));
  EXPECT_TRUE(r.run->quit());
  EXPECT_EQ(r.board->Count("POST", "/v1/auth/signout"), 1u);
  // The second value tells a sign-out made on this device only; it is false here because the board
  // took part. The unreachable case below gives true for both.
  EXPECT_EQ(r.m().SignedOut(), (std::pair<bool, bool>{true, false}));

  // The files are checked after Shutdown, and an empty SignOutError means that no removal failed.
  r.m().Shutdown();
  EXPECT_EQ(r.m().SignOutError(), "");
  EXPECT_FALSE(fs::exists(r.key()));
  EXPECT_FALSE(fs::exists(r.conf / ".pending"));
  EXPECT_FALSE(fs::exists(cacheDir));
  // Read afresh from disk: the config file is rewritten without the handle, not deleted, so the
  // board's address survives.
  auto cfg = clientconfig::Load(r.conf);
  ASSERT_TRUE(cfg.status);
  EXPECT_EQ(cfg.config.Server, r.board->URL());
  EXPECT_EQ(cfg.config.Handle, "");
}

TEST(SignOut, TheOnlyDeviceIsRefusedAndYDoesNothingMore) {
  leaverRig r;
  r.board->AddFault(testboard::Fault::Refuse(409, "last_key", "this is the last key").On("POST", "/v1/auth/signout"));
  openSignOut(r.m(), nullptr);
  auto f = std::dynamic_pointer_cast<signOutConfirm>(r.m().overlay.share());
  r.run->send(press("y"));
  EXPECT_TRUE(f->lastKey);
  EXPECT_EQ(f->errText,
            "This is the only device on your account. Signing out would lock you out for good. Link another device "
            "first.");
  EXPECT_THAT(f->hints(), ElementsAre("esc close"));
  // y would ask the board again and x would delete locally; with lastKey set neither may act, so
  // the count stays at one and signedOut stays false.
  r.run->send(press("y"));
  r.run->send(press("x"));
  EXPECT_EQ(r.board->Count("POST", "/v1/auth/signout"), 1u);
  EXPECT_FALSE(r.m().signedOut);
  EXPECT_THAT(r.run->text(), HasSubstr("This is the only device on your account."));
}

// The service's sign-out ends the interface however late it comes; a refusal shows only on the
// confirmation that asked, while it still shows, and what it says of the account holds either way.
TEST(SignOut, TheAnswerFindsTheConfirmationOnlyWhileItShows) {
  enum class after { shows, closed, replaced };
  struct row {
    const char* what;
    after then;
    int status;        // of the refusal; 0 signs out
    const char* code;  // of the refusal
  } rows[] = {
      {"shows, signed out", after::shows, 0, ""},
      {"shows, the only device", after::shows, 409, "last_key"},
      {"shows, banned", after::shows, 403, "account_banned"},
      {"closed, signed out", after::closed, 0, ""},
      {"closed, the only device", after::closed, 409, "last_key"},
      {"closed, banned", after::closed, 403, "account_banned"},
      {"replaced, signed out", after::replaced, 0, ""},
      {"replaced, the only device", after::replaced, 409, "last_key"},
  };
  for (const row& c : rows) {
    leaverRig r;
    const bool refused = c.status != 0;
    // Told by the code, not the status, as the form and the model treat the two refusals
    // differently.
    const bool banned = std::string_view(c.code) == "account_banned";
    if (refused) r.board->AddFault(testboard::Fault::Refuse(c.status, c.code, "no").On("POST", "/v1/auth/signout"));
    openSignOut(r.m(), nullptr);
    auto asking = std::dynamic_pointer_cast<signOutConfirm>(r.m().overlay.share());
    ASSERT_TRUE(asking);
    // feed hands over the key but leaves the request unanswered until settle. That gap is where
    // the overlay is closed or replaced; with send the answer would already have arrived.
    r.run->feed(press("y"));
    auto other = std::make_shared<signOutConfirm>();
    if (c.then == after::closed) r.m().overlay.reset();
    if (c.then == after::replaced) r.m().overlay = other;
    // Once the model has let go of the form, the test's own pointer must be the one owner left.
    // While the form still shows, the overlay is a second owner, so that case is left out.
    if (c.then != after::shows) {
      EXPECT_EQ(asking.use_count(), 1) << c.what << ": the request on its way holds no form";
    }
    r.run->settle();
    EXPECT_EQ(r.board->Count("POST", "/v1/auth/signout"), 1u) << c.what;
    EXPECT_EQ(r.m().signedOut, !refused) << c.what;
    EXPECT_EQ(r.run->quit(), !refused) << c.what;
    EXPECT_EQ(r.m().status.text, "") << c.what;
    // A ban is a fact about the account, so it is noted on the model even when the form that asked
    // has gone. Without moderation state the left side is false, which counts as not banned.
    EXPECT_EQ(r.m().mod && r.m().mod->banned, banned) << c.what;
    if (!refused) continue;
    if (c.then == after::shows) {
      EXPECT_EQ(r.m().overlay, asking) << c.what;
      // Of the two refusals, last_key alone sets lastKey. Both leave a text and clear busy.
      EXPECT_EQ(asking->lastKey, !banned) << c.what;
      EXPECT_FALSE(asking->errText.empty()) << c.what;
      EXPECT_FALSE(asking->busy) << c.what;
    }
    if (c.then == after::closed) {
      EXPECT_EQ(r.m().overlay, nullptr) << c.what;
    }
    // The replacement is a signOutConfirm too, so an answer matched by type alone would land on
    // it. It must be matched to the very form that asked.
    if (c.then == after::replaced) {
      EXPECT_EQ(r.m().overlay, other) << c.what;
      EXPECT_FALSE(other->lastKey) << c.what;
      EXPECT_EQ(other->errText, "") << c.what;
    }
  }
}

// Records the call and fails it as a network error, which is what leads to the offline form. Tests
// that never press y use it simply as a client that is present.
struct unreachable : client::testkit::FakeAPI {
  Status SignOut(const Context&) override {
    note("SignOut");
    return std::unexpected(client::testkit::Unreachable("POST /v1/auth/signout"));
  }
};

// The offer to delete locally exists only after a failed request: the first x comes before y and
// is ignored, the second finds offline set and signs out. The rig starts with the set-up form as
// overlay, hence the reset.
TEST(SignOut, UnreachableOffersSigningOutHereOnly) {
  setupRig r;
  r.model->overlay.reset();
  r.m().d.API = std::make_shared<unreachable>();
  auto back = std::make_shared<signOutConfirm>();  // any overlay to return to
  r.run->send(press("x"));                         // nothing open: x is not ours
  openSignOut(r.m(), back);
  r.run->send(press("x"));
  EXPECT_FALSE(r.m().signedOut) << "x before a network failure does nothing";
  r.run->send(press("y"));
  auto f = std::dynamic_pointer_cast<signOutConfirm>(r.m().overlay.share());
  ASSERT_TRUE(f && f->offline);
  EXPECT_TRUE(r.m().offline);
  EXPECT_THAT(f->errText, HasSubstr("x deletes it here only"));
  EXPECT_THAT(f->hints(), ElementsAre("y try again", "x delete here only", "esc close"));
  r.run->send(press("x"));
  EXPECT_EQ(r.m().SignedOut(), (std::pair<bool, bool>{true, true}));
  EXPECT_TRUE(r.run->quit());
}

// With an overlay to go back to, leaving restores that same object; with null it leaves nothing
// open. esc is tried on the first and n on the second.
TEST(SignOut, EscReturnsToTheOverlayItWasOpenedOver) {
  setupRig r;
  r.model->overlay.reset();
  r.m().d.API = std::make_shared<unreachable>();
  auto back = std::make_shared<signOutConfirm>();
  openSignOut(r.m(), back);
  r.run->send(press("esc"));
  EXPECT_EQ(r.m().overlay, back);
  openSignOut(r.m(), nullptr);
  r.run->send(press("n"));
  EXPECT_FALSE(r.m().overlay);
}

TEST(SignOut, PaletteCommandNeedsASignIn) {
  setupRig r;
  r.model->overlay.reset();
  auto p = newPalette(r.m());
  auto it = std::find_if(p->cmds.begin(), p->cmds.end(), [](const paletteCmd& c) { return c.name == "sign out"; });
  ASSERT_NE(it, p->cmds.end());
  // applies returns the reason a command cannot run, and an empty string when it can. Having no
  // d.API is what counts as not signed in.
  EXPECT_EQ(it->applies(r.m()), "Not signed in.");
  r.m().d.API = std::make_shared<unreachable>();
  EXPECT_EQ(it->applies(r.m()), "");
  it->run(r.m());
  EXPECT_TRUE(std::dynamic_pointer_cast<signOutConfirm>(r.m().overlay.share()));
}

TEST(SignOut, TheOwnProfileOpensItWithOOrAClickAndGetsItBack) {
  setupRig r;
  r.model->overlay.reset();
  r.m().d.Handle = "leaver";
  auto card = newProfileOverlay("Leaver", true);
  r.m().overlay = card;
  r.run->send(press("o"));
  EXPECT_EQ(r.m().overlay, card) << "nothing to ask without a service client";

  r.m().d.API = std::make_shared<unreachable>();
  EXPECT_THAT(card->hints(), ::testing::Contains("o sign out"));
  r.run->send(press("o"));
  auto f = std::dynamic_pointer_cast<signOutConfirm>(r.m().overlay.share());
  ASSERT_TRUE(f);
  // The confirmation keeps the card itself, not a copy, so esc brings back the same object.
  EXPECT_EQ(f->back, card);
  r.run->send(press("esc"));
  ASSERT_EQ(r.m().overlay, card);

  // The account actions are drawn once the profile has loaded.
  client::Profile mine;
  mine.Handle = "Leaver";
  // The key is in lower case although the card was opened as "Leaver"; the profile must reach it
  // all the same.
  r.run->send(profileMsg{.key = "leaver", .p = mine, .fresh = true});
  EXPECT_THAT(r.run->text(), HasSubstr("Leaver (you)"));
  // outY is the row of the sign-out action as last drawn, so the text() call above has to come
  // first.
  ASSERT_GT(card->last->outY, 0);
  // "Sign out · o" is 12 columns wide and covers columns 0 to 11, so column 12 is the first one
  // that misses.
  card->click(r.m(), 12, card->last->outY, 100, 30);  // beside "Sign out · o"
  EXPECT_EQ(r.m().overlay, card);
  card->click(r.m(), 0, card->last->outY, 100, 30);
  f = std::dynamic_pointer_cast<signOutConfirm>(r.m().overlay.share());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->back, card);

  // Someone else's card has no sign-out.
  auto other = newProfileOverlay("someone", false);
  r.m().overlay = other;
  r.run->send(press("o"));
  EXPECT_EQ(r.m().overlay, other);
  EXPECT_FALSE(other->click(r.m(), 0, 3, 100, 30));
  EXPECT_EQ(r.m().overlay, other);
}

// The rig has neither key nor cache on disk, and .pending is a link to a folder outside. The wipe
// must take away the link and leave its target's file alone.
TEST(Wipe, MissingFilesAreNoFailureAndALinkedPendingFolderIsNotFollowed) {
  setupRig r;
  testutil::TempDir outside{"outside"};
  testutil::WriteFile(outside / "precious", "keep me");
  fs::create_directory_symlink(outside.path, r.conf / ".pending");
  clientconfig::Config cfg;
  cfg.Server = "https://board.example";
  cfg.Handle = "someone";
  ASSERT_TRUE(clientconfig::Save(r.conf, cfg));
  r.m().signedOut = true;
  EXPECT_TRUE(wipeLocal(r.m()));
  // symlink_status looks at the link itself; a plain exists would follow it and answer for the
  // target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(r.conf / ".pending")));
  EXPECT_EQ(testutil::ReadFile(outside / "precious"), "keep me");
  EXPECT_EQ(clientconfig::Load(r.conf).config.Handle, "");
  EXPECT_EQ(clientconfig::Load(r.conf).config.Server, "https://board.example");
}

// Removing the key fails first, yet .pending still goes and the handle is still cleared. The
// failure is kept and reported through SignOutError.
TEST(Wipe, AFailingRemovalIsReportedAndTheLaterStepsStillRun) {
  setupRig r;
  fs::create_directories(r.key() / "not-a-key");  // the key file cannot be read, so it is not removed
  fs::create_directories(r.conf / ".pending");
  clientconfig::Config cfg;
  cfg.Server = "https://board.example";
  cfg.Handle = "someone";
  ASSERT_TRUE(clientconfig::Save(r.conf, cfg));
  r.m().signedOut = true;
  r.m().Shutdown();
  EXPECT_THAT(r.m().SignOutError(), ::testing::StartsWith("Could not delete everything on this device: "));
  EXPECT_FALSE(fs::exists(r.conf / ".pending"));
  EXPECT_EQ(clientconfig::Load(r.conf).config.Handle, "");
}

// The reason comes from the system, not from the board: the board's writing limits do not cut it.
TEST(Wipe, AFailureIsCleanedWithTheDefaultLimitsNotTheBoards) {
  setupRig r;
  fs::create_directories(r.key() / "not-a-key");
  // A reason cut to this limit could not pass the last check, which wants more than 12 bytes after
  // the prefix.
  r.m().limits.TitleMax = 12;
  r.m().signedOut = true;
  r.m().Shutdown();
  const std::string prefix = "Could not delete everything on this device: ";
  const std::string got = r.m().SignOutError();
  ASSERT_THAT(got, ::testing::StartsWith(prefix));
  EXPECT_THAT(got.substr(prefix.size()), ::testing::HasSubstr(r.key().filename().string())) << got;
  EXPECT_GT(got.size() - prefix.size(), 12u) << got;
}

}  // namespace
}  // namespace nuvrel::tui::testing
