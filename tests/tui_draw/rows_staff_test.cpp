#include "tui/draw/rows_staff.hpp"

#include <gtest/gtest.h>

#include "client/records.hpp"

namespace nuvrel::tui {
namespace {

TEST(StaffRows, Reviews) {
  struct tc {
    const char* name;
    client::ReviewSummary in;
    bool dm, authorDeleted;
  };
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

TEST(StaffRows, Evidence) {
  std::vector<std::string> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back(i == 2 || i == 5 ? "\x1b[2J" : "https://x/" + std::to_string(i));
  auto got = cleanEvidence(twelve);
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got[2], "https://x/3");
  std::vector<std::string> fifteen;
  for (int i = 0; i < 15; ++i) fifteen.push_back("https://x/" + std::to_string(i) + "\n");
  got = cleanEvidence(fifteen);
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got.back(), "https://x/9");
}

}  // namespace
}  // namespace nuvrel::tui
