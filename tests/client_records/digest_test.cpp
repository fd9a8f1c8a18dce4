// The record digest: walked through the field table, so every field, nested records and lists
// included, changes it.
#include "client/digest.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "client/records.hpp"

namespace nuvrel::client {
namespace {

TEST(Digest, EveryFieldOfAPostChangesIt) {
  // ParentPost starts out set so that clearing it is a real change.
  Post base{.ID = 4, .ParentPost = 2, .Author = "ana", .Body = "hello"};
  // An empty HiddenRule and a default EditedAt are changes too: a set value must not digest like
  // an unset one.
  const std::vector<std::function<void(Post&)>> changes = {
      [](Post& p) { p.ID = 5; },
      [](Post& p) { p.ParentPost.reset(); },
      [](Post& p) { p.CreatedAt = Time(std::chrono::milliseconds(1)); },
      [](Post& p) { p.HiddenRule = ""; },
      [](Post& p) { p.HiddenRuleID = 3; },
      [](Post& p) { p.Expandable = false; },
      [](Post& p) { p.Muted = "user"; },
      [](Post& p) { p.Author = "anb"; },
      [](Post& p) { p.AuthorClass = "bot"; },
      [](Post& p) { p.IsBot = true; },
      [](Post& p) { p.Body = "hellp"; },
      [](Post& p) { p.EditedAt = Time{}; },
      [](Post& p) { p.Deleted = true; },
      [](Post& p) { p.OnBehalfOf = OnBehalf{.Handle = "x"}; },
      [](Post& p) { p.Sponsored = true; },
      [](Post& p) { p.Sponsor = SponsorRef{.Slug = "s"}; },
      [](Post& p) { p.Connected = true; },
  };
  // Ties the list to the field table, so a field added to the table stops the test until a change
  // for it is added here.
  ASSERT_EQ(changes.size(), json::Fields<Post>.size) << "one change per field of the table";
  // The set starts with the base digest and keeps each new one, so a change must differ from the
  // base and from all earlier changes.
  std::set<uint64_t> seen{json::Digest(base)};
  for (size_t i = 0; i < changes.size(); ++i) {
    Post p = base;
    changes[i](p);
    EXPECT_TRUE(seen.insert(json::Digest(p)).second) << "change " << i;
  }
  Post same = base;
  EXPECT_EQ(json::Digest(same), json::Digest(base));

  // Nested records and lists count by their content.
  Post a = base, b = base;
  // Only Name differs, so a digest that stopped at the slug would give the same result for both.
  a.Sponsor = SponsorRef{.Slug = "s", .Name = "n"};
  b.Sponsor = SponsorRef{.Slug = "s", .Name = "m"};
  EXPECT_NE(json::Digest(a), json::Digest(b));
  Thread one, two;
  one.Posts = {base, a};
  two.Posts = {base, b};
  EXPECT_NE(json::Digest(one), json::Digest(two));
  // The shorter list is a prefix of the other, so the missing element alone has to show.
  two.Posts = {base};
  EXPECT_NE(json::Digest(one), json::Digest(two));
}

}  // namespace
}  // namespace nuvrel::client
