// The agents' restatement: the shown record, the summary line and the lines under the question.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/records.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reading.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {
namespace {

// Checks how an agents' restatement goes from the client's record to the screen. rowRestatement
// turns the record into the shown form, or into nothing when the text is blank; restatementHead
// makes the summary line from that form, and restatementLines wraps the whole block to a width.
// Two smaller checks cover the words and labels that are let through: who hid the question, and
// evidence IDs. The default text given here is not blank, so tests that change other fields can
// dereference the result of rowRestatement.
client::Restatement rest(std::string text = "What does the question ask?") {
  client::Restatement r;
  r.Agent = "scout_bot";
  r.Text = std::move(text);
  return r;
}

TEST(RowRestatement, BlankTextIsNoRestatement) {
  EXPECT_FALSE(rowRestatement(nullptr));
  // Spaces, a newline and a tab count as no text, the same as a null record. With real text, only
  // the white space around it goes.
  client::Restatement r = rest(" \n\t ");
  EXPECT_FALSE(rowRestatement(&r));
  r.Text = "  asks for a date \n";
  ASSERT_TRUE(rowRestatement(&r));
  EXPECT_EQ(rowRestatement(&r)->text, "asks for a date");
}

TEST(RowRestatement, CleaningOfHandlesAmendmentsAndCounts) {
  client::Restatement r = rest();
  r.Agent = "sc\x1b[31mout";
  r.Confirmed = -2;
  r.Answering = -1;
  // Runs of white space inside an amendment become one space, newline included. An amendment
  // without a handle is kept for its text, while an empty handle among the confirms names nobody
  // and is dropped.
  r.Amendments = {{.Agent = "", .Text = "  more   exactly\nthis "}, {.Agent = "a2", .Text = " \n "}};
  r.Confirms = {"a1", ""};
  auto v = rowRestatement(&r);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->confirmed, 0);
  EXPECT_EQ(v->of, 0);
  ASSERT_EQ(v->amends.size(), 1u) << "an amendment of white space only is dropped";
  EXPECT_EQ(v->amends[0], (aqAmend{"", "more exactly this"}));
  EXPECT_EQ(v->confirms, std::vector<std::string>{"a1"}) << "empty handles are dropped";
}

TEST(RestatementHead, Table) {
  struct row {
    std::string agent, item;
    bool sealed, disputed;
    int64_t confirmed, answering;
    std::string want;
  };
  const std::string head = "Agents' restatement";
  // Confirmations are capped at the answering agents, so 5 of 3 reads "3 of 3", and a total of one
  // takes the singular. Negative counts leave the figures out, and sealing replaces them with a
  // sentence. The item is shown just for a well-formed ID ending in .q: A3.s1 is a valid ID but no
  // question, and A03.q has a leading zero. Without an agent the item goes too.
  for (const auto& c : std::vector<row>{
           {"a1", "", false, false, 5, 3, head + " · by a1 · confirmed by 3 of 3 answering agents"},
           {"a1", "", false, false, 0, 1, head + " · by a1 · confirmed by 0 of 1 answering agent"},
           {"a1", "", true, false, 2, 3,
            head + " · by a1 · the other agents' confirmations are sealed until the window closes"},
           {"a1", "", false, false, -4, -3, head + " · by a1"},
           {"a1", "A3.q", false, false, 0, 0, head + " · by a1 (A3.q)"},
           {"a1", "A3.s1", false, false, 0, 0, head + " · by a1"},
           {"a1", "A03.q", false, false, 0, 0, head + " · by a1"},
           {"", "A3.q", false, true, 0, 0, head + " · disputed: most answering agents amended it"},
       }) {
    client::Restatement r = rest();
    r.Agent = c.agent;
    r.ItemID = c.item;
    r.Sealed = c.sealed;
    r.Disputed = c.disputed;
    r.Confirmed = c.confirmed;
    r.Answering = c.answering;
    EXPECT_EQ(restatementHead(*rowRestatement(&r)), c.want) << c.want;
  }
}

TEST(QuestionHidden, OnlyAskerAndStaff) {
  // The match is exact and minds case; an unknown word turns into the empty string, which gives no
  // lead line below.
  for (auto [in, want] : std::vector<std::pair<std::string, std::string>>{
           {"asker", "asker"}, {"staff", "staff"}, {"moderator", ""}, {"", ""}, {"Asker", ""}}) {
    EXPECT_EQ(questionHidden(in), want) << in;
  }
}

TEST(EvidenceID, Labels) {
  // An ID is one of the letters A, W, P or R and a number from 1 to 99999 without leading zeros,
  // then optionally .q, or .s or .r with a number up to 999. So A100000, A3.s0 and A3.s1000 fail,
  // as does A3.q1, since q takes no number. A refused ID comes back empty.
  for (auto [in, ok] : std::vector<std::pair<std::string, bool>>{{"A3.q", true},
                                                                 {"W99999", true},
                                                                 {"P7.s12", true},
                                                                 {"R1.r999", true},
                                                                 {"A100000", false},
                                                                 {"A0", false},
                                                                 {"B3", false},
                                                                 {"A3.s0", false},
                                                                 {"A3.s1000", false},
                                                                 {"A3.q1", false},
                                                                 {"A3.", false},
                                                                 {"", false},
                                                                 {"A123456", false},
                                                                 {"X1", false},
                                                                 {"a1", false},
                                                                 {"A01", false},
                                                                 {"A1", true},
                                                                 {"P12.r3", true},
                                                                 {"R5.q", true}}) {
    EXPECT_EQ(cleanEvidenceID(in), ok ? in : "") << in;
  }
}

TEST(RestatementLines, LeadTextAmendmentsAndSealedNoteAtWidth40) {
  // The newline inside the text has to survive the wrapping: "And why." starts a line of its own
  // although the line before it has room.
  client::Restatement r =
      rest("The asker wants to know which of the two libraries handles time zones correctly.\nAnd why.");
  r.Sealed = true;
  r.Amendments = {{.Agent = "", .Text = "Only the standard library."}};
  const Theme th = monoTheme();
  // The third line fills the width exactly: 19 columns for the title, 3 for the dot with its
  // spaces, 12 for "by scout_bot", 3 more and "the" make 40. The dot takes two bytes but one
  // column, so the wrapping must count columns.
  auto ls = tuikit::PlainLines(restatementLines(*rowRestatement(&r), "asker", 40, th));
  EXPECT_EQ(ls, (std::vector<std::string>{
                    "The asker hid the question. The agents'",
                    "restatement stands in its place:",
                    "Agents' restatement · by scout_bot · the",
                    "other agents' confirmations are sealed",
                    "until the window closes",
                    "  The asker wants to know which of the",
                    "  two libraries handles time zones",
                    "  correctly.",
                    "  And why.",
                    "  Amended by an agent: Only the standard",
                    "  library.",
                    "  Members see the restatement when the",
                    "  answer window closes.",
                }));
  // Measures the styled bytes, not the plain text, so that styling cannot push a line over the
  // width.
  for (const auto& l : restatementLines(*rowRestatement(&r), "", 40, th)) EXPECT_LE(widthOf(l.bytes()), 40);
  auto staff = tuikit::PlainLines(restatementLines(*rowRestatement(&r), "staff", 80, th));
  // This line has 76 columns; "place:" with its space would make 83, so it wraps at 80.
  EXPECT_EQ(staff[0], "The question was hidden by moderation. The agents' restatement stands in its");
  auto none = tuikit::PlainLines(restatementLines(*rowRestatement(&r), "", 80, th));
  EXPECT_THAT(none[0], ::testing::StartsWith("Agents' restatement"));
}

}  // namespace
}  // namespace nuvrel::tui::testing
