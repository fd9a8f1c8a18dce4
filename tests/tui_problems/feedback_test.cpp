// The feedback district: status tags and confirmation summaries, the environment and body of a bug
// report, the bug form's limits and layout, the confirm form's keys, the status picker's input, and
// what the three writes' answers change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "client/apierror.hpp"
#include "client/records_problems.hpp"
#include "term/utf8.hpp"
#include "tui/home/home.hpp"
#include "tui/problems/feedback.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/staff/feedback_opt.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/keypress.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::AllOf;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Encodes one code point as UTF-8, so the character data sweep can splice it between two letters.
std::string encodeCP(char32_t cp) {
  std::string out;
  term::AppendUTF8(out, cp);
  return out;
}

// Each case goes through rowFeedback first and the wording functions second, so the table covers
// the cleaning of raw values as well as the words. A status left empty by cleaning reads as new,
// while an unknown but readable one such as blocked is shown as it came.
TEST(FeedbackWords, TagsWordsAndPickerLabels) {
  struct tc {
    client::FeedbackTag in;
    std::string tag, words;
  };
  // The optional parts change the form of the tag: a version is appended to fixed, and a duplicate
  // names its original only for a positive number, so 0 and -4 both fall back to the bare word.
  const std::vector<tc> cases{
      {{.Status = "\x1b[31m"}, "[new]", "new"},
      {{.Status = ""}, "[new]", "new"},
      {{.Status = "fixed"}, "[fixed]", "fixed"},
      {{.Status = "fixed", .Version = "1.4.2"}, "[fixed 1.4.2]", "fixed in 1.4.2"},
      {{.Status = "duplicate", .DuplicateOf = 12}, "[dup #12]", "a duplicate of #12"},
      {{.Status = "duplicate", .DuplicateOf = 0}, "[duplicate]", "a duplicate"},
      {{.Status = "duplicate", .DuplicateOf = -4}, "[duplicate]", "a duplicate"},
      {{.Status = "in_progress"}, "[in progress]", "in progress"},
      {{.Status = "wont_do"}, "[won't do]", "won't do"},
      {{.Status = "blocked"}, "[blocked]", "blocked"},
  };
  for (const auto& c : cases) {
    const auto row = rowFeedback(&c.in);
    EXPECT_EQ(feedbackTag(row), c.tag) << c.in.Status;
    EXPECT_EQ(feedbackWords(row), c.words) << c.in.Status;
  }
  // No feedback part and an empty status are different things: the first gives an empty tag, the
  // second gives [new].
  EXPECT_EQ(feedbackTag(std::nullopt), "");
  EXPECT_FALSE(rowFeedback(nullptr));
  // The version is 63 characters long, 60 letters and then a newline, a tab and an x. The cut at
  // 40 leaves letters alone, so nothing of the tail reaches the row.
  client::FeedbackTag longVersion{.Status = "fixed", .Version = std::string(60, 'v') + "\n\tx"};
  EXPECT_EQ(rowFeedback(&longVersion)->Version, std::string(40, 'v'));
  std::vector<std::string> labels;
  // The labels follow the order of feedbackStatuses(), and the picker tests below count key
  // presses by it: planned is at index 2, fixed at 4, won't do at 5 and duplicate at 6. Reordering
  // the statuses breaks those counts.
  for (const auto& s : feedbackStatuses()) labels.push_back(statusWord(s));
  EXPECT_THAT(labels, ElementsAre("new", "triaged", "planned", "in progress", "fixed in a version", "won't do",
                                  "duplicate of a thread"));
}

// A total of zero decides the whole line, whatever the other counts and systems hold. Negative
// counts are raised to 0 when the row is built, so the line is not made from them.
TEST(FeedbackWords, ConfirmationSummaries) {
  client::ConfirmationSummary s{.Total = 3, .NotReproduced = 1, .OS = {"windows/amd64", "linux/arm64"}};
  EXPECT_EQ(rowConfirm(&s)->line(), "Confirmed by 3 members (1 not reproduced) on windows/amd64, linux/arm64.");
  client::ConfirmationSummary none{.Total = 0, .NotReproduced = 4, .OS = {"x"}};
  EXPECT_EQ(rowConfirm(&none)->line(), "No confirmations yet.");
  client::ConfirmationSummary one{.Total = 1};
  EXPECT_EQ(rowConfirm(&one)->line(), "Confirmed by 1 member.");
  client::ConfirmationSummary negative{.Total = -2, .NotReproduced = -1};
  EXPECT_EQ(rowConfirm(&negative)->Total, 0);
  EXPECT_EQ(rowConfirm(&negative)->NotReproduced, 0);
  // Blank names are dropped before the list is cut to eight. Twelve entries go in, two are blank,
  // ten remain and the first eight, a to h, are kept; cutting first would have ended at f.
  client::ConfirmationSummary ten{.Total = 10, .OS = {"a", " ", "b", "c", "", "d", "e", "f", "g", "h", "i", "j"}};
  EXPECT_THAT(rowConfirm(&ten)->OS, ElementsAre("a", "b", "c", "d", "e", "f", "g", "h"));
  EXPECT_FALSE(rowConfirm(nullptr));
}

// Keys are compared byte for byte, so a different case does not match. A bug report needs both its
// own key and the district's, while any key inside the feedback district counts as feedback.
TEST(FeedbackWords, FeedbackAndBugReportAreExactKeys) {
  EXPECT_TRUE(isBugReport(threadRow{.NuvrelKey = "bug-reports", .DistrictKey = "feedback"}));
  EXPECT_TRUE(isFeedback(threadRow{.NuvrelKey = "ideas", .DistrictKey = "feedback"}));
  EXPECT_FALSE(isBugReport(threadRow{.NuvrelKey = "ideas", .DistrictKey = "feedback"}));
  EXPECT_FALSE(isBugReport(threadRow{.NuvrelKey = "Bug-Reports", .DistrictKey = "feedback"}));
  EXPECT_FALSE(isFeedback(threadRow{.DistrictKey = "Feedback"}));
}

// Every control and format character of the Unicode data becomes a blank.
TEST(EnvValue, ControlAndFormatCharactersBecomeBlanks) {
  // The data comes from the system's Unicode package, so a machine without it skips the sweep
  // instead of failing.
  std::ifstream in("/usr/share/unicode/UnicodeData.txt");
  if (!in) GTEST_SKIP() << "UnicodeData.txt not installed";
  int seen = 0;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string x; std::getline(ss, x, ';');) f.push_back(x);
    // The fields are code point, name and general category. Cc is the category of control
    // characters and Cf that of format characters; other lines are passed over.
    if (f.size() < 3 || (f[2] != "Cc" && f[2] != "Cf")) continue;
    const auto cp = static_cast<char32_t>(std::stoul(f[0], nullptr, 16));
    // The letters on both sides keep the blank from being trimmed away at an end, which is what
    // makes the replacement visible. The assertion ends the sweep at the first character that
    // fails and prints its code.
    ASSERT_EQ(envValue("a" + encodeCP(cp) + "b", 10), "a b") << f[0];
    ++seen;
  }
  // Guards against an empty pass: a file in another layout would match no line and leave the loop
  // without a single check.
  EXPECT_GT(seen, 150);
}

// A run of replaced characters becomes one blank, so newline and tab together give a single space,
// and blanks at the ends are dropped. The limit counts code points, not bytes: with a limit of 2,
// two accented letters of two bytes each are kept whole.
TEST(EnvValue, OneLineCutToCodePoints) {
  EXPECT_EQ(envValue("1.2\n\t3\u200b4\u202e5", 40), "1.2 3 4 5");
  EXPECT_EQ(envValue("  kitty  ", 40), "kitty");
  EXPECT_EQ(envValue(std::string(60, '9'), 40), std::string(40, '9'));
  EXPECT_EQ(envValue("\u00e9\u00e9\u00e9", 2), "\u00e9\u00e9");
  EXPECT_EQ(envValue("a\u00a0b", 10), "a b");
}

TEST(BugEnv, BodyThemeAndTerminal) {
  bugEnv env{.Client = "nuvrel 1.0", .OS = "linux/amd64", .Terminal = "unknown", .Window = "80x24",
             .Screen = "HOME", .Theme = "night"};
  // The sections are passed as what happened, steps, expected. Outer blanks are trimmed but the
  // line break inside the text stays, and a section that is empty or blank is written as (not
  // given), so the headings are there in every case.
  EXPECT_EQ(bugBody("  It crashed.\nTwice.  ", "", " \n ", env),
            "What happened:\nIt crashed.\nTwice.\n\nSteps:\n(not given)\n\nExpected:\n(not given)\n\n"
            "Environment:\nclient: nuvrel 1.0\nos: linux/amd64\nterminal: unknown\nwindow: 80x24\nscreen: HOME\n"
            "theme: night");
  EXPECT_EQ(themeLabel("themes/night"), "night");
  EXPECT_EQ(themeLabel("themes\\night"), "night");
  EXPECT_EQ(themeLabel("house"), "house");
  // TERM is added in brackets when it is set, even if the program's name is unknown, since it may
  // be the one hint about the terminal.
  EXPECT_EQ(terminalValue("", "xterm"), "unknown (TERM xterm)");
  EXPECT_EQ(terminalValue("", ""), "unknown");
  EXPECT_EQ(terminalValue("kitty", ""), "kitty");
  EXPECT_EQ(terminalValue("kitty", "xterm-kitty"), "kitty (TERM xterm-kitty)");
}

TEST(BugEnv, GatheredFromTheModel) {
  // TermProgram and ClientVersion are left empty on purpose to reach the fallbacks: the terminal
  // becomes unknown with TERM beside it, and the version becomes dev. The window size is the rig's
  // own, 100 columns by 30 rows.
  rig r(Deps{.Handle = "mira", .TermProgram = "", .Platform = "linux/amd64", .Term = "xterm", .ClientVersion = ""});
  const bugEnv env = bugEnvironment(r.m());
  EXPECT_EQ(env.Client, "nuvrel dev");
  EXPECT_EQ(env.OS, "linux/amd64");
  EXPECT_EQ(env.Terminal, "unknown (TERM xterm)");
  EXPECT_EQ(env.Window, "100x30");
  EXPECT_FALSE(env.Screen.empty());
  EXPECT_FALSE(env.Theme.empty());
}

// ---- the bug form ----

struct feedbackBoard : client::testkit::FakeAPI {
  Result<client::BoardInfo> Board(const Context&) override { return client::BoardInfo{}; }
  Result<client::Thread> CreateThreadInNuvrel(const Context&, std::string_view d, std::string_view n,
                                              std::string_view title, std::string_view body,
                                              const std::vector<std::string>& tags) override {
    // The log holds names and short arguments, which tests compare as an exact list; the body is
    // kept apart in posted because it is long. Board writes no note, so loading the limits does
    // not disturb those lists.
    note("CreateThreadInNuvrel " + std::string(d) + " " + std::string(n) + " " + std::string(title));
    posted = std::string(body);
    // Checked inside the fake, so any test that posts a report also proves that no tags go with
    // it.
    EXPECT_TRUE(tags.empty());
    client::Thread t;
    t.ID = 77;
    return t;
  }
  Result<client::ThreadPage> Feed(const Context&, const client::ListOpts&) override {
    note("Feed");
    return client::ThreadPage{};
  }
  Result<client::Thread> Thread(const Context&, int64_t id) override {
    note("Thread " + std::to_string(id));
    client::Thread t;
    t.ID = id;
    t.Title = "Crash";
    return t;
  }
  Result<client::ConfirmationResult> ConfirmBugReport(const Context&, int64_t id,
                                                      const client::ConfirmationInput& in) override {
    // Noted before the refusal is looked at, so a refused confirmation is logged and its input
    // kept in sent like an accepted one.
    note("ConfirmBugReport " + std::to_string(id));
    sent = in;
    // An empty Error means no refusal. A test sets refuse to make the next calls fail and assigns
    // an empty value to let them through again.
    if (refuse) return std::unexpected(refuse);
    return client::ConfirmationResult{.ThreadID = id, .Replaced = replaced,
                                      .Confirmations = {.Total = 2, .OS = {"linux/amd64"}}};
  }
  Result<client::FeedbackTag> SetFeedbackStatus(const Context&, int64_t id, std::string_view status,
                                                std::string_view version, int64_t dup) override {
    // Version and duplicate number are logged even when unused, so a test can see that a status
    // without a second step sends an empty version and 0.
    note("SetFeedbackStatus " + std::to_string(id) + " " + std::string(status) + " v=" + std::string(version) +
         " d=" + std::to_string(dup));
    return client::FeedbackTag{.Status = std::string(status), .Version = std::string(version), .DuplicateOf = dup};
  }
  std::string posted{};
  client::ConfirmationInput sent{};
  Error refuse{};
  bool replaced = false;
};

struct feedbackRig : rig {
  feedbackRig() : rig(Deps{.Handle = "mira", .Platform = "linux/amd64"}, std::make_shared<feedbackBoard>()) {
    m().offline = false;
  }
  // The cast is unchecked and relies on the constructor having put a feedbackBoard into the model;
  // a test that replaces the API with another type must not call this.
  feedbackBoard& api() { return *std::static_pointer_cast<feedbackBoard>(m().d.API); }
  template <class T>
  T* open() {
    // Gives null both when no overlay is open and when the open one is of another type. The
    // pointer is not an owner, so after a key that may close the form, call open again instead of
    // using an old pointer.
    return dynamic_cast<T*>(m().overlay.get());
  }
  void type(std::string_view text) {
    // Sends one key per byte, so the text must be ASCII; a character of several bytes would arrive
    // in pieces. The blank has a key name of its own.
    for (char c : text) run->send(key(c == ' ' ? "space" : std::string(1, c)));
  }
  // The reader on a bug report by `author`, shown in two lists as well.
  readerState& reader(std::string author) {
    // The reader is filled by hand and marked loaded, so the thread counts as read without a call
    // to the API. Calling this again replaces the reader and leaves earlier references dangling.
    auto& rd = m().reader.emplace();
    rd.id = 9;
    rd.loaded = true;
    rd.head = threadRow{.ID = 9, .Title = "Crash on resize", .Author = std::move(author), .NuvrelKey = "bug-reports",
                        .DistrictKey = "feedback"};
    m().focus = paneReader;
    return rd;
  }
};

TEST(BugForm, SectionLimitsFollowTheBoard) {
  feedbackRig r;
  // The numbers fit a quarter of the body limit for each text section, with a floor of 200. 600 /
  // 4 is 150, raised to 200; 10000 / 4 is 2500; 100 / 4 is 25, again raised to 200. The title
  // takes the board's title limit as it is.
  r.m().limits.BodyMax = 600;
  r.m().limits.TitleMax = 120;
  openBugForm(r.m());
  auto* f = r.open<bugForm>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->eds[0].max, 120);
  EXPECT_EQ(f->eds[1].max, 200);
  r.m().limits.BodyMax = 10000;
  r.run->send(key("tab"));
  EXPECT_EQ(f->eds[3].max, 2500) << "applied again on the next key";
  // No key is sent between this change and the drawing, so the editors still hold 2500 while the
  // label already has to count from 200.
  r.m().limits.BodyMax = 100;
  EXPECT_THAT(tuikit::PlainLines(f->view(drawCtx(r.m()), 80, 24)),
              Contains(AllOf(HasSubstr("Steps to make it happen"), EndsWith("200 left"))))
      << "never under 200 bytes; the drawing counts from the board's limits before a key applies them";
  r.run->send(key("tab"));
  EXPECT_EQ(f->eds[2].max, 200);
}

TEST(BugForm, TwentyFourRowsShowTheNoteAndTallerSections) {
  feedbackRig r;
  openBugForm(r.m());
  auto* f = r.open<bugForm>();
  // Four lines, one more than a section can show at 24 rows, so the first is scrolled out and the
  // label needs its marker.
  f->eds[1].setText("alpha\nbravo\ncharlie\ndelta");
  auto has = [](const lines& ls, std::string_view t) {
    return std::ranges::any_of(ls, [&](const styledLine& l) { return stripEscapes(l).find(t) != std::string::npos; });
  };
  const lines tall = f->view(drawCtx(r.m()), 80, 24);
  EXPECT_TRUE(has(tall, "where everyone can read it"));
  EXPECT_TRUE(has(tall, "bravo"));
  EXPECT_TRUE(has(tall, "delta"));
  EXPECT_FALSE(has(tall, "alpha")) << "at most three lines, scrolled to the cursor";
  EXPECT_THAT(tuikit::PlainLines(tall),
              Contains(AllOf(HasSubstr("What happened"), HasSubstr(" ↑ more  "), EndsWith(" left"))))
      << "its label says a line lies above";
  // One row less is the other side of the threshold: the note goes and a section shrinks to a
  // single line, the one with the cursor.
  const lines small = f->view(drawCtx(r.m()), 80, 23);
  EXPECT_FALSE(has(small, "where everyone can read it"));
  EXPECT_TRUE(has(small, "delta"));
  EXPECT_FALSE(has(small, "charlie"));
  for (int w : {80, 100, 120, 200}) {
    EXPECT_THAT(tuikit::PlainLines(f->view(drawCtx(r.m()), w, 40)),
                Contains(ContainsRegex("^  Steps to make it happen  [0-9]+ left$")))
        << "the counters stand beside their labels, not at the end of a wide row: " << w;
  }
}

// A window too short for the form: the fields scroll with the focus, the button and what is said
// under it (the bug form's refusal here) stay on the last rows.
TEST(FeedbackForms, AShortWindowScrollsWithTheFocusAndKeepsTheButton) {
  struct tc {
    std::string name;
    std::function<overlay*(feedbackRig&)> open;
    std::string button, first, last;
    int tabs;          // from the first field to the last
    std::string said;  // what enter on the button says, the focus moved to the first field
  };
  // The bug form has four fields and a button, so three tabs lead from the title to the last
  // field. The confirm form has the result and four editors before its button, so it takes four.
  for (const tc& c : std::vector<tc>{
           {"bug",
            [](feedbackRig& r) -> overlay* {
              openBugForm(r.m());
              return r.m().overlay.get();
            },
            "  [ Review ]", "> Title", "> What you expected", 3, "  Give the report a title first."},
           {"confirm",
            [](feedbackRig& r) -> overlay* {
              r.reader("ada");
              r.run->run(confirmBugKey(r.m(), *r.m().reader));
              return r.m().overlay.get();
            },
            "  [ Send ]", "> Result", "> Notes", 4, ""},
       }) {
    feedbackRig r;
    overlay* f = c.open(r);
    ASSERT_NE(f, nullptr) << c.name;
    auto shown = [&] { return tuikit::PlainLines(f->view(drawCtx(r.m()), 80, 9)); };
    // The confirm form has nothing to refuse, and enter on its button would send, so its row
    // leaves said empty and just looks for the button on the last line. The bug form is made to
    // refuse: shift+tab wraps from the title to the button, and enter there fails on the empty
    // title.
    if (!c.said.empty()) {
      r.run->send(key("shift+tab"));
      r.run->send(key("enter"));
      const auto ls = shown();
      EXPECT_THAT(std::vector(ls.end() - 3, ls.end()), ElementsAre(EndsWith("↓ more"), c.button, c.said)) << c.name;
    } else {
      EXPECT_THAT(shown().back(), c.button) << c.name;
    }
    EXPECT_THAT(shown(), Contains(StartsWith(c.first))) << c.name;
    // The first two characters are the focus marker. Without them the search finds the label
    // whether or not it has the focus, so the check means the field is not drawn at all.
    EXPECT_THAT(shown(), Not(Contains(HasSubstr(c.last.substr(2))))) << c.name << ": below the window";
    for (int i = 0; i < c.tabs; ++i) r.run->send(key("tab"));
    EXPECT_THAT(shown(), Contains(StartsWith(c.last))) << c.name;
    EXPECT_THAT(shown(), Not(Contains(StartsWith(c.first)))) << c.name << ": scrolled off at the top";
    // Either marker will do, as rows of the last field may still lie below the window.
    EXPECT_THAT(shown(), Contains(AnyOf(EndsWith("↑ more"), EndsWith("↑↓ more")))) << c.name;
  }
}

TEST(BugForm, ReviewNeedsTitleAndWhatHappened) {
  feedbackRig r;
  openBugForm(r.m());
  auto* f = r.open<bugForm>();
  // A blank is typed so that the title is not empty but has nothing in it; it must be refused all
  // the same. It stays in front of Crash later, and the posted title shows that it is trimmed.
  r.type(" ");
  r.run->send(key("shift+tab"));
  r.run->send(key("enter"));
  EXPECT_EQ(f->errText, "Give the report a title first.");
  EXPECT_EQ(f->at, 0);
  r.type("Crash");
  r.run->send(key("tab"));
  r.type("  ");
  // From the second field, three tabs pass steps and expected and reach the button at index 4.
  for (int i = 0; i < 3; ++i) r.run->send(key("tab"));
  r.run->send(key("enter"));
  EXPECT_EQ(f->errText, "Say what happened first.");
  EXPECT_EQ(f->at, 1);
  r.type("boom");
  r.run->send(key("shift+tab"));
  r.run->send(key("shift+tab"));
  EXPECT_EQ(f->at, 4) << "shift+tab from the title goes to the button";
  r.run->send(key("enter"));
  ASSERT_TRUE(f->review);
  EXPECT_THAT(r.run->text(), HasSubstr("Review: this is the whole post"));
  // Far more presses than the text has lines. If the offset kept growing past the end, the
  // following k would seem to do nothing for many presses.
  for (int i = 0; i < 40; ++i) r.run->send(key("j"));
  const int bottom = f->last->scroll;
  r.run->send(key("k"));
  // The lower bound of 0 covers a review short enough to fit, where there is nothing to scroll.
  EXPECT_EQ(f->last->scroll, std::max(bottom - 1, 0)) << "the scroll stops at the end";
  r.run->send(key("enter"));
  EXPECT_THAT(r.api().calls(), ElementsAre("CreateThreadInNuvrel feedback bug-reports Crash", "Feed"))
      << "the feed beside reloads";
  EXPECT_THAT(r.api().posted, HasSubstr("What happened:\nboom\n\nSteps:\n(not given)"));
  // Asked of the model again, since posting closes the form and f may no longer point to a living
  // object.
  EXPECT_EQ(r.open<bugForm>(), nullptr);
  EXPECT_EQ(r.m().status.text, "Bug report #77 posted in feedback / bug reports.");
  ASSERT_TRUE(r.m().reader);
  EXPECT_EQ(r.m().reader->id, 77) << "the new thread opens";
  // The fake feed answers with an empty page, so a row with this number has to come from the
  // created thread and survive the reload.
  EXPECT_EQ(selectedRow(*homeFeedShown(*r.m().panes))->ID, 77) << "and is the feed's selection";
}

TEST(BugForm, EscAsksOnlyWhenSomethingIsTyped) {
  feedbackRig r;
  openBugForm(r.m());
  r.run->send(key("esc"));
  EXPECT_EQ(r.open<bugForm>(), nullptr);
  openBugForm(r.m());
  r.run->send(key("tab"));
  // One blank counts as typed here, though review treats it as empty: esc asks before it drops any
  // input. Then n takes back the question and keeps the form, and y closes it.
  r.type(" ");
  r.run->send(key("esc"));
  ASSERT_NE(r.open<bugForm>(), nullptr);
  EXPECT_TRUE(r.open<bugForm>()->ask);
  r.run->send(key("n"));
  EXPECT_FALSE(r.open<bugForm>()->ask);
  r.run->send(key("esc"));
  r.run->send(key("y"));
  EXPECT_EQ(r.open<bugForm>(), nullptr);
}

TEST(BugKey, SaysWhereItWorks) {
  feedbackRig r;
  r.reader("ada");
  bugKey(r.m());
  EXPECT_EQ(r.m().status.text,
            "Go back to the feedback district's list to report a bug, or use the palette (:) and choose report a bug.");
  // The reader is still open; moving the focus alone changes the advice from going back to opening
  // the district.
  r.m().focus = paneList;
  bugKey(r.m());
  EXPECT_EQ(r.m().status.text,
            "Open the feedback district to report a bug, or use the palette (:) and choose report a bug.");
  // With the district's own list on top of the stack and the focus on it, the same key opens the
  // form.
  r.m().stack.push_back(asScreen(newDistrictList(r.m(), "feedback", "Feedback")));
  bugKey(r.m());
  EXPECT_NE(r.open<bugForm>(), nullptr);
}

// ---- confirming ----

TEST(ConfirmForm, KeysOnTheResult) {
  feedbackRig r;
  r.reader("ada");
  r.run->run(confirmBugKey(r.m(), *r.m().reader));
  auto* f = r.open<confirmForm>();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->reproduced);
  r.run->send(key("space"));
  EXPECT_FALSE(f->reproduced);
  // Pressed twice to tell setting from toggling: space flips the result, while a second y leaves
  // it at reproduced.
  r.run->send(key("y"));
  r.run->send(key("y"));
  EXPECT_TRUE(f->reproduced);
  r.run->send(key("n"));
  EXPECT_THAT(r.run->text(), HasSubstr("( ) reproduced   (x) could not reproduce"));
  r.run->send(key("r"));
  EXPECT_TRUE(f->reproduced);
  // The positions form a ring of six: the result at 0, the editors at 1 to 4 and the button at 5.
  // Up moves through the same ring, so two presses from 0 end on the notes.
  r.run->send(key("shift+tab"));
  EXPECT_EQ(f->at, 5);
  r.run->send(key("tab"));
  EXPECT_EQ(f->at, 0);
  r.run->send(key("up"));
  r.run->send(key("up"));
  EXPECT_EQ(f->at, 4);
  // The word begins with n, which on the result would change the answer; on the notes it is plain
  // text. Unlike the bug form, esc then closes without a question.
  r.type("noted");
  r.run->send(key("esc"));
  EXPECT_EQ(r.open<confirmForm>(), nullptr) << "esc closes at once";
}

TEST(ConfirmForm, EmptiedFieldsAreLeftOut) {
  feedbackRig r;
  r.reader("ada");
  r.run->run(confirmBugKey(r.m(), *r.m().reader));
  auto* f = r.open<confirmForm>();
  EXPECT_EQ(f->eds[1].text(), "linux/amd64");
  // The editors start out filled with version, system and terminal. Blanks instead of nothing show
  // that values are trimmed before they are left out, so just the result is sent.
  for (auto& e : f->eds) e.setText("  ");
  f->at = 5;
  r.run->send(key("enter"));
  EXPECT_EQ(r.api().sent, client::ConfirmationInput{.Result = "reproduced"});
}

TEST(ConfirmForm, LongValuesArePrefilledCut) {
  feedbackRig r;
  r.m().d.TermProgram = std::string(30, 'p');
  r.m().d.Term = std::string(32, 't');
  r.m().d.ClientVersion = std::string(50, '1');
  auto f = newConfirmForm(r.m(), 9, "Crash");
  // The terminal is cut to 60 characters: 30 of the program, 7 for the opening of the bracket and
  // 23 of TERM. The cut comes after the parts are joined, so the closing bracket is lost. The
  // version is cut to 40.
  EXPECT_EQ(f->eds[2].text(), std::string(30, 'p') + " (TERM " + std::string(23, 't'));
  EXPECT_EQ(f->eds[0].text(), std::string(40, '1'));
}

TEST(ConfirmKey, RefusesOwnReportsAndOtherThreads) {
  feedbackRig r;
  // The handle is mira in small letters, so authors are compared without regard to case. The
  // refusal is made before any form opens.
  r.reader("Mira");
  r.run->run(confirmBugKey(r.m(), *r.m().reader));
  EXPECT_EQ(r.m().status.text, "You cannot confirm your own bug report.");
  EXPECT_EQ(r.m().overlay.get(), nullptr);
  // The author is still the member, yet the answer is now about the kind of thread, so the kind is
  // checked before the author.
  r.m().reader->head.NuvrelKey = "ideas";
  r.run->run(confirmBugKey(r.m(), *r.m().reader));
  EXPECT_EQ(r.m().status.text, "Only bug reports (feedback / bug reports) can be confirmed.");
}

TEST(ConfirmResult, RecordedOrRefused) {
  feedbackRig r;
  r.reader("ada");
  // The author is not the member, so the form opens and the refusal has to come from the API. Its
  // code is turned into a sentence, and the form stays open and not busy, ready for another try.
  r.api().refuse = tuikit::Refusal(403, "own_report");
  r.run->run(confirmBugKey(r.m(), *r.m().reader));
  r.open<confirmForm>()->at = 5;
  r.run->send(key("enter"));
  ASSERT_NE(r.open<confirmForm>(), nullptr);
  EXPECT_EQ(r.open<confirmForm>()->errText,
            "You cannot confirm a report written by you, by your sponsor or by your sponsor's agents.");
  EXPECT_FALSE(r.open<confirmForm>()->busy);
  // Closed before the answer: the words become the notice.
  r.run->feed(key("enter"));
  r.m().overlay.reset();
  r.run->settle();
  EXPECT_EQ(r.m().status.text,
            "You cannot confirm a report written by you, by your sponsor or by your sponsor's agents.");
  r.api().refuse = {};
  r.api().replaced = true;
  r.run->run(confirmBugKey(r.m(), *r.m().reader));
  r.open<confirmForm>()->at = 5;
  r.run->send(key("enter"));
  EXPECT_EQ(r.open<confirmForm>(), nullptr);
  EXPECT_EQ(r.m().status.text, "Your confirmation replaced the earlier one from your side.");
  // The new summary comes with the answer to the confirmation and is put into the open reader, so
  // its line is up to date without another request.
  ASSERT_TRUE(r.m().reader->conf);
  EXPECT_EQ(r.m().reader->conf->line(), "Confirmed by 2 members on linux/amd64.");
}

// A refused confirmation reaches the form that asked while it shows; once that form has closed, or
// another has taken its place, the refusal is the notice and the form in its place is not touched.
TEST(ConfirmResult, TheRefusalFindsTheFormOnlyWhileItShows) {
  const std::string words = "You cannot confirm a report written by you, by your sponsor or by your sponsor's agents.";
  enum class after { shows, closed, replaced };
  for (const after then : {after::shows, after::closed, after::replaced}) {
    feedbackRig r;
    r.reader("ada");
    r.api().refuse = tuikit::Refusal(403, "own_report");
    r.run->run(confirmBugKey(r.m(), *r.m().reader));
    // A shared owner is needed: the overlay is about to be dropped or replaced, and the form's
    // error text is read afterwards.
    auto asking = std::dynamic_pointer_cast<confirmForm>(r.m().overlay.share());
    ASSERT_NE(asking, nullptr);
    asking->at = 5;
    r.run->feed(key("enter"));
    // The second form has the same type as the first, so a check by type alone would put the
    // refusal into the wrong one; the form that asked must be recognised by identity.
    auto other = std::make_shared<confirmForm>();
    if (then == after::closed) r.m().overlay.reset();
    if (then == after::replaced) r.m().overlay = other;
    r.run->settle();
    EXPECT_EQ(asking->errText, then == after::shows ? words : "");
    EXPECT_EQ(other->errText, "");
    // The words go to one place: when the form takes them, the status line stays empty.
    EXPECT_EQ(r.m().status.text, then == after::shows ? "" : words);
    EXPECT_EQ(r.m().overlay, then == after::shows ? asking : then == after::replaced ? other : nullptr);
  }
}

// ---- the status picker ----

TEST(FeedbackStatusPicker, OpensOnTheCurrentStatus) {
  feedbackRig r;
  openFeedbackStatus(r.m(), 9, "Crash", feedbackRow{.Status = "wont_do"});
  EXPECT_EQ(r.open<fbStatusPicker>()->status(), "wont_do");
  // A status the list does not know cannot be selected, so the picker falls back to the first
  // entry, as it does for a thread without a feedback part.
  openFeedbackStatus(r.m(), 9, "Crash", feedbackRow{.Status = "blocked"});
  EXPECT_EQ(r.open<fbStatusPicker>()->status(), "new");
  openFeedbackStatus(r.m(), 9, "Crash", std::nullopt);
  EXPECT_EQ(r.open<fbStatusPicker>()->status(), "new");
  EXPECT_THAT(r.run->text(), HasSubstr("Set the status of Crash"));
}

TEST(FeedbackStatusPicker, TheStaffChooserOffersItOnFeedbackThreads) {
  feedbackRig r;
  EXPECT_FALSE(feedbackStatusOpt(threadRow{.ID = 9, .DistrictKey = "programming"}));
  auto opt = feedbackStatusOpt(
      threadRow{.ID = 9, .Title = "Crash", .DistrictKey = "feedback", .Feedback = feedbackRow{.Status = "planned"}});
  ASSERT_TRUE(opt);
  EXPECT_EQ(opt->key, "f");
  EXPECT_EQ(opt->label, "feedback status: set this thread's status (the person who filed it is told)");
  // The pick gives back nothing to run, because it opens the picker itself.
  EXPECT_FALSE(opt->pick(r.m()));
  ASSERT_NE(r.open<fbStatusPicker>(), nullptr);
  EXPECT_EQ(r.open<fbStatusPicker>()->status(), "planned");
  EXPECT_EQ(r.open<fbStatusPicker>()->id, 9);
}

TEST(FeedbackStatusPicker, DuplicateNumbers) {
  // One leading # and blanks around the number are accepted. 0 stands for no valid number, so a
  // typed 0, a negative number, a second # and trailing letters all end up the same.
  for (std::string_view ok : {"#12", "12", " 12 "}) EXPECT_EQ(duplicateNumber(ok), 12) << ok;
  for (std::string_view bad : {"#", "abc", "0", "-3", "##12", "", "12a"}) EXPECT_EQ(duplicateNumber(bad), 0) << bad;
}

TEST(FeedbackStatusPicker, SecondStepsAndTheirChecks) {
  feedbackRig r;
  openFeedbackStatus(r.m(), 9, "Crash", std::nullopt);
  auto* p = r.open<fbStatusPicker>();
  // Six steps down from new reach duplicate, the last entry. Enter does not send there but opens
  // the input for the number.
  for (int i = 0; i < 6; ++i) r.run->send(key("j"));
  r.run->send(key("enter"));
  ASSERT_TRUE(p->input);
  EXPECT_THAT(r.run->text(), HasSubstr("Number of the original thread:"));
  r.type("##12");
  r.run->send(key("enter"));
  EXPECT_EQ(p->errText, "Type the number of the original thread (#12 or 12).");
  // The first esc leaves the input, not the picker, so p stays valid and the position in the list
  // is kept.
  r.run->send(key("esc"));
  EXPECT_FALSE(p->input);
  EXPECT_EQ(p->status(), "duplicate") << "back on the list where it was";
  // Two steps up from duplicate at 6 lead to fixed at 4, where l opens the second step just as
  // enter does.
  r.run->send(key("k"));
  r.run->send(key("k"));
  r.run->send(key("l"));
  EXPECT_THAT(r.run->text(), HasSubstr("Version with the fix:"));
  r.type("  ");
  r.run->send(key("enter"));
  EXPECT_EQ(p->errText, "Type the version that has the fix.");
  EXPECT_TRUE(r.api().calls().empty());
  r.run->send(key("esc"));
  // From fixed at 4 two steps up lead to planned at 2, which needs no second step: enter sends at
  // once, and nothing from the abandoned inputs goes along.
  r.run->send(key("k"));
  r.run->send(key("k"));
  r.run->send(key("enter"));
  EXPECT_THAT(r.api().calls(), ElementsAre("SetFeedbackStatus 9 planned v= d=0"));
}

TEST(FeedbackStatusPicker, ANewStatusReachesRowsThatShowOne) {
  feedbackRig r;
  auto& rd = r.reader("ada");
  rd.head.Feedback = feedbackRow{.Status = "new"};
  std::vector<std::shared_ptr<threadList>> lists;
  for (int i = 0; i < 2; ++i) {
    auto l = newDistrictList(r.m(), "feedback", "Feedback");
    // One row for each case: the same thread with a feedback part, the same thread without one,
    // and a different thread. Two lists show that the update goes through the whole stack and not
    // just the screen on top.
    l->rows = {rd.head, threadRow{.ID = 9}, threadRow{.ID = 10, .Feedback = feedbackRow{.Status = "new"}}};
    r.m().stack.push_back(asScreen(l));
    lists.push_back(l);
  }
  openFeedbackStatus(r.m(), 9, "Crash", rd.head.Feedback);
  for (int i = 0; i < 6; ++i) r.run->send(key("down"));
  r.run->send(key("enter"));
  r.type("#12");
  r.run->send(key("enter"));
  EXPECT_THAT(r.api().calls(), ElementsAre("SetFeedbackStatus 9 duplicate v= d=12"));
  EXPECT_EQ(r.open<fbStatusPicker>(), nullptr);
  EXPECT_EQ(r.m().status.text, "The thread is now a duplicate of #12.");
  EXPECT_EQ(feedbackTag(r.m().reader->head.Feedback), "[dup #12]");
  for (const auto& l : lists) {
    EXPECT_EQ(feedbackTag(l->rows[0].Feedback), "[dup #12]");
    EXPECT_FALSE(l->rows[1].Feedback) << "a row without a feedback part stays without";
    EXPECT_EQ(feedbackTag(l->rows[2].Feedback), "[new]") << "another thread";
  }
}

TEST(FeedbackStatusPicker, FixedSendsTheVersion) {
  feedbackRig r;
  openFeedbackStatus(r.m(), 9, "Crash", std::nullopt);
  // Four steps down from new reach fixed, and right opens the version input like enter and l. The
  // version travels in its own argument, with 0 as the duplicate number.
  for (int i = 0; i < 4; ++i) r.run->send(key("j"));
  r.run->send(key("right"));
  r.type("1.4.2");
  r.run->send(key("enter"));
  EXPECT_THAT(r.api().calls(), ElementsAre("SetFeedbackStatus 9 fixed v=1.4.2 d=0"));
  EXPECT_EQ(r.m().status.text, "The thread is now fixed in 1.4.2.");
}

}  // namespace
}  // namespace nuvrel::tui::testing
