/*
 * Needs a build stamped with this exact text, which String() returns unchanged.
 */
#include <gtest/gtest.h>

#include "version/version.hpp"

TEST(VersionStamped, StringIsTheStamp) {
  EXPECT_EQ(nuvrel::version::Stamp, "1a2b3c4+20261207");
  EXPECT_EQ(nuvrel::version::String(), "1a2b3c4+20261207");
}
