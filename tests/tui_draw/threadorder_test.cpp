/*
 * Feeds ThreadOrder small post lists and compares the order and depth it gives each post. The
 * helper turns its two parallel vectors into id and depth pairs, so a table of cases can state
 * both at once.
 */
#include "tui/draw/threadorder.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace nuvrel::tui {
namespace {

struct item {
  int64_t id;
  std::optional<int64_t> parent;
};

struct placed {
  int64_t id;
  int depth;
  bool operator==(const placed&) const = default;
};

// The sizes are compared first because the loop reads depths by the index of items.
std::vector<placed> order(const std::vector<item>& in) {
  auto out = ThreadOrder(in, [](const item& i) { return i.id; }, [](const item& i) { return i.parent; });
  EXPECT_EQ(out.items.size(), out.depths.size());
  std::vector<placed> got;
  for (size_t i = 0; i < out.items.size(); ++i) got.push_back({out.items[i].id, out.depths[i]});
  return got;
}

TEST(ThreadOrder, Cases) {
  struct tc {
    const char* name;
    std::vector<item> in;
    std::vector<placed> want;
  };
  // In the case with a cycle beside a root, 5 and its reply 6 come first; 1 and 2 name each other,
  // so the one listed first becomes a root at depth 0 and the other its reply at depth 1.
  const std::vector<tc> cases = {
      {"empty", {}, {}},
      {"siblings keep input order", {{1, {}}, {2, 1}, {3, {}}, {4, 1}}, {{1, 0}, {2, 1}, {4, 1}, {3, 0}}},
      {"missing parent is a root in place", {{1, {}}, {2, 99}, {3, {}}}, {{1, 0}, {2, 0}, {3, 0}}},
      {"own parent is a root", {{1, 1}, {2, 1}}, {{1, 0}, {2, 1}}},
      {"two posts naming each other", {{1, 2}, {2, 1}}, {{1, 0}, {2, 1}}},
      {"cycle below nothing, beside a root", {{5, {}}, {1, 2}, {2, 1}, {6, 5}}, {{5, 0}, {6, 1}, {1, 0}, {2, 1}}},
      {"deep subtree before later sibling", {{1, {}}, {2, 1}, {3, 1}, {4, 2}}, {{1, 0}, {2, 1}, {4, 2}, {3, 1}}},
      {"reply listed before its parent", {{2, 1}, {1, {}}}, {{1, 0}, {2, 1}}},
      {"duplicate ids shown once each", {{1, {}}, {1, {}}, {2, 1}}, {{1, 0}, {2, 1}, {1, 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(order(c.in), c.want) << c.name;
}

TEST(ThreadOrder, LongChainNeedsNoDeepRecursion) {
  constexpr int kN = 10000;
  std::vector<item> in;
  in.push_back({0, {}});
  // Each post answers the one before it, so the expected depth equals the id, down to 9999.
  for (int i = 1; i < kN; ++i) in.push_back({i, i - 1});
  auto got = order(in);
  ASSERT_EQ(got.size(), static_cast<size_t>(kN));
  for (int i = 0; i < kN; ++i) EXPECT_EQ(got[i], (placed{i, i}));
}

}  // namespace
}  // namespace nuvrel::tui
