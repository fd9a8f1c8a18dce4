/*
 * Checks how contexts end and what they hand down. Cancellation and deadlines flow from parent to
 * child, callbacks run when a context is cancelled, and marks are looked up through the ancestors.
 * Waits that should be cut short ask for an hour, so a missed wake-up shows as a hang.
 */
#include "base/context.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace nuvrel {
namespace {

using namespace std::chrono_literals;

TEST(Context, BackgroundNeverEnds) {
  Context bg = Context::Background();
  // Cancelling the background context has no effect, so code that shares it cannot end it for
  // others.
  bg.Cancel();
  EXPECT_FALSE(bg.Done());
  EXPECT_FALSE(bg.Err());
  EXPECT_FALSE(bg.Deadline());
  EXPECT_TRUE(bg.WaitFor(1ms));
}

TEST(Context, CancelReachesChildrenNotParents) {
  Context parent = Context::Background().WithCancel();
  Context child = parent.WithCancel();
  Context grandchild = child.WithTimeout(1h);
  Context sibling = parent.WithCancel();

  child.Cancel();
  EXPECT_TRUE(errors::is(child.Err(), Canceled));
  EXPECT_TRUE(errors::is(grandchild.Err(), Canceled));
  EXPECT_FALSE(parent.Done());
  EXPECT_FALSE(sibling.Done());

  parent.Cancel();
  EXPECT_TRUE(sibling.Done());
  Context late = parent.WithCancel();
  EXPECT_TRUE(late.Done()) << "a child of an ended context starts ended";
}

TEST(Context, DeadlineIsTheEarlierOfParentAndChild) {
  Context outer = Context::Background().WithTimeout(50ms);
  Context inner = outer.WithTimeout(1h);
  EXPECT_EQ(inner.Deadline(), outer.Deadline());
  // WaitFor returns false when the context ends before the time is up. The parent's 50ms applies
  // here despite the child's own hour.
  EXPECT_FALSE(inner.WaitFor(1h));
  EXPECT_TRUE(errors::is(inner.Err(), DeadlineExceeded));
  EXPECT_FALSE(errors::is(inner.Err(), Canceled));
}

TEST(Context, WaitForWakesOnCancelFromAnotherThread) {
  Context ctx = Context::Background().WithCancel();
  // The lambda holds a copy of ctx, and cancelling that copy ends the original: copies share one
  // state.
  std::jthread canceller([ctx] {
    std::this_thread::sleep_for(20ms);
    ctx.Cancel();
  });
  EXPECT_FALSE(ctx.WaitFor(1h));
}

TEST(Context, OnCancelRunsOnceAndNotAfterRelease) {
  Context ctx = Context::Background().WithCancel();
  std::atomic<int> kept = 0, released = 0;
  Registration a = ctx.OnCancel([&] { ++kept; });
  {
    // Leaving the block destroys b, which withdraws its callback before the cancel.
    Registration b = ctx.OnCancel([&] { ++released; });
  }
  ctx.Cancel();
  ctx.Cancel();
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(released, 0);
  int immediate = 0;
  // The context has already ended, so the callback runs at registration.
  Registration c = ctx.OnCancel([&] { ++immediate; });
  EXPECT_EQ(immediate, 1);
}

TEST(Context, MarksAreInheritedAndShadowed) {
  static const MarkKey<int> retries{"retries"};
  static const MarkKey<std::string> who{"who"};
  Context base = Context::Background().WithMark(retries, 3);
  Context child = base.WithCancel().WithMark(who, std::string("ann"));
  // The new mark hides the inherited 3 for shadow alone; child still reads 3 below.
  Context shadow = child.WithMark(retries, 7);

  ASSERT_NE(child.Mark(retries), nullptr);
  EXPECT_EQ(*child.Mark(retries), 3);
  EXPECT_EQ(*shadow.Mark(retries), 7);
  EXPECT_EQ(*shadow.Mark(who), "ann");
  EXPECT_EQ(base.Mark(who), nullptr);
  // A mark shares its context's cancellation.
  shadow.Cancel();
  EXPECT_TRUE(child.Done());
}

}  // namespace
}  // namespace nuvrel
