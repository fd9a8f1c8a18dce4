// The fold of a staff form's result: the staff error lines, the network failure, the loss of staff
// access, and results that arrive after the form was abandoned.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/errors.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/limits.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui_staff/staff_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using enum sysopStep;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Refuses the write once with each code. The form has to stay open with the code's line, no longer
// busy, so that staff can read it, step back or try again.
TEST(SysopDone, ErrorCodesGiveTheirLines) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"review_closed", "This review is already decided."},
      {"already_hidden", "This post is already hidden."},
      {"user_not_found", "There is no such person."},
      {"already_decided", "This appeal is already decided."},
      {"content_changed",
       "The post changed after you opened this review. It has been loaded again; look at it and decide again."},
      {"already_suspended", "This account is already suspended."},
      {"cannot_act_on_self", "You cannot act on yourself."},
      {"after_review_closed", "This item is already closed."},
      {"cannot_act_on_sysop", "You cannot act on a sysop."},
      {"after_review_not_found", "There is no such item."},
      {"post_deleted_by_author", "The author deleted this post. Dismiss the review, or act on the account."},
  };
  for (const auto& [code, line] : cases) {
    staffRig r;
    auto f = r.form({stepNote, stepConfirm});
    *r.writeErr = areaBoard::refusal(409, code);
    // Accepts the empty note and moves on to the confirmation, step 1.
    r.key("enter");
    r.key("y");
    EXPECT_EQ(r.m().overlay, f) << code;
    EXPECT_FALSE(f->busy) << code;
    EXPECT_EQ(f->at, 1) << code << ": the form stays at its confirmation";
    EXPECT_EQ(f->errText, line) << code;
    EXPECT_THAT(f->hints(), ElementsAre("y try again", "n back", "esc close")) << code;
    // Asks the function directly as well, which ties the form's text to it.
    EXPECT_EQ(sysopErrLine(r.m(), *r.writeErr), line);
  }
  staffRig r;
  // A code outside the table above. The check compares two functions instead of a fixed text, so
  // the general wording can change without breaking it.
  const Error other = areaBoard::refusal(400, "bad_request");
  EXPECT_EQ(sysopErrLine(r.m(), other), writeFailText(r.m(), other)) << "any other code: the write-failure text";
}

// Unlike a refusal, an unreachable board also sets the model's offline flag; the test never sets
// it itself.
TEST(SysopDone, NetworkFailureKeepsTheForm) {
  staffRig r;
  auto f = r.form({stepConfirm});
  *r.writeErr = client::testkit::Unreachable("SysopMoveThreadInto");
  r.key("y");
  EXPECT_EQ(r.m().overlay, f);
  EXPECT_TRUE(r.m().offline);
  EXPECT_EQ(f->errText, "You are offline; doing that is not available.");
}

// Losing the role is the refusal that does not keep the form: trying again could not help, so the
// form closes, the staff state ends and the status line says why.
TEST(SysopDone, SysopOnlyEndsStaffAccess) {
  staffRig r;
  r.form({stepConfirm});
  *r.writeErr = areaBoard::refusal(403, "sysop_only");
  r.key("y");
  EXPECT_EQ(r.m().overlay, nullptr);
  EXPECT_FALSE(isSysop(r.m()));
  EXPECT_EQ(r.status(), "You no longer have sysop access. The sysop screen has closed.");
  EXPECT_THAT(r.board->calls(), Contains("Me")) << "the account reloads";
}

// Calls the handler directly while another kind of overlay is open: access ends all the same, but
// that overlay is not closed.
TEST(SysopDone, SysopOnlyLeavesOtherOverlays) {
  staffRig r;
  auto other = std::make_shared<fakeForm>();
  r.m().overlay = other;
  r.run(sysopRefused(r.m(), areaBoard::refusal(403, "sysop_only")));
  EXPECT_EQ(r.m().overlay, other);
  EXPECT_FALSE(isSysop(r.m()));
  // Both refusals are 403, so the code decides and not the status; a null result tells the caller
  // that this error was not handled here.
  EXPECT_EQ(sysopRefused(r.m(), areaBoard::refusal(403, "forbidden")), nullptr) << "only sysop_only counts";
}

// Delivers the result by hand after the form was given up. With no form left to show it, the
// outcome has to go to the status line.
TEST(SysopDone, LateResultsAreReported) {
  {
    staffRig r;
    auto f = r.form({stepConfirm});
    auto ran = std::make_shared<int>(0);
    f->after = [ran](Model&) {
      ++*ran;
      return term::Cmd{};
    };
    // Puts the form in the state of one whose write is under way, without starting a write.
    f->busy = true;
    giveUp(r.m(), f->id());
    ASSERT_EQ(r.m().overlay, nullptr);
    r.send(sysopDoneMsg{.from = f});
    EXPECT_EQ(r.status(), "Done it.") << "a success after esc still says so";
    EXPECT_EQ(*ran, 1) << "and runs its follow-up";
  }
  {
    staffRig r;
    auto f = r.form({stepConfirm});
    f->busy = true;
    giveUp(r.m(), f->id());
    // A late refusal uses the same line the form would have shown, and does not bring the form
    // back.
    r.send(sysopDoneMsg{.from = f, .err = areaBoard::refusal(409, "already_suspended")});
    EXPECT_EQ(r.status(), "This account is already suspended.");
    EXPECT_EQ(r.m().overlay, nullptr);
  }
}

// The answer folds into the form that asked while it still shows; once it has closed, or another form
// has taken its place, the decision still gets its line and its follow-up, and the other form is left alone.
TEST(SysopDone, TheAnswerFindsTheFormOnlyWhileItShows) {
  // What becomes of the form between the y and the answer.
  enum class after { shows, closed, replaced };
  const Error refused = areaBoard::refusal(409, "already_suspended");
  const Error unreachable = client::testkit::Unreachable("SysopMoveThreadInto");
  const std::string offline = "You are offline; doing that is not available.";
  struct row {
    const char* what;
    after then;
    Error err;
    bool asking;  // the form that asked still shows
    std::string status;
    std::string errText;  // on the form that asked
    int followUps;
  };
  // A failure's line goes to one place only: errText while the form shows, otherwise the status
  // line. A success goes to the status line, closes the form if it is still there, and runs the
  // follow-up once; a failure does not run it.
  const std::vector<row> rows = {
      {"shows, done", after::shows, {}, false, "Done it.", "", 1},
      {"shows, refused", after::shows, refused, true, "", "This account is already suspended.", 0},
      {"shows, offline", after::shows, unreachable, true, "", offline, 0},
      {"closed, done", after::closed, {}, false, "Done it.", "", 1},
      {"closed, refused", after::closed, refused, false, "This account is already suspended.", "", 0},
      {"closed, offline", after::closed, unreachable, false, offline, "", 0},
      {"replaced, done", after::replaced, {}, false, "Done it.", "", 1},
      {"replaced, refused", after::replaced, refused, false, "This account is already suspended.", "", 0},
  };
  for (const row& c : rows) {
    staffRig r;
    auto asking = r.form({stepConfirm});
    auto ran = std::make_shared<int>(0);
    asking->after = [ran](Model&) {
      ++*ran;
      return term::Cmd{};
    };
    *r.writeErr = c.err;
    // Feeds the key without settling, so the request is still pending while the lines below close
    // or replace the form.
    r.r->run->feed(term::KeyPressMsg{keyFor("y")});
    auto other = newSysopForm("Other", {stepConfirm});
    // A done line of its own shows whose result was reported: "Done it." must come from the form
    // that asked, even with this one open.
    other->done = "Other done.";
    if (c.then == after::closed) r.m().overlay.reset();
    if (c.then == after::replaced) r.m().overlay = other;
    // While the form shows, the overlay owns it too, so the count of 1 holds only for the other
    // two cases.
    if (c.then != after::shows) {
      EXPECT_EQ(asking.use_count(), 1) << c.what << ": the request on its way holds no form";
    }
    // Lets the pending request finish, and its answer folds into whatever is open now.
    r.r->run->settle();
    EXPECT_EQ(r.status(), c.status) << c.what;
    EXPECT_EQ(r.m().overlay == asking, c.asking) << c.what;
    EXPECT_EQ(asking->errText, c.errText) << c.what;
    EXPECT_EQ(*ran, c.followUps) << c.what;
    // The offline flag follows the error itself, whether or not the form is still there.
    if (client::IsOffline(c.err)) {
      EXPECT_TRUE(r.m().offline) << c.what;
    }
    if (c.then == after::replaced) {
      EXPECT_EQ(r.m().overlay, other) << c.what << ": the other form stays";
      EXPECT_EQ(other->errText, "") << c.what;
    }
  }
}

// No mod log is open in a new rig, so there is nothing to reload and no command comes back.
TEST(SysopDone, ModLogRefreshOnlyWhenOpen) {
  staffRig r;
  EXPECT_EQ(refreshModLogIfOpen(r.m()), nullptr);
}

}  // namespace
}  // namespace nuvrel::tui::testing
