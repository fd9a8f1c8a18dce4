#include "base/take_once.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nuvrel {
namespace {

TEST(TakeOnce, ItsOneReaderMovesTheValueOut) {
  const takeOnce<std::vector<std::string>> held = std::vector<std::string>{"a", "b"};
  ASSERT_NE(held.peek(), nullptr);
  EXPECT_EQ(held.peek()->size(), 2u) << "read while the message is built";
  const takeOnce<std::vector<std::string>> copy = held;
  EXPECT_EQ(held.take(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(copy.take(), (std::vector<std::string>{"a", "b"})) << "a copy made before the take holds its own";
}

// In every build, not only where asserts run: an emptied value would pass for a real one.
TEST(TakeOnce, ASecondReaderFindsNoValue) {
  const takeOnce<std::string> twice = std::string("posts");
  EXPECT_EQ(twice.take(), "posts");
  EXPECT_EQ(twice.take(), std::nullopt);
  EXPECT_EQ(twice.peek(), nullptr);
  const takeOnce<std::string> copied = twice;
  EXPECT_EQ(copied.take(), std::nullopt) << "a copy made after the take has nothing either";
}

}  // namespace
}  // namespace nuvrel
