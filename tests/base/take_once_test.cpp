#include "base/take_once.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nuvrel {
namespace {

TEST(TakeOnce, ItsOneReaderMovesTheValueOut) {
  const takeOnce<std::vector<std::string>> held = std::vector<std::string>{"a", "b"};
  EXPECT_EQ(held->size(), 2u) << "read while the message is built";
  const takeOnce<std::vector<std::string>> copy = held;
  EXPECT_EQ(held.take(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(copy.take(), (std::vector<std::string>{"a", "b"})) << "a copy made before the take holds its own";
}

TEST(TakeOnceDeathTest, ADebugBuildStopsASecondReader) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const takeOnce<std::string> twice = std::string("posts");
  EXPECT_EQ(twice.take(), "posts");
  EXPECT_DEBUG_DEATH((void)twice.take(), "taken already");
  EXPECT_DEBUG_DEATH((void)twice->size(), "taken already");
}

}  // namespace
}  // namespace nuvrel
