/*
 * Checks the helpers that tell whether others than the owner can reach a file, and those that
 * narrow it to the owner. Each test sets modes or ownership on real files in its own temporary
 * directory, then asks the helpers.
 */
#include "keystore/access.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testutil/tempdir.hpp"

namespace nuvrel::keystore {
namespace {

namespace fs = std::filesystem;
using testutil::TempDir;

TEST(Access, OwnerOnlyIsClosedAndAnyGroupOrOtherBitOpens) {
  TempDir dir;
  testutil::WriteFile(dir / "f", "x");
  EXPECT_FALSE(OpenToOthers(dir / "f"));
  EXPECT_FALSE(OpenToOthers(dir.path));
  // One bit at a time, so a mask that misses a single bit fails here.
  for (unsigned bits : {040u, 020u, 010u, 004u, 002u, 001u}) {
    ::chmod((dir / "f").c_str(), 0600 | bits);
    EXPECT_TRUE(OpenToOthers(dir / "f")) << std::oct << bits;
    int fd = ::open((dir / "f").c_str(), O_RDONLY);
    EXPECT_TRUE(openFileToOthers(fd));
    ::close(fd);
  }
  // What cannot be examined counts as open, so a caller never takes a failed check for a private
  // file.
  EXPECT_TRUE(OpenToOthers(dir / "missing"));
  EXPECT_TRUE(openFileToOthers(-1));
}

TEST(Access, RestrictGivesOwnerOnlyModes) {
  TempDir dir;
  testutil::WriteFile(dir / "f", "x", fs::perms::all);
  fs::create_directory(dir / "d");
  fs::permissions(dir / "d", fs::perms::all);
  ASSERT_TRUE(Restrict(dir / "d", true));
  ASSERT_TRUE(RestrictFile(dir / "f"));
  EXPECT_EQ(testutil::ModeOf(dir / "d"), 0700u);
  EXPECT_EQ(testutil::ModeOf(dir / "f"), 0600u);
  EXPECT_FALSE(OpenToOthers(dir / "d"));
  EXPECT_FALSE(RestrictFile(dir / "missing"));
}

TEST(Access, AnotherOwnerIsOpenAndCannotBeRestricted) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  TempDir dir;
  testutil::WriteFile(dir / "f", "x");
  ASSERT_EQ(::chown((dir / "f").c_str(), 65534, 65534), 0);
  // The mode is still owner-only, so the foreign owner alone makes it open.
  EXPECT_TRUE(OpenToOthers(dir / "f"));
  auto r = RestrictFile(dir / "f");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().text().find("Operation not permitted"), std::string::npos) << r.error().text();
}

}  // namespace
}  // namespace nuvrel::keystore
