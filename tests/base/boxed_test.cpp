/*
 * Checks that boxed behaves like std::optional when empty, assigned or compared, while each copy
 * keeps a separate value behind its own pointer.
 */
#include "base/boxed.hpp"

#include <gtest/gtest.h>

#include <string>

namespace nuvrel {
namespace {

TEST(Boxed, ActsAsAnOptionalWhoseCopiesOwnTheirValue) {
  boxed<std::string> none;
  EXPECT_FALSE(none.has_value());
  EXPECT_EQ(none, std::nullopt);
  EXPECT_EQ(none.get(), nullptr);
  EXPECT_EQ(none.orEmpty(), "");
  EXPECT_EQ(none.value_or("x"), "x");
  EXPECT_THROW((void)none.value(), std::bad_optional_access);

  boxed<std::string> a = std::string("rule");
  boxed<std::string> b = a;
  *b += " two";
  EXPECT_EQ(*a, "rule") << "a copy holds its own value";
  EXPECT_NE(a, b);
  b = a;
  EXPECT_EQ(a, b) << "equal by value, not by address";
  EXPECT_NE(a.get(), b.get());

  // Assigning an empty optional clears the value b held.
  b = std::optional<std::string>{};
  EXPECT_FALSE(b);
  b = std::optional<std::string>{"back"};
  EXPECT_EQ(*b, "back");
  // ensure returns a reference into the box, so appending to it changes b itself.
  b.ensure() += "!";
  EXPECT_EQ(*b, "back!") << "ensure keeps a value that is there";
  b = std::nullopt;
  EXPECT_EQ(b.ensure(), "") << "and makes an empty one otherwise";

  boxed<std::string> moved = std::move(a);
  EXPECT_EQ(*moved, "rule");
}

}  // namespace
}  // namespace nuvrel
