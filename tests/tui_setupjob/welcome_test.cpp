/*
 * Checks the card that opens over the body and its three faces, the welcome, the agent offer and
 * the changed terms, along with the privacy overlay and the mouse switch. Layout tests set the
 * size on the model and call the layout and drawing functions directly; flow tests join through
 * the board and send keys and clicks through the runner. A join opens the welcome, closing it
 * leads to the agent offer, and termsWatch opens the terms face once no offer is pending.
 * Positions come from welcomeLayout, which must be asked again whenever the size or the face
 * changes.
 */
#include "tui/setup/welcome.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "base/strutil.hpp"
#include "board/fault.hpp"
#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "tui/core/help.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/hover.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows_agents.hpp"
#include "tui/people/invites.hpp"
#include "tui/setup/mouse_toggle.hpp"
#include "tui/setup/privacy.hpp"
#include "tui/setup/terms.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/themes.hpp"
#include "tui_setupjob/rig.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Drops styling and the spaces at both ends, so tests compare wording and blank lines but not
// indentation.
std::vector<std::string> trimmedLines(const lines& ls) {
  std::vector<std::string> out;
  for (const auto& l : ls) out.emplace_back(strutil::TrimSpace(stripEscapes(l)));
  return out;
}

// A model with no set-up form, its body of a given size, and a card open.
struct cardRig : setupRig {
  // The base rig starts with the set-up form as overlay; it is taken away so that the card stands
  // alone.
  cardRig() { model->overlay.reset(); }
  // Sets the sizes straight on the model, without a window message, so any body height can be
  // tried. The reference points at the card now open: take a new one after each call.
  welcome& open(int w, int bodyH) {
    m().w = w;
    m().geo.bodyH = bodyH;
    openWelcome(m());
    return *m().welcome;
  }
  // Hands the key straight to the card, past the model's own routing. A name not listed here gives
  // an empty key press.
  void key(const std::string& name) {
    term::KeyPressMsg k;
    if (name == "G" || name == "j" || name == "k") {
      k.text = name;
      k.code = static_cast<char32_t>(name[0]);
    } else if (name == "pgdown") {
      k.code = term::KeyPgDown;
    } else if (name == "end") {
      k.code = term::KeyEnd;
    }
    welcomeKeyPress(m(), k);
  }
};

// Works out the card's geometry from a count of content lines, a width and a body height, with no
// model involved.
TEST(WelcomeCard, LayoutFollowsTheWindow) {
  welcome card;
  struct widthCase {
    int w, boxW, innerW;
  } widths[] = {{33, 33, 29}, {34, 30, 26}, {76, 72, 68}, {200, 72, 68}};
  // At 33 columns the box takes the whole width. At 34 it leaves two columns free on each side,
  // giving 30, and it stops growing at 72, reached at width 76. The inner width is 4 less than the
  // box throughout.
  for (const auto& c : widths) {
    SCOPED_TRACE(c.w);
    wLayout l = layoutCard(card, 100, c.w, 30);
    EXPECT_EQ(l.boxW, c.boxW);
    EXPECT_EQ(l.innerW, c.innerW);
  }
  struct bodyCase {
    int bodyH;
    bool gap;
    int viewRows, boxH, cardY;
  } bodies[] = {{11, true, 7, 11, 0}, {12, true, 6, 10, 1}, {10, true, 6, 10, 0}, {8, false, 5, 8, 0}};
  // The box is viewRows plus 4, or plus 3 when the blank row above the button is given up: 7 + 4 =
  // 11, but 5 + 3 = 8. At 11 rows the card fills the body; at 12 it shrinks to 10 and leaves one
  // row free above and below.
  for (const auto& c : bodies) {
    SCOPED_TRACE(c.bodyH);
    wLayout l = layoutCard(card, 100, 80, c.bodyH);
    EXPECT_EQ(l.gap, c.gap);
    EXPECT_EQ(l.viewRows, c.viewRows);
    EXPECT_EQ(l.boxH, c.boxH);
    EXPECT_EQ(l.cardY, c.cardY);
    // Top border, content, then the optional blank row. For a body of 12 that is 1 + 6 + 1 + 1 =
    // 9, with the bottom border on row 10.
    EXPECT_EQ(l.btnRow, c.cardY + c.viewRows + 1 + (c.gap ? 1 : 0));
    EXPECT_EQ(l.maxScroll, 100 - c.viewRows);
  }
  wLayout empty = layoutCard(card, 0, 80, 30);
  EXPECT_EQ(empty.viewRows, 1) << "an empty card still has a row";
  // "[ Enter ]" centred on the 72-wide card of an 80-wide window.
  wLayout l = layoutCard(card, 5, 80, 30);
  EXPECT_EQ(l.labels, (std::vector<std::string>{"[ Enter ]"}));
  // The card starts at column 4 and its border takes one. The 9-column label in the 70 columns
  // inside leaves 61, and half of that rounded down is 30, so the button covers 35 to 43; the end,
  // 44, is exclusive.
  EXPECT_EQ(l.spans.front(), (std::pair<int, int>{4 + 1 + 30, 4 + 1 + 30 + 9}));
  EXPECT_EQ(l.buttonAt(36, l.btnRow), 0);
  EXPECT_EQ(l.buttonAt(36, l.btnRow - 1), -1);
  // Column 34 is the one just left of the button; -1 stands for no button.
  EXPECT_EQ(l.buttonAt(34, l.btnRow), -1);
}

TEST(WelcomeCard, MarkersAndPaging) {
  cardRig r;
  welcome& card = r.open(80, 20);
  // Computed once for 80 by 20. buttonRow below reads btnRow from it, so that helper holds only
  // while the size stays the same.
  auto [content, l] = welcomeLayout(drawCtx(r.m()));
  ASSERT_GT(l.maxScroll, 2) << "the welcome text is longer than the card";
  auto buttonRow = [&] {
    // A body full of x makes whatever shows beside the card easy to recognise.
    lines body(20, tuikit::Line(std::string(80, 'x')));
    return stripEscapes(welcomeBody(drawCtx(r.m()), body, {})[static_cast<size_t>(l.btnRow)]);
  };
  EXPECT_THAT(buttonRow(), ::testing::Not(HasSubstr("↑ more")));
  EXPECT_THAT(buttonRow(), HasSubstr("↓ more"));
  EXPECT_THAT(welcomeHints(drawCtx(r.m())), ElementsAre("enter/esc close", "↑↓ scroll"));
  card.scroll = 2;
  EXPECT_THAT(buttonRow(), HasSubstr("↑ more"));
  EXPECT_THAT(buttonRow(), HasSubstr("↓ more"));
  EXPECT_THAT(buttonRow(), HasSubstr("xxxx│ ↑ more")) << "the body beside the card stays, dimmed";

  r.key("G");
  EXPECT_EQ(card.scroll, l.maxScroll);
  r.key("j");
  // Already at the end, so one more line down must not push the scroll past maxScroll.
  EXPECT_EQ(card.scroll, l.maxScroll);
  EXPECT_THAT(buttonRow(), ::testing::Not(HasSubstr("↓ more")));

  // pgdown moves half the rows shown: 3 rows -> 1 line, 10 rows -> 5 lines.
  for (auto [bodyH, step] : {std::pair{6, 1}, std::pair{16, 5}}) {
    // Reopened for each height, which also puts the scroll back to the top. A body of 6 has no
    // blank row, so 6 - 3 = 3 rows show; a body of 16 gives a box of 14 and 14 - 4 = 10 rows.
    welcome& c = r.open(80, bodyH);
    ASSERT_EQ(welcomeLayout(drawCtx(r.m())).second.viewRows, bodyH == 6 ? 3 : 10);
    r.key("pgdown");
    EXPECT_EQ(c.scroll, step);
  }

  // A narrow card leaves both markers out rather than let them touch the button.
  welcome& narrow = r.open(20, 20);
  // Scrolled with more content below, so both markers would be due. The box is 20 wide and the
  // button takes 9 of the 18 columns inside, which leaves 4 or 5 a side where "↑ more" needs 6.
  narrow.scroll = 2;
  auto row = stripEscapes(welcomeBody(drawCtx(r.m()), lines(20, tuikit::Line(std::string(20, 'x'))),
                                      {})[static_cast<size_t>(welcomeLayout(drawCtx(r.m())).second.btnRow)]);
  EXPECT_THAT(row, ::testing::Not(HasSubstr("more")));
  EXPECT_THAT(row, HasSubstr("[ Enter ]"));

  // Content that fits: no markers, no scroll hint.
  r.m().welcome.emplace().terms = true;  // no terms kept: an empty card
  // The terms face has its own wording: enter acknowledges, while esc puts it off.
  EXPECT_THAT(welcomeHints(drawCtx(r.m())), ElementsAre("enter I have read this", "esc later"));
}

TEST(WelcomeCard, TheBodyBehindIsWhatAFreshCardMakesOfIt) {
  // Each frame the band and the rail's breathing mark restyle the body; rows whose text changed, or
  // every row once the card moves, must come out as a card opened afresh draws them.
  auto bodyOf = [](std::string_view restyled, std::string_view retold) {
    // Every third row takes the changing colour, and rows 1 and 9 the changing text. Row 9 gets
    // both and row 1 the text alone, so a row with steady styling must be noticed too when its
    // words change.
    lines body;
    for (int y = 0; y < 20; ++y) {
      std::string text = fmt::format("row {:02} and the rest of its text, wide enough to pass the card", y);
      if (y == 1 || y == 9) text = std::string(retold) + text;
      body.push_back(tuikit::Line(fmt::format("{}{}\x1b[m \x1b[1m·\x1b[m", y % 3 == 0 ? restyled : "\x1b[2m", text)));
    }
    return body;
  };
  cardRig r;
  // Each step changes one thing from the one before: first the colour, then the text, then the
  // width, then the height. The last two move or resize the card, so nothing kept for the old
  // place may be reused.
  struct step {
    int w, bodyH;
    std::string_view restyled, retold;
  } steps[] = {{90, 20, "\x1b[31m", ""}, {90, 20, "\x1b[32m", ""}, {90, 20, "\x1b[33m", "new "},
               {70, 20, "\x1b[33m", "new "}, {70, 14, "\x1b[33m", "new "}};
  r.open(90, 20);
  // One context for every step: what the card keeps of the body stays from one to the next, as a
  // frame's does.
  const drawCtx dc(r.m());
  for (const auto& st : steps) {
    SCOPED_TRACE(fmt::format("{}x{} {}", st.w, st.bodyH, st.retold));
    r.m().w = st.w;
    r.m().geo.bodyH = st.bodyH;
    lines body = bodyOf(st.restyled, st.retold);
    // Only the last step is shorter than the 20 rows built; it cuts the body to 14.
    body.resize(static_cast<size_t>(st.bodyH));
    // A rig of its own for each step, so that the expected rows come from a card that has kept
    // nothing.
    cardRig fresh;
    fresh.open(st.w, st.bodyH);
    EXPECT_EQ(welcomeBody(dc, body, {}), welcomeBody(drawCtx(fresh.m()), body, {}));
  }
}

TEST(WelcomeCard, ContentSpacingAndWording) {
  // Mixes both kinds of line ending, doubled spaces, runs of blank lines and a line holding just a
  // space. Two paragraphs must come out.
  welcomeInfo in{.name = "Tea", .invites = 0, .privacy = "Line one\r\n  goes on.\r\n\r\n\r\nSecond   part.\n\n \n\n"};
  std::vector<welcomeBlock> b = welcomeBlocks(in);
  ASSERT_GE(b.size(), 3u);
  EXPECT_EQ(b[0], (welcomeBlock{wHeading, {}, "What this is"}));
  EXPECT_THAT(b[1].text, ::testing::StartsWith("Tea is a social network that lives in your terminal."));
  auto has = [&](const std::string& text) {
    return std::ranges::any_of(b, [&](const welcomeBlock& x) { return x.text.find(text) != std::string::npos; });
  };
  // Zero invites stands for a number not known, so the text stays vague; with 3 the number is
  // named.
  EXPECT_TRUE(has("a few invites"));
  EXPECT_TRUE(welcomeBlocks({.invites = 3})[3].text.find("3 invites") != std::string::npos);
  EXPECT_THAT(welcomeBlocks({})[1].text, ::testing::StartsWith("This board is a social"));
  auto privacy = std::ranges::find(b, welcomeBlock{wHeading, {}, "Privacy"});
  ASSERT_NE(privacy, b.end());
  // A single line break joins the lines with one space, and the indentation of the second goes.
  EXPECT_EQ(*(privacy + 1), (welcomeBlock{wPara, {}, "Line one goes on."}));
  EXPECT_EQ(*(privacy + 2), (welcomeBlock{wPara, {}, "Second part."}));
  // A heading comes straight after the two paragraphs, so the trailing blank lines did not make an
  // empty one.
  EXPECT_EQ((privacy + 3)->kind, wHeading);
  EXPECT_FALSE(has("The mouse works too")) << "only with the mouse on";
  EXPECT_FALSE(std::ranges::any_of(b, [](const welcomeBlock& x) { return x.key == "g o"; })) << "only with the radio";

  // As lines: a heading then its paragraph with no blank line; key rows without blank lines; a
  // paragraph after them with one.
  cardRig r;
  // A wide window gives the full 72-column box, and 68 is the inner width that belongs to it.
  welcome& card = r.open(200, 40);
  std::vector<std::string> shown = trimmedLines(welcomeContent(drawCtx(r.m()), card, 68));
  EXPECT_EQ(shown[0], "WHAT THIS IS");
  EXPECT_NE(shown[1], "");
  auto at = std::ranges::find(shown, "GETTING AROUND");
  ASSERT_NE(at, shown.end());
  // The blank line belongs before a heading, not after it: the key rows start on the very next
  // line.
  EXPECT_EQ(*(at - 1), "");
  EXPECT_THAT(*(at + 1), ::testing::StartsWith("↑ ↓"));
  EXPECT_THAT(*(at + 2), ::testing::StartsWith("enter  open the selected item"));
  auto last = std::ranges::find_if(shown, [](const auto& s) { return s.starts_with("g i"); });
  ASSERT_NE(last, shown.end());
  EXPECT_EQ(*(last + 1), "");
  EXPECT_EQ(*(last + 2), "n starts a thread, r replies.");
}

TEST(WelcomeCard, ALongBoardNameIsCut) {
  cardRig r;
  r.m().boardName = std::string(40, 'N');
  std::string name = welcomeName(r.m());
  // Counted in columns, not bytes: 31 letters and the ellipsis make 32, though the string is 34
  // bytes long.
  EXPECT_EQ(widthOf(name), 32);
  EXPECT_TRUE(name.ends_with("…"));
  welcome& card = r.open(80, 20);
  EXPECT_EQ(welcomeTitle(name, card), "Welcome to " + name);
  lines body = welcomeBody(drawCtx(r.m()), lines(20, blankLine(80)), {});
  // cardY is the row of the top border, where the cut name must still leave room for the line to
  // go on.
  EXPECT_THAT(stripEscapes(body[static_cast<size_t>(welcomeLayout(drawCtx(r.m())).second.cardY)]),
              HasSubstr("╭─ Welcome to " + name + " ─"));
}

TEST(WelcomeCard, CountsTheInvitesLeftOnceTheyLoaded) {
  cardRig r;
  EXPECT_EQ(currentWelcomeInfo(r.m()).invites, 0);
  // The number alone is not enough. Until loaded is set the card goes on with 0, which reads as "a
  // few invites".
  r.m().inv.emplace().left = 3;
  EXPECT_EQ(currentWelcomeInfo(r.m()).invites, 0) << "not loaded yet";
  r.m().inv->loaded = true;
  EXPECT_EQ(currentWelcomeInfo(r.m()).invites, 3);
}

// A member who joined, with the welcome card allowed.
struct joinedRig : setupRig {
  // The base rig turns the welcome off. It has to be allowed again before submitNow, since the
  // finished job is what opens the card.
  joinedRig() {
    join("newcomer", board->AddInvite("WELC-0001"));
    form()->base = board->URL();
    m().d.NoWelcome = false;
    submitNow();
  }
  // The mark lies in the cache folder, so the path can be asked for only after the join has opened
  // a cache.
  fs::path mark() const { return fs::path(model->d.Layer->Cache->Dir()) / "welcome-seen.json"; }
};

TEST(WelcomeCard, OpensOnceAfterTheFirstStartAndAfterTheSplash) {
  joinedRig r;
  ASSERT_TRUE(r.m().welcome) << "a new member is welcomed";
  EXPECT_EQ(r.m().welcome->screenName(), "WELCOME");
  // Written when the card opens, not when it closes.
  EXPECT_TRUE(fs::exists(r.mark()));
  EXPECT_TRUE(r.m().d.Layer->Cache->WelcomeSeen());
  EXPECT_THAT(r.run->text(), HasSubstr("[ Enter ]"));
  r.run->send(term::PasteMsg{"pasted"});
  EXPECT_TRUE(r.m().welcome) << "a paste is dropped";
  r.run->send(press("q"));
  EXPECT_FALSE(r.m().agentOfferPending);
  // A new member is offered an agent next; q says not now.
  ASSERT_TRUE(r.m().welcome);
  EXPECT_EQ(r.m().welcome->screenName(), "AGENT OFFER");
  r.run->send(press("q"));
  EXPECT_FALSE(r.m().welcome);

  // The next start: the mark says seen, nothing opens, nothing is written.
  auto written = fs::last_write_time(r.mark());
  maybeWelcome(r.m());
  EXPECT_FALSE(r.m().welcome);
  EXPECT_EQ(fs::last_write_time(r.mark()), written);

  // With the splash up the card waits for the key that ends it, and that key is not the card's.
  fs::remove(r.mark());
  r.m().splash.emplace();
  maybeWelcome(r.m());
  EXPECT_FALSE(r.m().welcome);
  EXPECT_TRUE(r.m().welcomeWait);
  r.run->send(press("q"));
  EXPECT_FALSE(r.m().splash);
  EXPECT_TRUE(r.m().welcome) << "q ended the splash and did not close the card";
}

// Versions are compared as exact text, with no order between them, so "V2" against "v2" counts as
// changed. A blank version is treated like none, and an unknown account record keeps the face shut
// instead of counting as not yet read.
TEST(ChangedTerms, TheFaceOpensOncePerRunWhenTheVersionsDiffer) {
  struct termsCase {
    const char* what;
    std::optional<std::string> board;
    std::optional<std::string> acked;  // nullopt: the account record is not known
    bool face;
  } cases[] = {
      {"newer terms", "2", "1", true},   {"equal", "2", "2", false},        {"account unknown", "2", std::nullopt, false},
      {"blank version", " ", "1", false}, {"case only", "V2", "v2", true}, {"no terms", std::nullopt, "1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cardRig r;
    // Each side is told to the model only if the row has it, so a nullopt is a piece that never
    // arrived.
    if (c.board) noteBoardTerms(r.m(), client::BoardTerms{.Version = *c.board});
    if (c.acked) noteTermsAck(r.m(), *c.acked);
    termsWatch(r.m());
    // The rig still has NoWelcome set here, and the first row expects the face all the same: that
    // switch does not cover changed terms.
    EXPECT_EQ(r.m().welcome && r.m().welcome->terms, c.face);
  }

  cardRig r;
  noteBoardTerms(r.m(), client::BoardTerms{.Version = "2"});
  noteTermsAck(r.m(), "1");
  r.m().agentOfferPending = true;
  r.m().d.NoWelcome = false;
  termsWatch(r.m());
  // The pending offer only delays the face. The same versions open it as soon as the flag is
  // cleared, so the held-back call must not use up the one showing.
  EXPECT_FALSE(r.m().welcome) << "the agent offer goes first";
  r.m().agentOfferPending = false;
  termsWatch(r.m());
  ASSERT_TRUE(r.m().welcome && r.m().welcome->terms);
  r.run->send(press("esc"));
  EXPECT_FALSE(r.m().welcome);
  // Hearing the same version from the board again must not bring back a face already closed in
  // this run.
  noteBoardTerms(r.m(), client::BoardTerms{.Version = "2"});
  termsWatch(r.m());
  EXPECT_FALSE(r.m().welcome) << "once per run";
}

TEST(ChangedTerms, TheFaceText) {
  cardRig r;
  r.m().boardName = "Tea";
  noteBoardTerms(r.m(), client::BoardTerms{.Version = "2",
                                           .Summary = "First change.\n\n\n\nSecond change.",
                                           .Effective = "1 May",
                                           .URL = "javascript:alert(1)",
                                           .AnnouncementURL = "https://tea.example/news"});
  // The list is exact, so the javascript URL must give no row at all, while the https announcement
  // becomes one. The run of blank lines in the summary separates two paragraphs and adds no empty
  // one.
  std::vector<welcomeBlock> b = termsBlocks(r.m());
  EXPECT_THAT(b, ElementsAre(welcomeBlock{wPara, {}, "The terms of Tea have changed. What changed:"},
                             welcomeBlock{wPara, {}, "First change."}, welcomeBlock{wPara, {}, "Second change."},
                             welcomeBlock{wPara, {}, "They take effect on 1 May. Using Tea from then on means you accept them."},
                             welcomeBlock{wKeyRow, "announcement", "https://tea.example/news"},
                             welcomeBlock{wPara, {},
                                          "Press enter to say you have read this; it is not shown again. esc shows it "
                                          "again next time."}));
}

// The card's kept lines follow every block they are made of: a new handle suffix of the agent
// offer, or new terms text with the face open, shows at the next frame.
TEST(WelcomeCard, KeptLinesFollowTheOffersSuffixAndTheTermsText) {
  cardRig r;
  // Each change comes with a message, as the board's answers bring them.
  auto shown = [&] {
    // The size is the same each time, so a resize cannot be what renews the lines; the changed
    // text has to.
    r.run->send(term::WindowSizeMsg{100, 30});
    return tuikit::Words(std::vector<std::string>{r.run->text()});
  };
  r.m().agentInfo.emplace(agentRules{.handleSuffix = "_bot", .known = true});
  r.m().welcome.emplace().offer = true;
  EXPECT_THAT(shown(), HasSubstr("ending in _bot,"));
  // Changed in place with the card still open, so keeping the lines for as long as the card lives
  // would show the old suffix.
  r.m().agentInfo->handleSuffix = "_ai";
  EXPECT_THAT(shown(), HasSubstr("ending in _ai,"));

  noteBoardTerms(r.m(), client::BoardTerms{.Version = "2", .Summary = "First change."});
  r.m().welcome.emplace().terms = true;
  EXPECT_THAT(shown(), HasSubstr("First change."));
  noteBoardTerms(r.m(), client::BoardTerms{.Version = "2", .Summary = "Another change."});
  const std::string after = shown();
  EXPECT_THAT(after, HasSubstr("Another change."));
  // The new text must replace the old, not just join it.
  EXPECT_THAT(after, ::testing::Not(HasSubstr("First change.")));
}

TEST(ChangedTerms, EnterAcknowledgesAtTheBoardAndAFailureSaysSo) {
  joinedRig r;
  r.run->send(press("q"));  // the welcome face
  r.run->send(press("q"));  // the agent offer that follows it
  // The join has filled the board's log; clearing it lets the later count cover the
  // acknowledgement alone.
  r.board->ClearLog();
  noteBoardTerms(r.m(), client::BoardTerms{.Version = "2"});
  noteTermsAck(r.m(), "1");
  termsWatch(r.m());
  ASSERT_TRUE(r.m().welcome && r.m().welcome->terms);
  EXPECT_THAT(r.run->text(), HasSubstr("Terms updated"));
  // Goes through the card and sends the board's version, not the one acknowledged before. acked
  // moves to "2" once the board has accepted it.
  r.run->send(press(" "));  // space acknowledges here
  EXPECT_FALSE(r.m().welcome);
  ASSERT_EQ(r.board->Count("POST", "/v1/me/terms"), 1u);
  EXPECT_EQ(r.board->Log().back().body, R"({"version":"2"})");
  EXPECT_EQ(r.m().terms->acked, "2");

  r.board->AddFault(testboard::Fault::Refuse(500, "internal", "down").On("POST", "/v1/me/terms"));
  // Called directly, without a card, with a version the board will refuse to record. acked must
  // stay at "2", which is what lets the terms be shown again.
  r.run->run(termsAcknowledge(r.m(), "3"));
  EXPECT_THAT(r.m().status.text, ::testing::StartsWith("Could not record that you have read the terms ("));
  EXPECT_THAT(r.m().status.text, ::testing::EndsWith("); they will be shown again next time."));
  EXPECT_EQ(r.m().terms->acked, "2");
}

TEST(PrivacyOverlay, ParagraphsAndPaging) {
  cardRig r;
  r.m().privacyNotice = "One.\n\nTwo.\n\nThree.";
  privacyOverlay p;
  std::vector<std::string> all = trimmedLines(p.all(r.m(), 100));
  // The fixed sentence about direct messages comes before the board's text and the note on whose
  // text it is comes after, so neither can be mistaken for part of the notice.
  EXPECT_THAT(all, ElementsAre("Privacy", "",
                               "Direct messages can be read by the server, so keep anything sensitive "
                               "out of them.",
                               "", "One.", "", "Two.", "", "Three.", "",
                               "This is the board's own text. It is not part of this program."));
  EXPECT_THAT(p.all(r.m(), 100).back().bytes(), HasSubstr(sgrOpen(modelTheme(r.m()).Dim)));
  // Drawing stores the layout in last, which paging depends on. The copy made for the overlay
  // takes it along.
  p.view(drawCtx(r.m()), 80, 40);
  r.m().overlay = std::make_shared<privacyOverlay>(p);
  auto& shown = dynamic_cast<privacyOverlay&>(*r.m().overlay);
  shown.update(r.m(), press("G"));
  EXPECT_EQ(shown.last->scroll, 0) << "content that fits does not move";
  for (auto [h, step] : {std::pair{4, 2}, std::pair{1, 1}}) {
    // Back to the top and drawn again, so that the next page is measured by the new height. A page
    // is half the height: 4 gives 2, and 1 would give 0 but still moves one line.
    shown.last.edit().scroll = 0;
    shown.view(drawCtx(r.m()), 80, h);
    term::KeyPressMsg pg;
    pg.code = term::KeyPgDown;
    shown.update(r.m(), pg);
    EXPECT_EQ(shown.last->scroll, step) << "height " << h;
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing

namespace nuvrel::tui::testing {
namespace {

// Clicks reach only the card's button; the hover lights it and nothing under the card.
TEST(WelcomeCard, TheButtonAnswersClicksAndHover) {
  joinedRig r;
  r.m().d.Config.UI.Mouse = true;
  ASSERT_TRUE(r.m().welcome);
  // Clicks are resolved against a drawn frame, so one has to exist before the first click.
  r.run->text();  // lays the frame out
  wLayout l = welcomeLayout(drawCtx(r.m())).second;
  // The layout counts rows from the top of the body and the mouse from the top of the screen;
  // bodyTop is the difference.
  const int y = bodyTop(r.m()) + l.btnRow;
  auto click = [&](int x, int row) { r.run->send(term::MouseClickMsg{{x, row, term::MouseButton::Left, 0}}); };
  // One column left of the button, then one row above it: the nearest misses on two sides.
  click(l.spans[0].first - 1, y);
  click(l.spans[0].first, y - 1);
  EXPECT_TRUE(r.m().welcome) << "beside the button nothing happens";
  // The result mixes neither origin: y0 is the row within the body although the call takes a
  // screen row, and x1 is exclusive like the span it comes from.
  EXPECT_EQ(hoverWelcome(r.m(), l.spans[0].first + 2, y),
            (hoverT{.kind = hoverKind::button, .i = 0, .y0 = l.btnRow, .x0 = l.spans[0].first, .x1 = l.spans[0].second}));
  EXPECT_EQ(hoverWelcome(r.m(), 1, bodyTop(r.m())), hoverT{}) << "nothing under the card lights up";
  // The end of a span is exclusive, so this is the last column that still hits.
  click(l.spans[0].second - 1, y);
  ASSERT_TRUE(r.m().welcome);
  EXPECT_TRUE(r.m().welcome->offer) << "the agent offer follows the welcome face";
  r.run->text();
  // The offer has two buttons in other places, so the welcome face's layout no longer fits.
  l = welcomeLayout(drawCtx(r.m())).second;
  click(l.spans[1].first, bodyTop(r.m()) + l.btnRow);  // "[ Not now ]"
  EXPECT_FALSE(r.m().welcome);
  EXPECT_EQ(r.m().status.text, "You can add an agent any time: press : and run agents, or g a.");

  // The changed-terms button acknowledges them.
  noteBoardTerms(r.m(), client::BoardTerms{.Version = "2"});
  noteTermsAck(r.m(), "1");
  termsWatch(r.m());
  ASSERT_TRUE(r.m().welcome && r.m().welcome->terms);
  r.run->text();
  l = welcomeLayout(drawCtx(r.m())).second;
  EXPECT_EQ(l.labels, (std::vector<std::string>{"[ I have read this ]"}));
  // A click does the same as enter on this face: it closes the card and sends one acknowledgement.
  click(l.spans[0].first, bodyTop(r.m()) + l.btnRow);
  EXPECT_FALSE(r.m().welcome);
  EXPECT_EQ(r.board->Count("POST", "/v1/me/terms"), 1u);
}

TEST(WelcomeCard, AClickOnAnyRowOfAWrappedNoticeClearsIt) {
  joinedRig r;
  r.m().d.Config.UI.Mouse = true;
  ASSERT_TRUE(r.m().welcome);
  r.run->send(term::WindowSizeMsg{60, 24});
  // 100 letters and the ending cannot fit in 60 columns, so the footer needs at least two rows.
  notice(r.m(), std::string(100, 'x') + " and the end.");
  r.run->text();
  ASSERT_GE(footerRows(r.m()), 2) << r.run->text();
  // The top row of the footer, where the wrapped notice begins. A hit test that knew just the last
  // row would miss it, and the card must stay open since the click was not meant for it.
  r.run->send(term::MouseClickMsg{{3, r.m().h - footerRows(r.m()), term::MouseButton::Left, 0}});
  EXPECT_EQ(r.m().status.kind, statusNone) << "the notice's upper row is the footer's too";
  EXPECT_TRUE(r.m().welcome);
}

TEST(MouseSwitch, TurningItOnNamesTheTerminalsSelectKey) {
  struct modifierCase {
    const char* program;
    const char* key;
  } cases[] = {{"iTerm.app", "Option"}, {"Apple_Terminal", "Fn"}, {"", "Shift (Option in iTerm2, Fn in Terminal.app)"},
               {"iterm.app", "Shift (Option in iTerm2, Fn in Terminal.app)"}};
  // Program names match exactly, including case: "iterm.app" gets the general wording, the same as
  // no name at all.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    setupRig r;
    r.m().d.TermProgram = c.program;
    // Off first, so that setMouse has a change to announce. The notice and the help must then name
    // the same key.
    r.m().d.Config.UI.Mouse = false;
    setMouse(r.m(), true);
    EXPECT_EQ(r.m().status.text, std::string("Mouse on for this session. Hold ") + c.key + " to select text.");
    EXPECT_THAT(mouseHelp(r.m()), HasSubstr(std::string("hold ") + c.key + " while you drag"));
  }
  setupRig r;
  r.m().d.Config.UI.Mouse = false;
  // With the mouse off there is no select key to explain, so the help says how to turn it on.
  EXPECT_EQ(mouseHelp(r.m()), "The mouse is off. M, or the palette's mouse on, turns it on for this session.");
}

}  // namespace
}  // namespace nuvrel::tui::testing
