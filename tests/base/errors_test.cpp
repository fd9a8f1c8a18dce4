/*
 * Checks errors as chains of shared nodes. Wrap puts a new text in front of a cause, as looks
 * along the chain for a node of a given type, and is looks for one particular node. Result then
 * carries either a value or such an error.
 */
#include "base/errors.hpp"

#include <gtest/gtest.h>

namespace nuvrel::errors {
namespace {

// A kind with fields, wrapping an optional cause, as the service client's kinds do.
class StatusError final : public Node {
 public:
  StatusError(int status, std::shared_ptr<const Node> cause = nullptr) : Node(std::move(cause)), status(status) {}
  std::string text() const override { return fmt::format("status {}", status); }
  int status;
};

class OtherError final : public Node {
 public:
  std::string text() const override { return "other"; }
};

// A fixed error to compare against: is matches this very node, so a second New with the same text
// does not count.
const Error ErrFixed = New("fixed");

TEST(Errors, EmptyErrorIsNoError) {
  Error none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.text(), "");
  EXPECT_FALSE(none.cause());
  EXPECT_EQ(as<StatusError>(none), nullptr);
  EXPECT_FALSE(is(none, ErrFixed));
}

TEST(Errors, WrapKeepsTheCauseAndItsKind) {
  Error base = Make<StatusError>(503);
  // Wrap takes the complete text, not a prefix, so the cause's text has to be formatted in by the
  // caller.
  Error mid = Wrap(base, fmt::format("fetch: {}", base));
  Error top = Wrap(mid, fmt::format("load: {}", mid));

  EXPECT_EQ(top.text(), "load: fetch: status 503");
  ASSERT_NE(as<StatusError>(top), nullptr);
  EXPECT_EQ(as<StatusError>(top)->status, 503);
  EXPECT_EQ(as<OtherError>(top), nullptr);
  EXPECT_EQ(top.cause().text(), "fetch: status 503");
  // The same node pointer comes back, so wrapping shares the cause and does not copy it.
  EXPECT_EQ(top.cause().cause().node(), base.node());
  EXPECT_FALSE(top.cause().cause().cause());
}

TEST(Errors, AsFindsTheNearestOfAKind) {
  Error inner = Make<StatusError>(404);
  Error outer = Make<StatusError>(500, inner.shared());
  // The search starts at the error itself and stops at the first match, so reaching the 404 means
  // starting from the cause.
  EXPECT_EQ(as<StatusError>(outer)->status, 500);
  EXPECT_EQ(as<StatusError>(outer.cause())->status, 404);
}

TEST(Errors, IsComparesIdentityNotText) {
  Error lookalike = New("fixed");
  EXPECT_TRUE(is(ErrFixed, ErrFixed));
  EXPECT_FALSE(is(lookalike, ErrFixed));
  Error copy = ErrFixed;
  EXPECT_TRUE(is(copy, ErrFixed));
  Error wrapped = Wrap(Wrap(ErrFixed, "a: fixed"), "b: a: fixed");
  EXPECT_TRUE(is(wrapped, ErrFixed));
  EXPECT_FALSE(is(Make<OtherError>(), ErrFixed));
}

TEST(Errors, ResultCarriesValueOrError) {
  auto half = [](int v) -> Result<int> {
    if (v % 2 != 0) return Fail(fmt::format("{} is odd", v));
    return v / 2;
  };
  EXPECT_EQ(half(4).value(), 2);
  ASSERT_FALSE(half(3));
  EXPECT_EQ(half(3).error().text(), "3 is odd");
}

}  // namespace
}  // namespace nuvrel::errors
