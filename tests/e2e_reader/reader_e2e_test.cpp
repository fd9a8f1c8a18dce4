// Reading a thread end to end: the real program in a pseudo-terminal against the test board, with
// a stand-in for the system's link opener that records what it was given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>

#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

namespace fs = std::filesystem;

// The built-in fixture with the reader's threads added.
std::string readerSeed() {
  // Appends the fixture's threads after the built-in ones and takes nothing else from that file.
  // Text that is not JSON throws here, and the test fails in SetUp.
  auto seed = nlohmann::json::parse(testutil::ReadFile(READER_SEED));
  auto more = nlohmann::json::parse(testutil::ReadFile(READER_FIXTURE));
  for (auto& t : more["threads"]) seed["threads"].push_back(t);
  return seed.dump();
}

class ReaderE2E : public ::testing::Test {
 protected:
  // SetUp calls this after construction is complete, so a derived fixture's override is the one
  // that runs.
  virtual std::string seed() const { return readerSeed(); }

  void SetUp() override {
    board = testboard::Board::Start({.seed = seed()}).value();
    ASSERT_TRUE(MakeMemberFolder(*board, home.path, {.extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n"}));
    fs::create_directories(home / "bin");
    // The script sets its own PATH because the program's holds just this folder, where mv would
    // not be found. It prints one argument to a line, so a second argument would show as a second
    // line. Writing to .tmp and renaming means waitOpened() cannot read a half-written file.
    testutil::WriteFile(home / "bin" / "xdg-open",
                        fmt::format("#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$@\" > '{}.tmp' && mv '{}.tmp' '{}'\n", opened().string(),
                                    opened().string(), opened().string()));
    fs::permissions(home / "bin" / "xdg-open", fs::perms::owner_all);
    // With PATH pointing here, looking up xdg-open by name finds nothing.
    fs::create_directories(home / "empty");
  }

  fs::path opened() const { return home / "opened.txt"; }

  std::unique_ptr<Terminal> start(bool opener = true, int cols = 120, int rows = 30) {
    RunAsOptions o{.terminal = {.cols = cols, .rows = rows}};
    // PATH is replaced, not extended: an opener installed on the machine running the tests must
    // not be found in either case.
    o.terminal.env["PATH"] = (opener ? home / "bin" : home / "empty").string();
    return RunIn(*board, home.path, std::move(o));
  }

  // Narrows the list to the thread with this title and opens it.
  void openThread(Terminal& t, const std::string& title) {
    // The title has to be listed before the filter is typed. A failed assertion returns from this
    // helper alone, not from the test that called it.
    ASSERT_TRUE(t.WaitForText(title, std::chrono::seconds(15))) << t.Text();
    t.Key("/");
    t.Send(title);
    ASSERT_TRUE(t.WaitForText("enter keep")) << t.Text();
    t.Key("enter");
    // The filter is kept: the footer's hints are back.
    ASSERT_TRUE(t.WaitFor([](const VTScreen& s) { return s.Text().find("enter keep") == std::string::npos; }))
        << t.Text();
    // The first enter closed the filter's input; this one opens the selected thread.
    t.Key("enter");
  }

  // Opens the thread and waits until the text shows and the mouse is reported: where it is.
  std::pair<int, int> openAndFind(Terminal& t, const std::string& title, const std::string& text) {
    openThread(t, title);
    EXPECT_TRUE(t.WaitForText(text, std::chrono::seconds(10))) << t.Text();
    // A click means something to the program after it has turned mouse reporting on, so the
    // position is not handed out before then. Callers check that the row is not negative before
    // they click.
    EXPECT_TRUE(t.WaitFor([](const VTScreen& s) { return s.MouseMode() != 0; }));
    return t.With([&](const VTScreen& s) { return s.Find(text); });
  }

  // Polls for up to 10 seconds for the file the script renames into place; args is set just when
  // this returns true.
  bool waitOpened(std::string& args) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10); std::chrono::steady_clock::now() < end;) {
      if (fs::exists(opened())) {
        args = testutil::ReadFile(opened());
        return true;
      }
      std::this_thread::yield();
    }
    return false;
  }

  // Members are destroyed in reverse order, so the board goes before the folder. The terminal is a
  // local of each test and goes before both.
  testutil::TempDir home{"e2e-reader"};
  std::unique_ptr<testboard::Board> board;
};

TEST_F(ReaderE2E, EnterOpensTheThreadInReplyOrderWithTheFirstPostSelected) {
  auto t = start();
  openThread(*t, "Reader links");
  // Waits for the last of the four texts compared below before the screen is copied.
  ASSERT_TRUE(t->WaitForText("A name in punycode", std::chrono::seconds(10))) << t->Text();
  const std::string text = t->Text();
  const size_t start = text.find("Start here: https://example.org/start");
  const size_t two = text.find("Two links:");
  const size_t thanks = text.find("Thanks, no links");
  const size_t puny = text.find("A name in punycode");
  // This one check covers the other three: find() gives npos, the largest size_t, for a missing
  // text. With puny found, thanks < puny fails if thanks is missing, and so on back to start.
  ASSERT_NE(puny, std::string::npos) << text;
  EXPECT_LT(start, two);
  EXPECT_LT(two, thanks);
  EXPECT_LT(thanks, puny) << "a reply to the first post comes before the next top-level post";
  EXPECT_NE(text.find(">teo"), std::string::npos) << "the first post is selected\n" << text;
}

TEST_F(ReaderE2E, AThreadTheBoardFailsSaysSo) {
  // The fault is bound to this thread's address, so the list still loads and the thread can be
  // chosen from it.
  board->AddFault(testboard::Fault::Refuse(500, "boom", "it broke").On("GET", "/v1/threads/103"));
  auto t = start();
  openThread(*t, "A thread the board fails");
  ASSERT_TRUE(t->WaitForText("Could not load this thread.", std::chrono::seconds(10))) << t->Text();
  EXPECT_TRUE(t->WaitForText("Could not load the thread: ")) << t->Text();
}

TEST_F(ReaderE2E, TheLinksKeyOpensTheCardAndEnterHandsTheOpenerTheLink) {
  auto t = start();
  openThread(*t, "Reader links");
  ASSERT_TRUE(t->WaitForText("Start here:", std::chrono::seconds(10))) << t->Text();
  t->Key("o");
  ASSERT_TRUE(t->WaitForText("Open this link?")) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("Opened example.org in your browser.")) << t->Text();
  std::string args;
  ASSERT_TRUE(waitOpened(args));
  // The notice names the host, while the opener gets the whole address as a single argument; the
  // newline is the script's.
  EXPECT_EQ(args, "https://example.org/start\n");

  // Both rows of the wrapped safe link are one hyperlink: the same id on each.
  const std::string url =
      "https://example.org/a/very/long/path/that/keeps/going/and/going/until/it/wraps/across/the/rows";
  // Other links are on the screen too, so the pieces are picked by their full address. In terminal
  // hyperlinks, a shared id is what tells the terminal that separated pieces belong together.
  auto pieces = t->With([&](const VTScreen& s) {
    std::vector<VTScreen::Hyperlink> out;
    for (auto& h : s.Hyperlinks()) {
      if (h.url == url) out.push_back(h);
    }
    return out;
  });
  // Two pieces prove that the link did wrap at this width, and the assertion guards pieces[0]
  // below.
  ASSERT_GE(pieces.size(), 2u) << t->Text();
  EXPECT_TRUE(pieces[0].params.starts_with("id=nuvrel-")) << pieces[0].params;
  for (const auto& p : pieces) EXPECT_EQ(p.params, pieces[0].params);
  std::string joined;
  for (const auto& p : pieces) joined += p.text;
  // The pieces joined in order give the address back, so the wrap neither dropped nor added a
  // character.
  EXPECT_EQ(joined, url);
}

TEST_F(ReaderE2E, AClickOnALinkOfAnotherPostSelectsItThenASecondClickOpensTheCard) {
  auto t = start();
  auto [x, y] = openAndFind(*t, "Reader links", "https://example.org/one");
  ASSERT_GE(y, 0);
  // Four cells in is the "s" of "https", well inside the link.
  t->Click(x + 4, y);
  ASSERT_TRUE(t->WaitForText("Click the link again to see where it goes (alt-click opens it at once).")) << t->Text();
  // The selection marker stands before the head of the post with the link.
  EXPECT_TRUE(t->With([](const VTScreen& s) {
    // Looks at up to four cells left of the name: with the name at column 10, columns 6 to 9. The
    // max keeps the scan on the screen when the name stands near the left edge.
    auto [hx, hy] = s.Find("mira · ");
    for (int cx = std::max(0, hx - 4); cx < hx; ++cx) {
      if (s.At(cx, hy).text == ">") return true;
    }
    return false;
  })) << t->Text();
  // Checked after the notice has appeared, when the first click has been handled; earlier, a
  // missing card would prove nothing.
  EXPECT_EQ(t->Text().find("Open this link?"), std::string::npos);
  t->Click(x + 4, y);
  ASSERT_TRUE(t->WaitForText("Open this link?")) << t->Text();
  t->Key("enter");
  std::string args;
  ASSERT_TRUE(waitOpened(args));
  EXPECT_EQ(args, "https://example.org/one\n");
}

TEST_F(ReaderE2E, AClickOnAPhotoLinkUnderTheListingOpensItsCardAtOnce) {
  auto t = start();
  auto [x, y] = openAndFind(*t, "Selling a keyboard", "photo 2");
  ASSERT_GE(y, 0);
  t->Click(x + 1, y);
  ASSERT_TRUE(t->WaitForText("Open this link?")) << t->Text();
  // The file name shows that the card belongs to the second photo.
  EXPECT_TRUE(t->WaitForText("photos.example/k2.jpg")) << t->Text();
}

TEST_F(ReaderE2E, TwoLinksOpenThePickerAndEscComesBackToIt) {
  auto t = start();
  openThread(*t, "Reader links");
  ASSERT_TRUE(t->WaitForText("Two links:", std::chrono::seconds(10))) << t->Text();
  // Moves from the first post, which has one link, to the one with two; a single link would open
  // the card without the picker.
  t->Key("j");
  t->Key("o");
  ASSERT_TRUE(t->WaitForText("Links in this post")) << t->Text();
  t->Key("3");  // two links: nothing to pick, and the card that follows is the second link's
  t->Key("2");
  ASSERT_TRUE(t->WaitForText("Open this link?")) << t->Text();
  EXPECT_TRUE(t->WaitForText("The part before the @ (mira) is not the site.")) << t->Text();
  t->Key("esc");
  ASSERT_TRUE(t->WaitForText("Links in this post")) << t->Text();
  // Esc on the card goes one step back, to the picker, and takes the card away.
  EXPECT_EQ(t->Text().find("Open this link?"), std::string::npos);
}

TEST_F(ReaderE2E, WithoutAnOpenerTheCardSaysSo) {
  // The card opens as usual without an opener; the refusal comes when enter is pressed.
  auto t = start(false);
  openThread(*t, "Reader links");
  ASSERT_TRUE(t->WaitForText("Start here:", std::chrono::seconds(10))) << t->Text();
  t->Key("o");
  ASSERT_TRUE(t->WaitForText("Open this link?")) << t->Text();
  t->Key("enter");
  EXPECT_TRUE(t->WaitForText("This computer has no way for NUVREL to open links")) << t->Text();
}

// The long read's post whose head carries the reader's marker; "" when none is on the screen.
std::string pagerMarked(const VTScreen& s) {
  const std::string text = s.Text();
  const size_t at = text.find(">pager");
  if (at == std::string::npos) return "";
  // Six characters are ">pager". For ">pager12" at 40, end goes from 46 to 48 and the result is 7
  // characters from 41: "pager12". The cast matters because isdigit is undefined for negative char
  // values, which UTF-8 bytes can be.
  size_t end = at + 6;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  return text.substr(at + 1, end - at - 1);
}

// The wheel and the paging keys move the view; the selection stays on a post whose head is on the
// screen, so the reply key answers a post the member sees: beside the list and in the reader alone.
TEST_F(ReaderE2E, PagingKeepsTheSelectedPostOnTheScreen) {
  auto t = start();
  openThread(*t, "A long read");
  // The space after the number keeps ">pager1 " from matching pager10, pager11 or pager12.
  ASSERT_TRUE(t->WaitForText(">pager1 ", std::chrono::seconds(10))) << t->Text();
  for (auto [cols, rows] : {std::pair{120, 30}, std::pair{50, 20}}) {
    SCOPED_TRACE(cols);
    t->Resize(cols, rows);
    // The second round runs in the same program, left near the thread's end by the first, so it
    // has to go back to the top.
    t->Key("home");
    ASSERT_TRUE(t->WaitForText("programming · 11 replies")) << t->Text();
    auto [x, y] = t->With([](const VTScreen& s) { return s.Find("Line 1 of post 1."); });
    t->Wheel(x, y, false);
    t->Wheel(x, y, false);
    // The thread's head line is visible at the top, so its going proves that the wheel moved the
    // view.
    ASSERT_TRUE(t->WaitForGone("programming · 11 replies")) << t->Text();
    EXPECT_NE(t->With(pagerMarked), "") << "after the wheel\n" << t->Text();

    t->Key("pgdown");
    ASSERT_TRUE(t->WaitForGone("Line 5 of post 1.")) << t->Text();
    EXPECT_NE(t->With(pagerMarked), "") << "after a page down\n" << t->Text();

    t->Send("G");
    // Eleven replies and the first post make twelve, so the last is pager12.
    ASSERT_TRUE(t->WaitFor([](const VTScreen& s) { return pagerMarked(s) == "pager12"; })) << t->Text();
    t->Key("pgup");
    ASSERT_TRUE(t->WaitForGone("Line 5 of post 12.")) << t->Text();
    // Which post is selected now depends on the page's height, so the name is read from the screen
    // and used in the reply checks.
    const std::string sel = t->With(pagerMarked);
    ASSERT_NE(sel, "") << "after a page up\n" << t->Text();

    t->Send("r");
    ASSERT_TRUE(t->WaitForText("Reply to " + sel + " ")) << t->Text();
    EXPECT_NE(t->Text().find("\u00bb" + sel + " "), std::string::npos) << "the post replied to is in view\n"
                                                                       << t->Text();
    // Closes the reply so that the next round's keys go to the thread and not into the text.
    t->Key("esc");
    ASSERT_TRUE(t->WaitForGone("Reply to ")) << t->Text();
  }
}

// The reader's fixture with a thread whose one post was made 40 seconds before the board started.
class ReaderAgesE2E : public ReaderE2E {
 protected:
  std::string seed() const override {
    auto seed = nlohmann::json::parse(readerSeed());
    // The age is taken from the wall clock in milliseconds, when SetUp asks for the seed.
    const int64_t made = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch() - std::chrono::seconds(40))
                             .count();
    // "posts" has one more pair of braces than an object needs, which makes it a list of one post.
    // The empty "tags" is written as array() because empty braces would not give an empty list.
    seed["threads"].push_back({{"id", 105},
                               {"district", "programming"},
                               {"title", "A fresh thread"},
                               {"author", "teo"},
                               {"author_class", "member"},
                               {"created_at", made},
                               {"last_activity", made},
                               {"pinned", false},
                               {"tags", nlohmann::json::array()},
                               {"posts",
                                {{{"id", 1050},
                                  {"parent_post", nullptr},
                                  {"created_at", made},
                                  {"author", "teo"},
                                  {"author_class", "member"},
                                  {"is_bot", false},
                                  {"body", "Just posted."}}}}});
    return seed.dump();
  }
};

// The reader alone, at rest: the fresh post's "now" turns into "1m" with no key pressed, as the
// lists' ages do.
TEST_F(ReaderAgesE2E, TheReaderAloneTurnsAFreshPostsAgeAtRest) {
  auto t = start(true, 50, 24);
  openThread(*t, "A fresh thread");
  ASSERT_TRUE(t->WaitForText("Just posted.", std::chrono::seconds(10))) << t->Text();
  // At 40 seconds old, the post leaves about 20 seconds for the program to start and show it as
  // "now".
  ASSERT_TRUE(t->WaitForText(" · now")) << "opened within the post's first minute\n" << t->Text();
  // The minute is full about 20 seconds after the seed was made, well within this wait.
  EXPECT_TRUE(t->WaitForText(" · 1m", std::chrono::seconds(50))) << t->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
