// The set-up form drawn: its texts, the compact form, the confirmation card, clicks and hover.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// These three texts mark the full form: the compact form leaves them out, so their presence or
// absence tells which form was drawn. changeLine has a second use, as the sentence that stands in
// for the short server hint in a narrow window.
const std::string tickNote = "Nothing is kept on this computer";
const std::string changeLine = "Change it only if you were given a different address.";
const std::string stepLine = "Enter your handle and the link code your other device made.";

// Strips the styling from each row, so the checks compare words and not colours.
std::vector<std::string> plainOf(const lines& ls) {
  std::vector<std::string> out;
  for (const auto& l : ls) out.push_back(stripEscapes(l));
  return out;
}

// Ends each row with a newline, so a wanted text without a newline must sit within one row and
// cannot match across a wrap.
std::string joinedLines(const std::vector<std::string>& ls) {
  std::string s;
  for (const auto& l : ls) s += l + "\n";
  return s;
}

TEST(OnboardDraw, TheJoinStep) {
  onboardRig r;
  const std::string shown = r.text(100, 30);
  // At 100 columns each of these texts fits on one row, and the server hint stands beside its
  // caption. The ">" marks the focused field, here the handle.
  for (const char* want :
       {"Join this board", "Your key is stored on this machine. There is no password.",
        "This board is by invite. Choose a handle and enter the invite code you were given.", "> Handle",
        "3-20 letters, digits, - _", "Invite code", "[ Create account ]", "[ Link an existing account ]",
        "Server address", "change only if you were given a different address", "http://127.0.0.1:8080"}) {
    EXPECT_THAT(shown, HasSubstr(want));
  }

  r.f().base = "https://b.example";
  r.m().boardName = "Loopback Board";
  EXPECT_THAT(r.text(), HasSubstr("Join Loopback Board"));
  r.f().deps.KeyNote = "Your key is in the system key store.";
  EXPECT_THAT(r.text(), HasSubstr("Your key is in the system key store."));
}

// Each state is switched on while the weaker ones stay set, so a text that shows has won over
// them: the note gives way to the filled-in line, that to the older-login line, that to the error,
// and the error to the busy line.
TEST(OnboardDraw, TheFootInPriorityOrder) {
  onboardRig r;
  onboard& f = r.f();
  f.setStep(obLink);
  f.note = "A note.";
  EXPECT_THAT(r.text(), HasSubstr("A note."));
  f.filled = true;
  EXPECT_THAT(r.text(), HasSubstr("Filled in from the link string."));
  EXPECT_THAT(r.text(), Not(HasSubstr("A note.")));
  f.legacy = true;
  EXPECT_THAT(r.text(), HasSubstr("This server uses the older login method."));
  f.errText = "Could not reach that server.";
  EXPECT_THAT(r.text(), HasSubstr("Could not reach that server."));
  EXPECT_THAT(r.text(), Not(HasSubstr("older login method")));
  // Two flags choose the busy text: busy with probeThen reads "Connecting…", busy alone "Setting
  // up…". errText is still set here, so both also have to win over the error.
  f.busy = f.probeThen = true;
  EXPECT_THAT(r.text(), HasSubstr("  Connecting…"));
  f.probeThen = false;
  EXPECT_THAT(r.text(), HasSubstr("  Setting up…"));
  EXPECT_THAT(r.text(), Not(HasSubstr("Could not reach")));
  f.busy = false;
  f.ask = true;
  EXPECT_THAT(r.text(), HasSubstr("  Quit without setting up? y/n"));
}

TEST(OnboardDraw, CompactBelowFourteenLines) {
  onboardRig r;
  onboard& f = r.f();
  f.setStep(obLink);
  f.temporary = true;
  const auto full = plainOf(f.draw(drawCtx(r.m()), 60, false));
  // Height 13 is the tallest that still selects the compact form; the full one is drawn directly,
  // without a height, to compare against.
  const auto compact = plainOf(f.view(drawCtx(r.m()), 60, 13));
  EXPECT_THAT(joinedLines(full), HasSubstr(stepLine));
  EXPECT_THAT(joinedLines(full), HasSubstr(tickNote));
  EXPECT_THAT(joinedLines(full), HasSubstr(changeLine));
  EXPECT_THAT(joinedLines(compact), Not(HasSubstr(stepLine)));
  EXPECT_THAT(joinedLines(compact), Not(HasSubstr(tickNote)));
  EXPECT_THAT(joinedLines(compact), Not(HasSubstr(changeLine)));
  // Title, key note, three fields of two lines, the tick, two buttons, the server field.
  EXPECT_EQ(f.draw(drawCtx(r.m()), 60, true).size(), 13u) << "no blank lines";
  // The rows add up to 1 + 1 + 6 + 1 + 2 + 2 = 13, just the height given to view. Nothing is cut
  // or padded, so the last row is the second row of the server field, which holds the address.
  EXPECT_EQ(compact.size(), 13u);
  EXPECT_THAT(compact.back(), HasSubstr("http://127.0.0.1:8080"));

  // The confirmation card follows the same height rule: at 13 rows it drops the line about reading
  // the rules, at 30 it has it.
  f.confirm = true;
  f.handle.setText("ann");
  EXPECT_THAT(r.text(100, 13), Not(HasSubstr("(g r)")));
  EXPECT_THAT(r.text(100, 30), HasSubstr("The rules can be read in this program (g r) once you are in."));
}

TEST(OnboardDraw, TheTickNoteSaysTheConfiguredIdleLimit) {
  struct tc {
    int64_t minutes;
    std::string says;
  };
  // A limit of 0 shows as 30 minutes, and 1 takes the singular. The words that follow in the
  // expected sentence keep "1 minute" from matching "1 minutes".
  for (const tc& c :
       {tc{30, "30 minutes"}, tc{0, "30 minutes"}, tc{2, "2 minutes"}, tc{720, "720 minutes"}, tc{1, "1 minute"}}) {
    onboardRig r;
    r.m().d.Config.UI.TemporaryIdleMinutes = c.minutes;
    r.f().setStep(obLink);
    // Stops 0 to 2 are the three fields and 3 is the tick, which space switches on; the note
    // belongs to the ticked state. The 200 columns keep its sentence on one row.
    r.f().at = 3;
    r.keys({"space"});
    EXPECT_THAT(r.text(200, 30), HasSubstr("quitting signs out, and " + c.says + " without a key press signs out too."))
        << c.minutes;
  }
}

TEST(OnboardDraw, CompactWhenTheFullFormDoesNotFit) {
  onboardRig r;
  onboard& f = r.f();
  f.setStep(obLink);
  f.temporary = true;
  f.errText = "The server's certificate could not be verified. Not connecting.";
  const int w = 30;
  const auto full = f.draw(drawCtx(r.m()), w, false);
  const auto compact = f.draw(drawCtx(r.m()), w, true);
  const int n = static_cast<int>(full.size()), c = static_cast<int>(compact.size());
  ASSERT_GT(n, 30) << "a 30-line window cannot hold it whole";
  ASSERT_GT(c, 14);
  const int foot = 3;  // the error's lines
  // Three outcomes by height: from n up the full form, from c to n - 1 the compact form with blank
  // rows below, and under c the compact form cut short. Going on to n + 1 also checks one blank
  // row under the full form.
  for (int h = 14; h <= n + 1; ++h) {
    auto got = f.view(drawCtx(r.m()), w, h);
    ASSERT_EQ(static_cast<int>(got.size()), h);
    const auto& want = h >= n ? full : compact;
    if (h < c) {
      // Not even the compact form fits: its first lines, the mark, and the error whole at the foot.
      for (int i = 0; i < h - foot - 1; ++i) EXPECT_EQ(got[size_t(i)], want[size_t(i)]) << "h=" << h << " i=" << i;
      // The mark is right-aligned: 24 spaces and the six columns of "↓ more" fill the width of 30.
      // At h = 14 rows 0 to 9 are form, row 10 is the mark and rows 11 to 13 are the error.
      EXPECT_EQ(stripEscapes(got[size_t(h - foot - 1)]), std::string(w - 6, ' ') + "↓ more") << "h=" << h;
      for (int i = 0; i < foot; ++i) EXPECT_EQ(got[size_t(h - foot + i)], want[size_t(c - foot + i)]) << "h=" << h;
      continue;
    }
    for (int i = 0; i < h; ++i) {
      EXPECT_EQ(got[size_t(i)], i < static_cast<int>(want.size()) ? want[size_t(i)] : styledLine())
          << "h=" << h << " i=" << i;
    }
  }
}

// A window too short for even the compact form: the fields scroll with the focus, and the question
// under them stays on the last row; a click lands on the field drawn there. The narrow form wraps
// the tick's label.
TEST(OnboardDraw, AWindowTooShortScrollsToTheFocusAndKeepsTheQuestion) {
  onboardRig r({}, "http://127.0.0.1:8080", 40, 13);
  r.keys({"ctrl+l"});
  r.type("ann");
  // Drawn at 30 rows so that height hides nothing. The leading newline and six spaces prove that
  // the rest of the label starts its own row, indented.
  EXPECT_THAT(r.text(40, 30), HasSubstr("\n      computer (temporary)")) << "the tick's label wraps whole";
  auto screen = [&] { return r.run->text(); };
  EXPECT_THAT(screen(), HasSubstr("> Handle"));
  EXPECT_THAT(screen(), HasSubstr("↓ more"));
  EXPECT_THAT(screen(), Not(HasSubstr("Server address")));
  // From the handle, the first stop, shift+tab wraps round to the server field, the last one. The
  // view must scroll down to it, which pushes the handle out at the top.
  r.keys({"shift+tab"});
  EXPECT_THAT(screen(), HasSubstr("> Server address"));
  EXPECT_THAT(screen(), HasSubstr("http://127.0.0.1:8080"));
  EXPECT_THAT(screen(), HasSubstr("↑ more"));
  EXPECT_THAT(screen(), Not(HasSubstr("Handle")));

  // Back to the submit button, then q on a form with text: the question shows in the last body row.
  r.keys({"shift+tab", "shift+tab", "q"});
  const auto ls = r.run->lines();
  // The last screen row is the program's footer, so the last body row is the one above it.
  const int footer = static_cast<int>(ls.size()) - 1;
  EXPECT_THAT(stripEscapes(ls[size_t(footer - 1)]), HasSubstr("Quit without setting up? y/n"));
  r.keys({"n"});

  // Scrolled from the handle to the server again, a click lands on the field drawn on its row.
  r.keys({"tab", "tab", "tab"});
  ASSERT_THAT(screen(), HasSubstr("> Handle"));
  r.keys({"shift+tab"});
  ASSERT_THAT(screen(), HasSubstr("> Server address"));
  // The row is looked up on the whole screen, since a mouse message carries screen rows. The model
  // has to take off what stands above the form and allow for the scrolling. The check for -1 stops
  // the test before it clicks on a row that was not found.
  int labelRow = -1;
  const auto now = r.run->lines();
  for (size_t i = 0; i < now.size(); ++i) {
    if (stripEscapes(now[i]).find("Device label") != std::string::npos) labelRow = static_cast<int>(i);
  }
  ASSERT_GE(labelRow, 0) << screen();
  r.run->send(term::MouseClickMsg{{5, labelRow, term::MouseButton::Left, 0}});
  EXPECT_THAT(screen(), HasSubstr("> Device label"));
}

TEST(OnboardDraw, TheServerHintAtSixtySix) {
  onboardRig r;
  // 66 columns is the narrowest width that has room for the hint beside the caption. One column
  // less and the longer sentence appears instead, so exactly one of the two is shown at either
  // width.
  auto at65 = r.plainView(65, 30), at66 = r.plainView(66, 30);
  auto caption = [](const std::vector<std::string>& ls) {
    for (const auto& l : ls) {
      if (l.find("Server address") != std::string::npos) return l;
    }
    return std::string();
  };
  EXPECT_THAT(caption(at66), HasSubstr("change only if you were given a different address"));
  EXPECT_THAT(caption(at65), Not(HasSubstr("change only")));
  EXPECT_THAT(joinedLines(at65), HasSubstr(changeLine));
  EXPECT_THAT(joinedLines(at66), Not(HasSubstr(changeLine)));
}

TEST(OnboardDraw, TheConfirmationAnswerAtFiftyNine) {
  onboardRig r;
  onboard& f = r.f();
  f.handle.setText("ann");
  f.confirm = true;
  // The line is exactly 59 columns: "y" and its text take columns 2 to 24, eight blanks follow,
  // and "n" and its text take 33 to 58. At 58 columns it no longer fits and the answers go on two
  // rows.
  const std::string one = "  y  I confirm and accept        n  go back, create nothing";
  auto at59 = r.plainView(59, 30);
  EXPECT_THAT(joinedLines(at59), HasSubstr("By joining as ann you say:"));
  const int y = r.lineOf(one, 59);
  ASSERT_GE(y, 0) << joinedLines(at59);
  // hitAt looks up a spot in the form as last drawn, so the drawing at the same width has to come
  // first. The whole answer text is clickable, not just its letter, and the gap from column 25
  // gives nullptr.
  EXPECT_EQ(f.hitAt(2, y)->key, "y");
  EXPECT_EQ(f.hitAt(24, y)->key, "y");
  EXPECT_EQ(f.hitAt(25, y), nullptr);
  EXPECT_EQ(f.hitAt(33, y)->key, "n");
  EXPECT_EQ(f.hitAt(58, y)->key, "n");

  auto at58 = r.plainView(58, 30);
  EXPECT_THAT(joinedLines(at58), Not(HasSubstr(one)));
  const int yy = r.lineOf("  y  I confirm and accept", 58), ny = r.lineOf("  n  go back, create nothing", 58);
  ASSERT_GE(yy, 0);
  EXPECT_EQ(ny, yy + 1);
  // On its own row the "n" answer covers columns 2 to 27, so 28 is the first column past it.
  EXPECT_EQ(f.hitAt(27, ny)->key, "n");
  EXPECT_EQ(f.hitAt(28, ny), nullptr);

  // A click on "n" answers as the key does.
  f.click(r.m(), 2, ny, 58, 30);
  EXPECT_FALSE(f.confirm);
  EXPECT_THAT(f.errText, HasSubstr("Nothing was created."));
}

TEST(OnboardDraw, AMessageShowsThreeLines) {
  onboardRig r;
  // Two of these words need nine columns, so at width 8 each takes a row. The fourth is cut by the
  // limit of three rows, not by the height, as 60 rows leave ample space.
  r.f().errText = "aaaa bbbb cccc dddd eeee";
  const std::string shown = r.text(8, 60);
  EXPECT_THAT(shown, HasSubstr("cccc"));
  EXPECT_THAT(shown, Not(HasSubstr("dddd")));
}

TEST(OnboardDraw, NoLineWiderThanTheWindow) {
  onboardRig r;
  onboard& f = r.f();
  f.handle.setText("ann");
  // The address is 166 columns long, wider than the widest window tried, so it has to be cut or
  // wrapped at each width.
  f.server.setText("https://" + std::string(150, 'b') + ".example");
  // The states run in this order on one form and build on each other: a later one clears the
  // question its predecessor opened. Reordering them changes what is drawn.
  std::vector<std::function<void()>> states = {
      [&] { f.setStep(obJoin); },
      [&] {
        f.setStep(obLink);
        f.temporary = true;
        f.errText = "The server's certificate could not be verified. Not connecting.";
      },
      [&] {
        f.setStep(obJoin);
        f.confirm = true;
      },
      [&] {
        f.confirm = false;
        f.flagServer = "https://other.example";
        f.askServer = true;
      },
      [&] {
        f.askServer = false;
        f.setStep(obFinish);
      },
  };
  for (size_t s = 0; s < states.size(); ++s) {
    states[s]();
    for (int w = 1; w <= 130; w += 3) {
      // Height 0 must give no rows at all, and 13 and 14 lie on either side of the switch to the
      // compact form.
      for (int h : {0, 1, 5, 13, 14, 24, 60}) {
        auto ls = f.view(drawCtx(r.m()), w, h);
        ASSERT_EQ(static_cast<int>(ls.size()), std::max(h, 0)) << s << " " << w << "x" << h;
        for (const auto& l : ls)
          ASSERT_LE(widthOf(l.bytes()), w) << s << " " << w << "x" << h << ": " << stripEscapes(l);
      }
    }
  }
}

TEST(OnboardMouse, ClicksActAsTheirKeys) {
  onboardRig r;
  onboard& f = r.f();
  int y = r.lineOf("[ Link an existing account ]");
  f.errText = "old";
  f.click(r.m(), 5, y, 100, 30);
  EXPECT_EQ(f.step, obLink);
  EXPECT_EQ(f.errText, "");

  // Rows are looked up again after each change of step, because the two steps place their rows
  // differently.
  y = r.lineOf("This is a shared or public computer");
  f.click(r.m(), 2, y, 100, 30);
  EXPECT_TRUE(f.temporary);
  EXPECT_EQ(f.at, 3);
  // Column 60 is past the end of the label. Had the click counted, it would have switched the tick
  // off again.
  f.click(r.m(), 60, y, 100, 30);
  EXPECT_TRUE(f.temporary) << "beside the tick's label is no tick";

  y = r.lineOf("Link code");
  // This is the field's second row, far right of its text; the click still moves the focus from
  // the tick to stop 1.
  f.click(r.m(), 90, y + 1, 100, 30);
  EXPECT_EQ(f.at, 1) << "a field takes the focus across the whole width";
  EXPECT_EQ(f.step, obLink);

  y = r.lineOf("[ Join with an invite ]");
  f.click(r.m(), 1, y, 100, 30);
  EXPECT_EQ(f.step, obLink) << "left of the button";
  f.click(r.m(), 2, y, 100, 30);
  EXPECT_EQ(f.step, obJoin);
}

TEST(OnboardMouse, WhileAQuestionIsOpenOnlyItsAnswersAct) {
  onboardRig r;
  onboard& f = r.f();
  f.handle.setText("ann");
  // The focus starts on stop 2 so that a click reaching the invite code, stop 1, would show as a
  // change.
  f.at = 2;
  f.ask = true;
  const int y = r.lineOf("Quit without setting up? y/n");
  ASSERT_GE(y, 0);
  f.click(r.m(), 5, r.lineOf("Invite code"), 100, 30);
  EXPECT_EQ(f.at, 2);
  EXPECT_EQ(f.hoverArea(r.m(), 5, r.lineOf("Invite code"), 100, 30), std::nullopt);
  // The area is half-open: rows y to y + 1 and columns 27 to 28 mean a single cell. The prompt is
  // indented by two and "y" follows 25 characters, so "y" is at 27, the slash at 28 and "n" at 29.
  EXPECT_EQ(f.hoverArea(r.m(), 27, y, 100, 30), (tui::hoverArea{y, y + 1, 27, 28, true}));
  EXPECT_EQ(f.hitAt(28, y), nullptr);
  f.click(r.m(), 29, y, 100, 30);
  EXPECT_FALSE(f.ask);

  // The server question's spots sit on the "y" and "n" of its prompt.
  f.flagServer = "http://localhost:8080";
  f.askServer = true;
  const std::string prompt = "Connect to localhost:8080? y/n";
  const int py = r.lineOf(prompt);
  ASSERT_GE(py, 0);
  // The prompt is 30 characters and starts at column 2, so its "y" is at 29, which is pw - 1, and
  // its "n" at 31, pw + 1. The prompt names the host and port without the scheme.
  const int pw = static_cast<int>(prompt.size());
  EXPECT_EQ(r.plainView(100, 30)[size_t(py)].substr(size_t(pw - 1), 3), "y/n");
  EXPECT_EQ(f.hitAt(pw - 1, py)->key, "y");
  EXPECT_EQ(f.hitAt(pw + 1, py)->key, "n");
  f.click(r.m(), pw + 1, py, 100, 30);
  EXPECT_FALSE(f.askServer);
  EXPECT_THAT(f.errText, HasSubstr("Not connecting to localhost:8080."));

  f.ask = true;
  const int qy = r.lineOf("Quit without setting up? y/n");
  // The quit answer comes back as the framework's quit command.
  r.run->run(f.click(r.m(), 27, qy, 100, 30));
  EXPECT_TRUE(r.run->quit());
}

TEST(OnboardMouse, BusyNothingActsOrLightsUp) {
  onboardRig r;
  onboard& f = r.f();
  r.plainView(100, 30);
  f.busy = true;
  r.plainView(100, 30);
  // The spots are still recorded while busy, so it is click and hoverArea that must refuse them.
  // Without this check an empty list would let the loop pass having tested nothing.
  ASSERT_FALSE(f.last->hit.empty());
  // A copy, so the loop does not depend on f.last staying unchanged while hoverArea and click run.
  const auto hits = f.last->hit;
  for (const obHit& h : hits) {
    EXPECT_EQ(f.hoverArea(r.m(), h.x0, h.y0, 100, 30), std::nullopt);
    EXPECT_EQ(f.click(r.m(), h.x0, h.y0, 100, 30), nullptr);
  }
  EXPECT_EQ(f.step, obJoin);
  EXPECT_EQ(f.at, 0);
}

TEST(OnboardMouse, HoverAreas) {
  onboardRig r;
  onboard& f = r.f();
  const int y = r.lineOf("Invite code");
  // A field lights up as a whole: both its rows and the full width, whichever of its cells the
  // pointer is on. The last member is false for a field and true for a button or an answer.
  EXPECT_EQ(f.hoverArea(r.m(), 50, y + 1, 100, 30), (tui::hoverArea{y, y + 2, 0, 100, false}));
  const int b = r.lineOf("[ Create account ]");
  // The button's 18 characters start at column 2, so it ends before column 20, where the next
  // check finds nothing.
  EXPECT_EQ(f.hoverArea(r.m(), 3, b, 100, 30), (tui::hoverArea{b, b + 1, 2, 20, true}));
  EXPECT_EQ(f.hoverArea(r.m(), 20, b, 100, 30), std::nullopt);
}

TEST(OnboardMouse, ThroughTheModel) {
  onboardRig r({}, "http://127.0.0.1:8080", 100, 30);
  // The form gets two rows less than the window, one above it and the footer below. That is why
  // the click goes to y + 1: a form row lies one lower on the screen.
  const int y = r.lineOf("[ Link an existing account ]", 100, r.m().h - 2);
  r.run->send(term::MouseClickMsg{{.x = 4, .y = y + 1, .button = term::MouseButton::Left}});
  EXPECT_EQ(r.f().step, obLink);
  EXPECT_THAT(r.run->text(), HasSubstr("Add this device to an existing account"));
}

}  // namespace
}  // namespace nuvrel::tui::testing
