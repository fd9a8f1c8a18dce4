/*
 * Checks how rule sets and notices become rows, above all where the record holds a blank, an
 * unknown word or a field that does not belong to its kind. Both tests build client records by
 * hand, pass them through rowRules or rowNotices and compare the finished fields, so no case
 * depends on another.
 */
#include "tui/draw/rows_moderation.hpp"

#include <gtest/gtest.h>

#include "tui_draw/lines.hpp"

#include "client/banstatus.hpp"
#include "client/records.hpp"

namespace nuvrel::tui {
namespace {

TEST_F(ModerationRows, Rules) {
  // A title of only white space falls back to the word Rule and the ID, here "Rule 4", while a tab
  // inside a title becomes one space.
  client::RuleSet rs{.Status = "", .Rules = {{.ID = 4, .Title = " \n"}, {.ID = 5, .Title = "Be\tkind"}}};
  ruleList got = rowRules(rs);
  ASSERT_EQ(got.items.size(), 2u);
  EXPECT_EQ(got.items[0].Title, "Rule 4");
  EXPECT_EQ(got.items[1].Title, "Be kind");
  // Only the exact lower-case word "approved" ends the draft state, so an empty status and
  // "Approved" both still count as draft.
  EXPECT_TRUE(got.draft);
  rs.Status = "Approved";
  EXPECT_TRUE(rowRules(rs).draft);
  rs.Status = "approved";
  EXPECT_FALSE(rowRules(rs).draft);
}

TEST_F(ModerationRows, Notices) {
  struct tc {
    const char* name;
    client::Notice in;
    std::string kind, appeal, actor;
    bool feedback;
  };
  // An appeal without a decision is pending, "restored" is kept, and another word such as "partly"
  // becomes "decided". Actor and feedback are dropped unless the kind calls for them.
  const std::vector<tc> cases = {
      {"unknown kind cleaned", {.Kind = "odd\x1b[1m"}, "odd", "", "", false},
      {"appeal other word", {.Kind = "hide", .Appeal = client::AppealStatus{.Decision = "partly"}}, "hide", "decided", "", false},
      {"appeal pending", {.Kind = "hide", .Appeal = client::AppealStatus{}}, "hide", "pending", "", false},
      {"appeal restored", {.Kind = "hide", .Appeal = client::AppealStatus{.Decision = "restored"}}, "hide", "restored", "", false},
      {"actor only for follow", {.Kind = "hide", .Actor = "ann"}, "hide", "", "", false},
      {"follow actor", {.Kind = "follow", .Actor = "ann"}, "follow", "", "ann", false},
      {"feedback only for its kind", {.Kind = "hide", .FeedbackStatus = client::FeedbackTag{}}, "hide", "", "", false},
      {"feedback status", {.Kind = "feedback_status", .FeedbackStatus = client::FeedbackTag{}}, "feedback_status", "", "", true},
  };
  for (const auto& c : cases) {
    auto rows = rowNotices({c.in});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Kind, c.kind) << c.name;
    EXPECT_EQ(rows[0].Appeal, c.appeal) << c.name;
    EXPECT_EQ(rows[0].Actor, c.actor) << c.name;
    EXPECT_EQ(rows[0].Feedback.has_value(), c.feedback) << c.name;
  }
}

}  // namespace
}  // namespace nuvrel::tui
