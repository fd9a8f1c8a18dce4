/*
 * Checks the rows of the staff console: reviews, their evidence links, an opened review with its
 * post and context, and appeals. The tests fill only the fields a case needs, which also shows
 * what the builders do with the optional parts left unset. Actions inside these rows are turned
 * into sentences by modLogWords, as in the moderation log.
 */
#include "tui/draw/rows_staff.hpp"

#include <gtest/gtest.h>

#include "tui_draw/lines.hpp"

#include "client/records.hpp"

namespace nuvrel::tui {
namespace {

TEST_F(StaffRows, Reviews) {
  struct tc {
    const char* name;
    client::ReviewSummary in;
    bool dm, authorDeleted;
  };
  // Either the kind or a message ID is enough to make a row a DM. Deletion by the author is
  // reported for posts only, so the same flag on a DM is ignored.
  const std::vector<tc> cases = {
      {"dm kind without id", {.Kind = "dm_message"}, true, false},
      {"dm id whatever the kind", {.Kind = "post", .DMMessageID = 5}, true, false},
      {"deleted by author on a dm", {.Kind = "dm_message", .PostDeletedByAuthor = true}, true, false},
      {"deleted by author on a post", {.Kind = "post", .PostID = 3, .PostDeletedByAuthor = true}, false, true},
  };
  for (const auto& c : cases) {
    reviewRow r = rowReview(c.in);
    EXPECT_EQ(r.DM, c.dm) << c.name;
    EXPECT_EQ(r.AuthorDeleted, c.authorDeleted) << c.name;
  }
}

TEST_F(StaffRows, Evidence) {
  std::vector<std::string> twelve;
  // Entries 2 and 5 clean to nothing and must go before the limit of ten is applied. The other ten
  // then all remain, with entry 3 moved up to index 2; cutting to ten first would leave eight.
  for (int i = 0; i < 12; ++i) twelve.push_back(i == 2 || i == 5 ? "\x1b[2J" : "https://x/" + std::to_string(i));
  auto got = cleanEvidence(twelve);
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got[2], "https://x/3");
  std::vector<std::string> fifteen;
  // The line break at the end of each link has to be cleaned away, and ten of the fifteen are kept
  // in order, so the last is number 9.
  for (int i = 0; i < 15; ++i) fifteen.push_back("https://x/" + std::to_string(i) + "\n");
  got = cleanEvidence(fifteen);
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got.back(), "https://x/9");
}

}  // namespace
}  // namespace nuvrel::tui

namespace nuvrel::tui {
namespace {

TEST_F(StaffRows, OpenedReview) {
  struct tc {
    bool hidden;
    std::string rule, want;
  };
  // The "rule-" prefix is taken off the key, giving "3", while a key without it, such as "spam",
  // is shown whole.
  for (const auto& c : std::vector<tc>{{true, "rule-3", "3"}, {true, "spam", "spam"}, {false, "", ""}}) {
    client::ReviewDetail d;
    d.Post = client::ReviewPost{.ID = 1, .Hidden = c.hidden, .HiddenRule = c.rule};
    d.Post->Revisions = {{.EditSeq = 1, .Body = "old", .Reported = true}};
    reviewView v = rowReviewDetail(d);
    ASSERT_TRUE(v.Post);
    EXPECT_EQ(v.Post->HiddenBy, c.want) << c.rule;
    ASSERT_EQ(v.Post->Revs.size(), 1u);
    EXPECT_TRUE(v.Post->Revs[0].Reported);
    // This review has no context, so every place field stays empty or zero and nothing is carried
    // over from the post.
    EXPECT_TRUE(v.District.empty() && v.ThreadKey.empty() && v.ThreadID == 0 && v.PostIDs.empty());
    EXPECT_FALSE(v.DM);
  }
  client::ReviewDetail d;
  d.Context = client::ReviewContext{.District = "tea", .ThreadID = 8, .PostIDs = {1, 2}};
  reviewView v = rowReviewDetail(d);
  EXPECT_EQ(v.ThreadKey, "tea");
  EXPECT_EQ(v.PostIDs, (std::vector<int64_t>{1, 2}));
}

TEST_F(StaffRows, AfterReviewsAndAppeals) {
  client::AfterReview a{.ID = 2, .Action = {.Action = "hide", .TargetPost = 9}};
  auto rows = rowAfterReviews({a});
  ASSERT_EQ(rows.size(), 1u);
  // The action names post 9, but the record holds no post of its own, so Post stays unset while
  // the sentence can still say "post #9".
  EXPECT_FALSE(rows[0].Post);
  EXPECT_EQ(modLogWords(rows[0].Action), "hid post #9");
  client::SysopAppeal s;
  s.Appellant = "ann";
  // The private note of the action is what appears as the row's AgentNote, and it is cleaned on
  // the way.
  s.Action.PrivateNote = "seen\x1b[2J twice";
  auto appeals = rowSysopAppeals({s});
  ASSERT_EQ(appeals.size(), 1u);
  EXPECT_EQ(appeals[0].AgentNote.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace nuvrel::tui
