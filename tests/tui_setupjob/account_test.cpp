/*
 * Runs the account commands of the palette against a test board through a real client, and checks
 * both the requests sent and the words the member sees. memberRig joins a member and then empties
 * the board's log, so what a test finds there comes from its own actions. Commands go through
 * palette(), which asks applies() first and returns a refusal without running anything. Keys given
 * with feed() leave their request pending until settle(), which lets a test look at a busy form or
 * take it away before the answer; send() carries a key through to its answer.
 */
#include "tui/setup/account.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "board/fault.hpp"
#include "client/api.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/line.hpp"
#include "base/strutil.hpp"
#include "tui/reading/reader.hpp"
#include "tui_setupjob/rig.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A member who has just joined the test board, so the service client is a real one.
struct memberRig : setupRig {
  // The order matters: the form needs the board's address before it is submitted, and the log is
  // cleared last so that the requests of joining do not appear in posts(). The name "leaver" is
  // the one the ownership checks compare with.
  memberRig() {
    join("leaver", board->AddInvite("PRIV-0001"));
    form()->base = board->URL();
    submitNow();
    board->ClearLog();
  }
  paletteCmd command(const std::string& name) {
    for (const paletteCmd& c : hideCloseCommands(m())) {
      if (c.name == name) return c;
    }
    // Marks the test as failed without stopping it, so an empty command still has to be returned.
    ADD_FAILURE() << "no command " << name;
    return {};
  }
  // The command as the palette runs it: its refusal as a notice, else its action.
  std::string palette(const std::string& name) {
    paletteCmd c = command(name);
    if (std::string why = c.applies(m()); !why.empty()) return why;
    run->run(c.run(m()));
    return "";
  }
  // Builds an open reader without a load, replacing one that is already there. Its id of 41 is the
  // number that turns up in the request paths below, for a thread or a conversation alike.
  readerState& reader(bool conversation, std::vector<postRow> posts = {}) {
    auto& r = m().reader.emplace();
    r.id = 41;
    if (conversation) r.conv = convView{};
    // Needs one depth per row, and has to read the size before posts is moved away on the next
    // line.
    r.hdepth.assign(posts.size(), 0);
    r.human = std::move(posts);
    // Comes after the rows and the conversation flag are set, since it works on the reader as
    // filled so far.
    r.compose();
    r.loaded = true;
    return r;
  }
  // Leaves out reads, so that reloads do not disturb the exact lists in the tests. PUT requests
  // are included as well as POST.
  std::vector<std::string> posts() const {
    std::vector<std::string> out;
    for (const auto& q : board->Log()) {
      if (q.method != "GET") out.push_back(q.method + " " + q.path);
    }
    return out;
  }
  std::string status() { return m().status.text; }
};

// A hidden post is a row marked Deleted; the author alone decides whether the member may bring it
// back.
postRow hidden(int64_t id, std::string author) {
  return postRow{.ID = id, .Author = std::move(author), .Deleted = true};
}

TEST(PrivacyActions, UnhidePostIsRefusedUnlessTheSelectedPostIsOneTheMemberHid) {
  struct refusal {
    const char* name;
    std::function<void(memberRig&)> setUp;
    std::string want;
  } cases[] = {
      {"no reader", [](memberRig&) {}, "Open a thread and select your hidden post."},
      {"conversation", [](memberRig& r) { r.reader(true, {hidden(5, "leaver")}); },
       "Open a thread and select your hidden post."},
      {"someone else's", [](memberRig& r) { r.reader(false, {hidden(5, "bob")}); }, "Select a post you hid."},
      {"not hidden", [](memberRig& r) { r.reader(false, {postRow{.ID = 5, .Author = "leaver"}}); },
       "Select a post you hid."},
  };
  memberRig r;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the reader of the case before, which would otherwise still be open in a case that
    // expects none.
    r.m().reader.reset();
    c.setUp(r);
    EXPECT_EQ(r.palette("unhide post"), c.want);
  }
  // Covers the four refusals together: none of them sent a request that changes anything.
  EXPECT_THAT(r.posts(), ElementsAre());

  // The member joined as "leaver", so the ownership check has to ignore upper and lower case.
  r.reader(false, {hidden(77, "LeAvEr")});
  EXPECT_EQ(r.palette("unhide post"), "");
  EXPECT_THAT(r.posts(), ElementsAre("POST /v1/posts/77/unhide"));
  EXPECT_THAT(r.run->producedOf<privMsg>().back().what, "unhid");
  EXPECT_GE(r.board->Count("GET", "/v1/threads/41"), 1u) << "the open thread is loaded again";
}

TEST(PrivacyActions, HidingAConversationClosesItAndHidingAMessageReloadsIt) {
  memberRig r;
  EXPECT_EQ(r.palette("hide message for me"), "Open a conversation first.");
  // An ordinary thread is open here, and it is refused just as no reader is.
  r.reader(false, {postRow{.ID = 3}});
  EXPECT_EQ(r.palette("hide conversation for me"), "Open a conversation first.");

  // Row 1 is message 9, so the path with 9 further down proves that the selected row was sent and
  // not the first.
  r.reader(true, {postRow{.ID = 3}, postRow{.ID = 9}}).sel = 1;
  // Hands over the answer of a finished hide directly, to check the notice and the reload command
  // apart from the request itself.
  term::Cmd reload = onPriv(r.m(), privMsg{.what = "hidmsg"});
  EXPECT_EQ(r.status(), "The message is hidden for you. The other person still sees it.");
  ASSERT_TRUE(reload);
  r.run->run(reload);
  EXPECT_EQ(r.palette("hide message for me"), "");
  ASSERT_TRUE(r.m().reader) << "the conversation stays open";
  // Waits for the request to be logged instead of reading the log once, and accepts whatever
  // follows the conversation's path.
  EXPECT_TRUE(r.board->WaitForLog([](const auto& log) {
    return std::any_of(log.begin(), log.end(), [](const auto& q) { return q.path.starts_with("/v1/dms/41"); });
  })) << "the conversation is loaded again";

  EXPECT_EQ(r.palette("hide conversation for me"), "");
  EXPECT_EQ(r.status(),
            "The conversation is hidden for you. The other person still sees it. A new message brings it back.");
  EXPECT_FALSE(r.m().reader);
  EXPECT_THAT(r.posts(), ElementsAre("POST /v1/dms/messages/9/hide", "POST /v1/dms/41/hide"));

  // No selected message: nothing is sent.
  r.reader(true).sel = 0;
  EXPECT_EQ(r.palette("hide message for me"), "");
  EXPECT_EQ(r.board->Count("POST", "/v1/dms/messages/9/hide"), 1u);
}

TEST(PrivacyActions, HidingOfflineSaysSoAndMarksTheInterfaceOffline) {
  memberRig r;
  // The connection is cut instead of answered, which the interface takes as being offline and not
  // as a refusal.
  r.board->AddFault(testboard::Fault::Cut().On("POST", "/v1/dms/41/hide"));
  r.reader(true);
  EXPECT_EQ(r.palette("hide conversation for me"), "");
  EXPECT_EQ(r.status(), "You are offline; hiding is not available.");
  EXPECT_TRUE(r.m().offline);
  // The conversation closes only once the hide has succeeded, so here it stays open.
  EXPECT_TRUE(r.m().reader);
}

TEST(PrivacyActions, WithoutTheServiceEveryCommandIsRefused) {
  setupRig r;
  // Clears the overlay the setup rig starts with, so the last check shows that neither open call
  // put up a form.
  r.model->overlay.reset();
  for (const paletteCmd& c : hideCloseCommands(r.m())) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.applies(r.m()), "Not signed in.");
  }
  // Both return an empty command, and no form is left waiting for a load that could never come.
  EXPECT_FALSE(openLicensing(r.m()));
  EXPECT_FALSE(openAnswersLicence(r.m()));
  EXPECT_FALSE(r.m().overlay);
}

TEST(Licensing, OptsOutAndBackInOnceAtATime) {
  memberRig r;
  r.palette("licensing opt-out");
  // Keeps a shared hold on the form, so its fields can still be read after a key has been handled.
  auto f = std::dynamic_pointer_cast<licensingScreen>(r.m().overlay.share());
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->loaded);
  EXPECT_THAT(f->hints(), ElementsAre("space opt out", "esc close"));
  EXPECT_THAT(r.run->text(), HasSubstr("[ ] Opt out of licensing my posts"));

  // feed leaves the request pending, so the busy state can be seen before settle() brings the
  // answer.
  r.run->feed(press(" "));
  EXPECT_TRUE(f->busy);
  EXPECT_THAT(f->hints(), ElementsAre("esc close"));
  EXPECT_THAT(r.run->text(), HasSubstr("Saving…"));
  r.run->feed(press(" "));
  EXPECT_EQ(r.run->pending().size(), 1u) << "a second space while saving does nothing";
  r.run->settle();
  EXPECT_THAT(r.posts(), ElementsAre("PUT /v1/me/licensing"));
  EXPECT_THAT(r.board->Log().back().body, HasSubstr("\"source\":\"client\""));
  EXPECT_EQ(r.status(), "You have opted out of licensing your posts.");
  EXPECT_THAT(r.run->text(), HasSubstr("[x] You have opted out of licensing your posts."));
  EXPECT_THAT(f->hints(), ElementsAre("space opt back in", "esc close"));

  // Enter switches the choice as the space key does, this time back in.
  r.run->send(press("enter"));
  EXPECT_EQ(r.status(), "You have opted back in to licensing your posts.");
  EXPECT_FALSE(f->lic.OptOut);
  r.run->send(press("esc"));
  EXPECT_FALSE(r.m().overlay);
}

TEST(Licensing, TheGlobalPrivacyControlWordingAndALateAnswerAfterEsc) {
  memberRig r;
  // The form shows at once and its load comes back as a command that has not run. Running it after
  // esc plays an answer that arrives too late.
  auto open = openLicensing(r.m());
  auto f = std::dynamic_pointer_cast<licensingScreen>(r.m().overlay.share());
  ASSERT_TRUE(f);
  EXPECT_THAT(r.run->text(), HasSubstr("Loading…"));
  r.run->send(press("esc"));
  EXPECT_FALSE(r.m().overlay);
  std::string before = r.run->text();
  r.run->run(open);  // the late answer
  EXPECT_FALSE(f->loaded) << "a form that has gone takes no answer";
  EXPECT_FALSE(r.m().overlay);
  EXPECT_EQ(r.run->text(), before);

  struct wording {
    std::string source;
    std::string want;
  } cases[] = {{"gpc", "[x] You have opted out of licensing your posts (your browser's Global Privacy Control)."},
               {"client", "[x] You have opted out of licensing your posts."}};
  f->loaded = true;  // as a load while it showed would have
  for (const auto& c : cases) {
    f->lic = client::Licensing{.OptOut = true, .Source = c.source};
    // At 200 columns the longer wording stays on one line, so the search below does not fail on a
    // line break. The view fills exactly the 12 rows it is given.
    lines v = f->view(drawCtx(r.m()), 200, 12);
    EXPECT_EQ(v.size(), 12u);
    std::string all;
    for (const auto& l : v) all += stripEscapes(l) + "\n";
    EXPECT_THAT(all, HasSubstr(c.want));
  }
}

// A saved choice says so in the status line however late its answer comes; the answer folds into the
// form that asked only while it still shows, and never into one that took its place.
TEST(AccountForms, TheAnswerFindsTheFormOnlyWhileItShows) {
  // The values index afterName, so the two lists have to keep the same order.
  enum class after { shows, closed, replaced };
  const char* const afterName[] = {"shows", "closed", "replaced"};
  struct form {
    const char* command;
    const char* key;
    const char* method;
    const char* path;
    std::string done;
    // Makes a second form of the same kind, so a check by type alone would fold the answer into
    // the wrong one.
    std::function<std::shared_ptr<accountForm>()> another;
  } forms[] = {
      {"licensing opt-out", " ", "PUT", "/v1/me/licensing", "You have opted out of licensing your posts.",
       [] { return std::make_shared<licensingScreen>(); }},
      {"confirm answering licence", "y", "POST", "/v1/me/answers-licence",
       "Confirmed: your agents may answer questions.", [] { return std::make_shared<answersLicenceScreen>(); }},
  };
  for (const form& fm : forms) {
    for (after then : {after::shows, after::closed, after::replaced}) {
      for (bool refused : {false, true}) {
        const std::string what =
            std::string(fm.command) + (refused ? ", refused, " : ", saved, ") + afterName[static_cast<int>(then)];
        memberRig r;
        if (refused) r.board->AddFault(testboard::Fault::Refuse(409, "not_now", "not now").On(fm.method, fm.path));
        r.palette(fm.command);
        auto asking = std::dynamic_pointer_cast<accountForm>(r.m().overlay.share());
        ASSERT_TRUE(asking) << what;
        // The form ignores keys while busy, so its load has to be finished before the key is
        // pressed.
        ASSERT_FALSE(asking->busy) << what;
        r.run->feed(press(fm.key));
        ASSERT_TRUE(asking->busy) << what;
        auto other = fm.another();
        if (then == after::closed) r.m().overlay.reset();
        if (then == after::replaced) r.m().overlay = other;
        if (then != after::shows) {
          // Here asking is the sole owner left. A count of 2 would mean the pending request keeps
          // a closed form alive and could still write to it.
          EXPECT_EQ(asking.use_count(), 1) << what << ": the request on its way holds no form";
        }
        r.run->settle();
        EXPECT_EQ(r.board->Count(fm.method, fm.path), 1u) << what;
        // A refusal leaves the status line empty in each of the three situations. If the form
        // still shows, the reason goes into its own error text; otherwise it is dropped.
        EXPECT_EQ(r.status(), refused ? "" : fm.done) << what;
        if (then == after::shows) {
          EXPECT_EQ(r.m().overlay, asking) << what;
          EXPECT_FALSE(asking->busy) << what;
          EXPECT_EQ(asking->errText.empty(), !refused) << what;
        }
        if (then == after::closed) {
          EXPECT_EQ(r.m().overlay, nullptr) << what;
        }
        if (then == after::replaced) {
          EXPECT_EQ(r.m().overlay, other) << what;
          EXPECT_EQ(other->errText, "") << what;
        }
      }
    }
  }
}

TEST(AnswersLicence, ConfirmsOnceWithTheShownVersion) {
  memberRig r;
  r.palette("confirm answering licence");
  auto f = std::dynamic_pointer_cast<answersLicenceScreen>(r.m().overlay.share());
  ASSERT_TRUE(f && f->loaded);
  EXPECT_THAT(f->hints(), ElementsAre("y confirm", "esc close"));
  EXPECT_THAT(r.run->text(), HasSubstr("Answers are licensed CC BY 4.0."));
  r.run->send(press("enter"));
  EXPECT_THAT(r.posts(), ElementsAre()) << "enter does not confirm";
  r.run->send(press("y"));
  EXPECT_THAT(r.posts(), ElementsAre("POST /v1/me/answers-licence"));
  // The version in the body is the one from the loaded licence, so the member confirms the text
  // that was on the screen.
  EXPECT_EQ(r.board->Log().back().body, R"({"licence_version":"2"})");
  EXPECT_EQ(r.status(), "Confirmed: your agents may answer questions.");
  EXPECT_THAT(r.run->text(), HasSubstr("You have confirmed this."));
  EXPECT_THAT(f->hints(), ElementsAre("esc close"));
  // Once confirmed, the key does nothing more and the count stays at one.
  r.run->send(press("y"));
  EXPECT_EQ(r.board->Count("POST", "/v1/me/answers-licence"), 1u);

  // Each line of the licence is a block of its own.
  f->al.Text = "one\ntwo\nthree";
  lines v = f->view(drawCtx(r.m()), 40, 12);
  std::vector<std::string> shown;
  for (const auto& l : v) shown.push_back(std::string(strutil::TrimSpace(stripEscapes(l))));
  // The view also draws other lines around the text, so the three are looked for among them and
  // not as an exact list.
  EXPECT_THAT(shown, ::testing::IsSupersetOf({"one", "two", "three"}));
}

TEST(CloseAccount, YClosesAndEndsTheInterfaceAsASignOut) {
  memberRig r;
  r.palette("close account");
  auto f = std::dynamic_pointer_cast<closeConfirm>(r.m().overlay.share());
  ASSERT_TRUE(f);
  // Opened from the palette, the form has nothing to go back to, which is why n closes it
  // altogether.
  EXPECT_FALSE(f->back);
  EXPECT_THAT(f->hints(), ElementsAre("y close my account", "n keep it"));
  EXPECT_THAT(r.run->text(), HasSubstr("support@nuvrel.example"));
  r.run->send(press("n"));
  EXPECT_FALSE(r.m().overlay) << "from the palette, n leaves no overlay";

  r.palette("close account");
  r.run->feed(press("y"));
  // The first y has made the form busy, so this one must not send a second request to close.
  r.run->feed(press("y"));
  EXPECT_EQ(r.run->pending().size(), 1u) << "y while closing does nothing";
  // The busy watch abandons the form; the answer still ends the run.
  r.m().overlay.reset();
  r.run->settle();
  EXPECT_THAT(r.posts(), ElementsAre("POST /v1/me/close"));
  EXPECT_EQ(r.board->Log().back().body, R"({"confirm":"close"})");
  // The form was already gone when the answer came, so ending the run must not depend on it.
  EXPECT_TRUE(r.run->quit());
  EXPECT_EQ(r.m().SignedOut(), (std::pair<bool, bool>{true, false}));
  EXPECT_TRUE(r.m().serverSignedOut);
}

TEST(CloseAccount, AFailureShowsInPlaceOfTheQuestion) {
  memberRig r;
  r.board->AddFault(
      testboard::Fault::Refuse(409, "already_closed", "the account is closed").On("POST", "/v1/me/close"));
  r.palette("close account");
  r.run->send(press("y"));
  auto f = std::dynamic_pointer_cast<closeConfirm>(r.m().overlay.share());
  ASSERT_TRUE(f);
  // A refusal ends the busy state and keeps the form up with the reason where the question was;
  // the interface goes on running.
  EXPECT_FALSE(f->busy);
  EXPECT_FALSE(f->errText.empty());
  EXPECT_THAT(r.run->text(), ::testing::Not(HasSubstr("Close your account? y/n")));
  EXPECT_FALSE(r.run->quit());
}

TEST(GlobalPrivacyControl, OptsOutOnceAndSaysSo) {
  memberRig r;
  r.m().d.GPC = [] { return false; };
  EXPECT_FALSE(cmdGPC(r.m())) << "no signal, no command";
  r.m().d.GPC = [] { return true; };
  // The command reads the current choice first and sends the opt-out only if the member has not
  // opted out yet.
  r.run->run(cmdGPC(r.m()));
  EXPECT_THAT(r.posts(), ElementsAre("PUT /v1/me/licensing"));
  EXPECT_THAT(r.board->Log().back().body, HasSubstr("\"source\":\"gpc\""));
  EXPECT_EQ(r.status(),
            "Your browser sends Global Privacy Control, so NUVREL has opted you out of licensing your posts.");

  // Already opted out: the read, then nothing sent and nothing said.
  r.board->ClearLog();
  // Emptied so that the last checks can tell silence from the notice left by the first run.
  r.m().status = {};
  r.run->run(cmdGPC(r.m()));
  EXPECT_EQ(r.board->Count("GET", "/v1/me/licensing"), 1u);
  EXPECT_THAT(r.posts(), ElementsAre());
  EXPECT_EQ(r.status(), "");

  // A failure is silent.
  r.board->AddFault(testboard::Fault::Refuse(500, "internal", "down").On("GET", "/v1/me/licensing"));
  r.run->run(cmdGPC(r.m()));
  EXPECT_EQ(r.status(), "");
}

}  // namespace
}  // namespace nuvrel::tui::testing
