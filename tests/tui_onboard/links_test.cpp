// Link strings in the set-up form: handed over at start, pasted, typed, and the server question.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string filledLine = "Filled in from the link string. Check the handle and the server, then press enter.";
// Drawn when a link string brought a server that is neither the built-in default nor the one on
// the form, for as long as the field still holds it.
const std::string flaggedLine = "From the link string: a different server from before.";

TEST(OnboardLinks, WhereALinkStringLeadsTheForm) {
  struct Case {
    std::string name;
    std::string server;  // the running one
    std::string link;
    std::string wantServer;
    bool flagged;
  };
  const Case cases[] = {
      {"the built-in default", "http://127.0.0.1:8080", linkFor("board.nuvrel.example"), std::string(defaultServer),
       false},
      {"the address on the form", "https://own.example/board", linkFor("own.example/board"),
       "https://own.example/board", false},
      {"the address on the form, written without its scheme", "own.example", linkFor("own.example"),
       "https://own.example", false},
      {"another server", "https://own.example", linkFor("localhost:8080"), "http://localhost:8080", true},
  };
  for (const Case& c : cases) {
    onboardRig r({}, c.server);
    // The focus is on the handle field, yet the string is not inserted there: it is recognised,
    // switches the step and fills handle, code and server together.
    r.paste(c.link);
    onboard& f = r.f();
    EXPECT_EQ(f.step, obLink) << c.name;
    EXPECT_EQ(f.handle.text(), "ann") << c.name;
    EXPECT_EQ(f.code.text(), code) << c.name;
    EXPECT_EQ(f.server.text(), c.wantServer) << c.name;
    EXPECT_EQ(f.at, 4) << c.name << ": the focus is on [ Add this device ]";
    EXPECT_TRUE(f.filled) << c.name;
    EXPECT_EQ(f.flagServer.empty(), !c.flagged) << c.name;
    const std::string shown = r.text();
    EXPECT_THAT(shown, HasSubstr(filledLine)) << c.name;
    // The warning on screen has to agree with flagServer in both directions, so a row without a
    // flag also proves that the line is absent.
    EXPECT_EQ(shown.find(flaggedLine) != std::string::npos, c.flagged) << c.name;
  }
}

TEST(OnboardLinks, HandedOverByTheLinkCommandOnce) {
  onboardRig r({.Link = linkFor("board.nuvrel.example")});
  EXPECT_EQ(r.f().step, obLink);
  EXPECT_EQ(r.f().at, 4);
  EXPECT_TRUE(r.f().flagServer.empty());
  // The string is taken out of the form's own copy of the dependencies and out of the shared
  // record, so a form built later on the same model starts empty.
  EXPECT_EQ(r.f().deps.Link, "");
  EXPECT_EQ(r.shared->Link, "") << "the shared record gives it to the first form only";
  EXPECT_THAT(r.text(), HasSubstr(filledLine));
  EXPECT_TRUE(newOnboard(r.m())->handle.empty());

  // While resuming a handed-over link string is ignored.
  onboardRig resumed(
      {.Resume = OnboardResume{.Server = "https://b.example", .Handle = "ann"}, .Link = linkFor("localhost:9")});
  // The resumed set-up wins over the string: its server and handle are already settled.
  EXPECT_EQ(resumed.f().step, obFinish);
  EXPECT_FALSE(resumed.f().filled);

  // A web launch value that does not parse says why.
  onboardRig bad({.Link = "nuvrel-link:a/b/c"});
  // A string that fails to parse leaves the form at its ordinary first step, with the reason
  // shown.
  EXPECT_EQ(bad.f().step, obJoin);
  EXPECT_EQ(bad.f().errText, "That link string is not complete. Copy it again from the other device.");
}

TEST(OnboardLinks, ABadOneChangesNothing) {
  onboardRig r;
  // Typed first so that a partly applied string would show, either as a replaced handle or as text
  // added to it.
  r.type("bo");
  // The code differs from the fixture's only in its end, "01" for "23". Handle and server could be
  // read, but nothing is applied unless the whole string is valid.
  r.paste("nuvrel-link:ann@localhost:8080/ABCD-EFGH-JKMN-PQ01");
  EXPECT_EQ(r.f().errText, "The code in that link string is not a link code.");
  EXPECT_THAT(r.text(), HasSubstr("The code in that link string is not a link code."));
  EXPECT_EQ(r.f().step, obJoin);
  EXPECT_EQ(r.f().handle.text(), "bo");
  EXPECT_EQ(r.f().server.text(), "http://127.0.0.1:8080");
  EXPECT_FALSE(r.f().filled);
}

TEST(OnboardLinks, InTheFinishStepOnlyAnAskedHandleTakesThePaste) {
  onboardRig asked({.Resume = OnboardResume{.Server = "https://b.example", .Handle = ""}});
  ASSERT_EQ(asked.f().step, obFinish);
  // With the handle field focused in the finish step, the string is treated as plain text. The
  // colon and the "@" are dropped, and the rest is cut after 20 characters: "nuvrel-link", "ann"
  // and "localh".
  asked.paste(linkFor("localhost:8080"));
  EXPECT_EQ(asked.f().step, obFinish);
  EXPECT_EQ(asked.f().handle.text(), "nuvrel-linkannlocalh") << "handle characters, cut to the handle limit";
  EXPECT_FALSE(asked.f().filled);

  onboardRig known({.Resume = OnboardResume{.Server = "https://b.example", .Handle = "ann"}});
  // The handle is known, so the button is the one stop and the paste is dropped.
  known.paste(linkFor("localhost:8080"));
  EXPECT_EQ(known.f().handle.text(), "ann");
  EXPECT_EQ(known.f().step, obFinish);
}

TEST(OnboardLinks, TypedKeyByKeyIntoAField) {
  onboardRig r;
  r.keys({"tab", "tab", "tab", "tab"});  // the server field
  ASSERT_TRUE(r.f().onServer());
  // The field starts with the running server's address; without clearing it, the typed text would
  // follow that address and would not begin as a link string.
  r.f().server.setText("");
  // Each character is a key press of its own, and the string takes effect without enter. The field
  // that held the half-typed text ends up with just the server address.
  r.type(linkFor("board.nuvrel.example"));
  EXPECT_EQ(r.f().step, obLink);
  EXPECT_EQ(r.f().handle.text(), "ann");
  EXPECT_EQ(r.f().code.text(), code);
  EXPECT_EQ(r.f().server.text(), defaultServer);
  EXPECT_EQ(r.f().at, 4);
}

TEST(OnboardLinks, NoToTheServerQuestionPutsTheAddressBack) {
  onboardRig r({}, "https://own.example");
  r.paste(linkFor("localhost:8080"));
  // Both addresses are kept in normalized form: the flagged one to compare with the field, the
  // earlier one to restore on "n".
  ASSERT_EQ(r.f().flagServer, "http://localhost:8080");
  EXPECT_EQ(r.f().flagPrev, "https://own.example");
  auto [question, prompt] = r.f().serverQuestion();
  EXPECT_EQ(question,
            "That link string is for a different server: localhost:8080 (not own.example). This device's new key will "
            "be sent there. Go on only if you made that link string yourself.");
  EXPECT_EQ(prompt, "Connect to localhost:8080? y/n");

  r.f().askServer = true;  // as submitting opens it
  EXPECT_THAT(r.text(), HasSubstr("Connect to localhost:8080? y/n"));
  r.keys({"a"});
  EXPECT_TRUE(r.f().askServer) << "other keys do nothing";
  r.keys({"n"});
  EXPECT_FALSE(r.f().askServer);
  // "n" restores flagPrev and clears both flags, which also takes the warning off the form. The
  // code stays tied to the other server, as the message says.
  EXPECT_EQ(r.f().server.text(), "https://own.example");
  EXPECT_EQ(r.f().errText,
            "Not connecting to localhost:8080. The server address is back to what it was; that link string's code "
            "will not work here.");
  EXPECT_TRUE(r.f().flagServer.empty());
  EXPECT_TRUE(r.f().flagPrev.empty());
  EXPECT_THAT(r.text(), Not(HasSubstr(flaggedLine)));

  // With no valid address before, the question says so, and "yes" is remembered.
  onboardRig none({}, "not a server");
  // The text that was on the form is no valid address, so the question has no earlier host to name
  // and uses a general phrase.
  none.paste(linkFor("localhost:8080"));
  EXPECT_THAT(none.f().serverQuestion().first, HasSubstr("(not the address that was on this form)"));
  none.f().askServer = true;
  none.keys({"y"});
  EXPECT_FALSE(none.f().askServer);
  // The answer is stored in serverOK, apart from closing the question.
  EXPECT_TRUE(none.f().serverOK);
}

TEST(OnboardLinks, EditingTheServerAwayHidesTheWarning) {
  onboardRig r({}, "https://own.example");
  r.paste(linkFor("localhost:8080"));
  EXPECT_THAT(r.text(), HasSubstr(flaggedLine));
  // No key is pressed here, so the warning has to be decided while drawing, by comparing the field
  // with the flagged address.
  r.f().server.setText("https://own.example");
  EXPECT_THAT(r.text(), Not(HasSubstr(flaggedLine)));
}

}  // namespace
}  // namespace nuvrel::tui::testing
