// The banned-account screen: what it draws of the board's answer, its keys, and the one appeal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "client/api.hpp"
#include "client/errors.hpp"
#include "term/messages.hpp"
#include "tui/moderation/banned.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/keypress.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// Answers from queues; an empty queue answers the last status again.
struct fakeBan : client::BanAPI {
  std::deque<Result<client::BanStatus>> status, appeal;
  std::vector<std::string> statements;
  Result<client::BanStatus> BanStatus(const Context&) override { return next(status); }
  Result<client::BanStatus> BanAppeal(const Context&, std::string_view s) override {
    // The view is copied into a string because the text behind it need not outlive the call.
    statements.emplace_back(s);
    return next(appeal);
  }
  // The last entry is never popped, so it answers every later call. front() needs at least one
  // entry, so a test must queue an appeal answer before it sends an appeal.
  static Result<client::BanStatus> next(std::deque<Result<client::BanStatus>>& q) {
    Result<client::BanStatus> r = q.front();
    if (q.size() > 1) q.pop_front();
    return r;
  }
};

Error offline() { return errors::Make<client::NetError>("POST /v1/auth/ban", errors::New("dial tcp: refused"), true); }

// An instant that long before the rigs' clock starts.
client::Time ago(std::chrono::seconds s) {
  // A new clock is read because the case tables set their times before the rig exists. This relies
  // on every FakeClock starting at the same instant.
  return std::chrono::time_point_cast<std::chrono::milliseconds>(tuikit::FakeClock{}.now() - s);
}

struct banRig {
  explicit banRig(client::BanStatus first, int w = 80, int h = 24) {
    // Has to come before init, which asks for the status at once and would otherwise find the
    // queue empty.
    api->status.push_back(first);
    // The lambda holds its own share of the clock, so the model and the runner read the same time
    // and the clock lives as long as the model.
    BannedDeps d{.API = api, .Theme = Theme{}, .Handle = "mira", .Now = [c = clock] { return c->now(); }, .Ctx = {}};
    model = NewBannedModel(std::move(d));
    run = std::make_unique<tuikit::Runner>(model, clock);
    run->send(term::WindowSizeMsg{w, h});
    run->init();
  }
  void keys(std::initializer_list<std::string_view> names) {
    for (auto n : names) run->send(key(n));
  }
  std::string text() { return run->text(); }

  // These initialisers run before the constructor body, which already uses the clock and the
  // board. Members are destroyed in reverse order, so the runner and the model go first.
  std::shared_ptr<tuikit::FakeClock> clock = std::make_shared<tuikit::FakeClock>();
  std::shared_ptr<fakeBan> api = std::make_shared<fakeBan>();
  std::shared_ptr<BannedModel> model;
  std::unique_ptr<tuikit::Runner> run;
};

// The common starting point: a ban under rule 2 with an appeal on offer, no time of banning and no
// statement limit. Tests change only what they are about.
client::BanStatus open() {
  client::BanStatus st;
  st.Banned = true;
  st.RuleID = 2;
  st.RuleTitle = "No spam";
  st.AppealAvailable = true;
  return st;
}

TEST(Banned, EmptyBeforeTheFirstSizeAndNamedByTheHandle) {
  // The board and the clock can stay null because the model is never started or given a size here.
  // The hex escape ends at "r"; a letter from a to f after it would be read as part of the escape.
  auto m = NewBannedModel({.API = nullptr, .Theme = Theme{}, .Handle = "mi\x1bra", .Now = nullptr, .Ctx = {}});
  EXPECT_EQ(m->Frame(), "");
  // The match stops before the control character, so it does not fix what stands in its place.
  EXPECT_THAT(m->String(), HasSubstr("banned(mi"));
  EXPECT_EQ(m->String().find('\x1b'), std::string::npos) << "the handle is sanitised";
}

TEST(Banned, StatusWording) {
  struct Case {
    std::string name;
    std::function<void(client::BanStatus&)> set;
    std::string want;
  };
  // Ages are cut to whole units: 50 hours is "2d" and half a minute is "just now". A decision left
  // empty means the appeal is still waiting, and a decision the screen has no words for gets a
  // neutral sentence without a time. A title made only of blanks counts as none, so the rule
  // number stands alone.
  const std::vector<Case> cases = {
      {"banned half a minute ago", [](auto& st) { st.BannedAt = ago(30s); }, "Banned just now."},
      {"banned two days ago", [](auto& st) { st.BannedAt = ago(50h); }, "Banned 2d ago."},
      {"a waiting appeal",
       [](auto& st) { st.Appeal = client::AppealStatus{.ID = 1, .Decision = "", .CreatedAt = ago(3h), .DecidedAt = {}}; },
       "Your appeal was sent 3h ago. It has not been decided yet. Press r to check again."},
      {"an upheld appeal",
       [](auto& st) {
         // The two times differ so that the test can tell which is shown: the text must give the
         // decision's age, 2h, not the appeal's, 9h.
         st.Appeal = client::AppealStatus{.ID = 1, .Decision = "upheld", .CreatedAt = ago(9h), .DecidedAt = ago(2h)};
       },
       "The appeal was read and the ban stands. (decided 2h ago)"},
      {"another decision", [](auto& st) { st.Appeal = client::AppealStatus{.ID = 1, .Decision = "lifted", .CreatedAt = {}, .DecidedAt = {}}; },
       "Your appeal has been decided."},
      {"a blank title", [](auto& st) { st.RuleTitle = "  \t "; }, "Cited: rule 2."},
      {"a title", [](auto&) {}, "Cited: rule 2: No spam."},
      {"no appeal", [](auto& st) { st.NoAppeal = true, st.AppealAvailable = false; }, "No appeal is available for this ban."},
      {"an offer", [](auto&) {}, "You may appeal this ban, once."},
  };
  for (const Case& c : cases) {
    client::BanStatus st = open();
    c.set(st);
    // The waiting-appeal sentence is 81 characters long, so at the usual 80 columns it could not
    // stand on one line and the substring would not match.
    banRig r(st, 120, 24);
    EXPECT_THAT(r.text(), HasSubstr(c.want)) << c.name << "\n" << r.text();
  }
}

TEST(Banned, AHeightOfOneLeavesOneBodyLineAndTheHint) {
  banRig r(open(), 60, 1);
  auto lines = r.run->lines();
  ASSERT_EQ(lines.size(), 2u) << r.text();
  EXPECT_THAT(lines[0], HasSubstr("mira"));
  EXPECT_THAT(lines[1], HasSubstr("a write an appeal   r check again   q quit"));
}

// From 30 to 60 columns the hint line keeps each key whole, and the way out (q, esc) before the
// others.
TEST(Banned, EachKeyIsWholeAndTheWayOutStays) {
  struct Case {
    std::vector<std::string_view> keys;  // pressed first
    std::vector<std::string> hints;      // the state's hints
    std::string out;                     // its way out
  };
  // In full the three hint lines take 42, 35 and 46 columns, so at a width of 30 each state has to
  // drop something.
  const std::vector<Case> cases = {
      {{}, {"a write an appeal", "r check again", "q quit"}, "q quit"},
      {{"a"}, {"tab to the send button", "esc cancel"}, "esc cancel"},
      {{"a", "tab"}, {"enter send", "tab back to the text", "esc cancel"}, "esc cancel"},
  };
  for (const Case& c : cases) {
    for (int w = 30; w <= 60; ++w) {
      banRig r(open(), w, 24);
      for (auto k : c.keys) r.run->send(key(k));
      std::string line = r.run->lines().back();
      // Without this the padding would be split into empty hints. On a blank line find_last_not_of
      // gives npos, and adding one wraps to 0, so the whole line is erased and the checks fail on
      // an empty hint.
      line.erase(line.find_last_not_of(' ') + 1);
      std::vector<std::string> shown;
      // Hints are parted by three spaces. When no gap is left, end is the line's length and the
      // next start lies beyond it, which ends the loop: "q quit" has end 6 and next start 9.
      for (size_t at = 0; at <= line.size();) {
        const size_t end = std::min(line.find("   ", at), line.size());
        shown.push_back(line.substr(at, end - at));
        at = end + 3;
      }
      // A hint cut short, such as "r check ag", equals none of the full hints and fails here.
      for (const auto& h : shown) EXPECT_THAT(c.hints, ::testing::Contains(h)) << w << ": " << line;
      EXPECT_THAT(shown, ::testing::Contains(c.out)) << w << ": " << line;
    }
  }
}

TEST(Banned, WritingAndSendingTheAppeal) {
  client::BanStatus st = open();
  st.StatementMax = 4000;
  banRig r(st);
  EXPECT_EQ(r.model->Editor().max, 4000);
  // The board's answer to the appeal is a whole new status: the same ban, the offer gone and an
  // undecided appeal in its place.
  client::BanStatus sent = st;
  sent.AppealAvailable = false;
  sent.Appeal = client::AppealStatus{.ID = 7, .Decision = "", .CreatedAt = ago(0s), .DecidedAt = {}};
  r.api->appeal.push_back(sent);

  r.keys({"a", "h", "i"});
  r.run->send(term::PasteMsg{" there"});
  EXPECT_THAT(r.text(), HasSubstr("Your appeal of the ban under rule 2: No spam. It can be sent only once"));
  // "hi" and " there" make 8 characters, and 4000 less 8 is 3992; pasted text counts like typed
  // text.
  EXPECT_THAT(r.text(), HasSubstr("3992 left"));
  EXPECT_THAT(r.text(), HasSubstr("tab to the send button   esc cancel"));
  r.keys({"tab"});
  EXPECT_THAT(r.text(), HasSubstr("enter send   tab back to the text   esc cancel"));
  // With the button in focus neither a typed letter nor a paste may reach the text. The statement
  // checked at the end would show them.
  r.keys({"x"});  // nothing on the button
  r.run->send(term::PasteMsg{"lost"});
  r.keys({"enter"});
  EXPECT_THAT(r.text(), HasSubstr("Send this appeal? It cannot be changed or sent again. y/n"));
  // "n" goes back to the button without sending, so the next "enter" asks again.
  r.keys({"n"});
  EXPECT_THAT(r.text(), Not(HasSubstr("Send this appeal?")));
  r.keys({"enter", "y"});
  // Exactly one statement proves that the refused confirmation sent nothing.
  ASSERT_EQ(r.api->statements, std::vector<std::string>{"hi there"});
  EXPECT_EQ(r.model->Stage(), banShowing);
  EXPECT_THAT(r.text(), HasSubstr("Appeal sent."));
  EXPECT_THAT(r.text(), HasSubstr("Your appeal was sent just now."));
  EXPECT_THAT(r.text(), HasSubstr("r check again   q quit"));
  EXPECT_TRUE(r.model->Editor().empty());
  r.keys({"a"});
  EXPECT_EQ(r.model->Stage(), banShowing) << "one appeal only";
}

// A statement longer than its rows says where the lines it does not show lie, beside what is left.
TEST(Banned, ALongStatementSaysWhereItsHiddenLinesLie) {
  banRig r(open());
  r.keys({"a"});
  std::string statement;
  // The text ends in a newline, so it has at most 31 lines, and 30 presses of "up" are enough to
  // reach the first from the end.
  for (int i = 1; i <= 30; ++i) statement += "line " + std::to_string(i) + "\n";
  r.run->send(term::PasteMsg{statement});
  EXPECT_THAT(r.text(), HasSubstr("↑ more  "));
  for (int i = 0; i < 30; ++i) r.keys({"up"});
  EXPECT_THAT(r.text(), HasSubstr("↓ more  "));
  EXPECT_THAT(r.text(), Not(HasSubstr("↑")));
}

TEST(Banned, AFailedAppeal) {
  struct Case {
    Error err;
    banStage stage;
    std::string line;
    bool offersA;
  };
  // A network failure or a rate limit may pass, so the editor stays open. A refusal saying the
  // appeal is used up or not allowed is final and goes back to the status. In all four cases the
  // screen uses its own words, not the board's message.
  for (const Case& c : std::vector<Case>{
           {offline(), banWriting, "Could not reach the server. Your appeal was not sent. Try again.", true},
           {tuikit::Refusal(429, "rate_limited", "the board says no"), banWriting,
            "Too many tries. Wait a minute, then try again.", true},
           {tuikit::Refusal(409, "already_appealed", "the board says no"), banShowing,
            "You have already appealed this ban.", false},
           {tuikit::Refusal(403, "no_appeal", "the board says no"), banShowing, "No appeal is available for this ban.",
            false},
       }) {
    banRig r(open());
    r.api->appeal.push_back(std::unexpected(c.err));
    // Opens the editor, types "why", moves to the button, asks to send and confirms.
    r.keys({"a", "w", "h", "y", "tab", "enter", "y"});
    EXPECT_EQ(r.model->Stage(), c.stage) << c.line;
    EXPECT_THAT(r.text(), HasSubstr(c.line));
    if (c.stage == banWriting) {
      EXPECT_EQ(r.model->Editor().text(), "why") << "the text stays for another try";
      r.keys({"z"});
      EXPECT_THAT(r.text(), Not(HasSubstr(c.line))) << "a key clears the error";
      continue;
    }
    // The last status loaded still offers an appeal, so the refusal itself has to withdraw the
    // offer.
    r.keys({"a"});
    EXPECT_EQ(r.model->Stage(), banShowing) << c.line;
    EXPECT_THAT(r.text(), Not(HasSubstr("a write an appeal")));
  }
}

TEST(Banned, LiftedAndRefreshing) {
  banRig r(open());
  // A lift arrives as a refusal of the look-up, not as a status with Banned unset. The queue is
  // replaced because the opening status is still in it and would answer first.
  r.api->status = {std::unexpected(tuikit::Refusal(409, "not_banned", "the board says no"))};
  r.keys({"r"});
  EXPECT_TRUE(r.model->Lifted());
  EXPECT_THAT(r.text(), HasSubstr("The ban on this account has been lifted."));
  EXPECT_THAT(r.text(), HasSubstr("Press q, then start the program again to sign in."));
  EXPECT_THAT(r.text(), Not(HasSubstr("This account has been banned.")));
  // A ban is queued again, so a look-up made after the lift would show up as a lost Lifted().
  r.api->status = {open()};
  r.keys({"r", "a"});
  EXPECT_TRUE(r.model->Lifted()) << "r does nothing after the lift";
  EXPECT_EQ(r.model->Stage(), banShowing);
  r.keys({"q"});
  EXPECT_TRUE(r.run->quit());
}

TEST(Banned, AFailedLoadKeepsWhatWasShownAndKeysWaitForCalls) {
  banRig r(open());
  r.api->status = {std::unexpected(offline())};
  r.keys({"r"});
  EXPECT_THAT(r.text(), HasSubstr("Cited: rule 2: No spam."));
  EXPECT_THAT(r.text(), HasSubstr("Could not reach the server. Press r to try again."));

  // This status names no rule and offers no appeal, so after the failed look-up the screen has
  // only its general text, and the hints lack "a".
  banRig first(client::BanStatus{});
  first.api->status = {std::unexpected(tuikit::Refusal(500, "boom", "the board says no"))};
  first.keys({"r"});
  EXPECT_THAT(first.text(), HasSubstr("While the ban is in force"));
  // The board's message is made into a sentence, with a capital and a full stop.
  EXPECT_THAT(first.text(), HasSubstr("The board says no."));
  EXPECT_THAT(first.text(), HasSubstr("r check again   q quit"));

  // While the look-up is out only ctrl+c counts.
  first.run->feed(key("r"));
  // feed leaves the look-up unanswered, which holds the screen in this stage.
  EXPECT_EQ(first.model->Stage(), banAsking);
  EXPECT_THAT(first.text(), HasSubstr("Asking the server…"));
  first.run->send(key("q"));
  EXPECT_FALSE(first.run->quit());
  first.run->send(key("ctrl+c"));
  EXPECT_TRUE(first.run->quit());
}

TEST(Banned, ExplainWording) {
  struct Case {
    Error err;
    bool appeal;
    std::string want;
  };
  // An error that is not from the board gets the general sentence. 404 and 405 both read as a
  // server without this call, and any other refusal shown here passes on the board's message.
  for (const Case& c : std::vector<Case>{
           {errors::Make<client::DowngradeError>(true, "", false), false, ""},
           {errors::New("parse failure"), false, "Something went wrong. Press r to try again."},
           {tuikit::Refusal(404, "not_found", "the board says no"), true,
            "This server does not offer an appeal from this program."},
           {tuikit::Refusal(405, "http_405", "the board says no"), false,
            "This server does not offer an appeal from this program."},
           {tuikit::Refusal(400, "bad", "the board says no"), false, "The board says no."},
       }) {
    std::string got = BannedModel::explain(c.err, c.appeal);
    // An empty text marks the case where only the absence of the general sentence is checked, so
    // the wording of the downgrade is not fixed here.
    if (c.want.empty()) {
      EXPECT_THAT(got, Not(HasSubstr("Something went wrong"))) << "a downgrade keeps its own words";
    } else {
      EXPECT_EQ(got, c.want);
    }
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
