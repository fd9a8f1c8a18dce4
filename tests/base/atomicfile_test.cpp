/*
 * Writes files through WriteFileAtomic in a temporary folder and then looks at what is on disk.
 * Besides the content, the tests count the folder's entries: exactly one means that no temporary
 * was left beside the target, after a success or a failure.
 */
#include "base/atomicfile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "testutil/tempdir.hpp"

namespace nuvrel::fsutil {
namespace {

namespace fs = std::filesystem;

using testutil::TempDir;

TEST(AtomicFile, ReplacesContentOwnerOnlyAndLeavesNoTemporary) {
  TempDir dir{"atomicfile"};
  fs::path target = dir.path / "config.toml";
  ASSERT_TRUE(WriteFileAtomic(target, "old", {.tempPrefix = ".config-"}));
  ASSERT_TRUE(WriteFileAtomic(target, "new content", {.tempPrefix = ".config-"}));
  EXPECT_EQ(testutil::ReadFile(target), "new content");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask drops the file type bits from st_mode, leaving the permissions: read and write for
  // the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path)) ++entries;
  EXPECT_EQ(entries, 1);
}

// The parent folder is not made on demand; the error text must name the step that failed.
TEST(AtomicFile, MissingFolderFailsWithoutWriting) {
  TempDir dir{"atomicfile"};
  auto st = WriteFileAtomic(dir.path / "nope" / "file", "x");
  ASSERT_FALSE(st);
  EXPECT_NE(st.error().text().find("create"), std::string::npos);
}

// Written a piece at a time: a write that fails part of the way leaves the old file as it was and
// no temporary beside it.
TEST(AtomicFile, PiecesFailingHalfWayLeaveTheOldFile) {
  TempDir dir{"atomicfile"};
  fs::path target = dir.path / "item.json";
  ASSERT_TRUE(WriteFileAtomic(target, [](int fd) { return WriteAll(fd, "new ") && WriteAll(fd, "content"); }));
  EXPECT_EQ(testutil::ReadFile(target), "new content");
  auto st = WriteFileAtomic(target, [](int fd) {
    // Some bytes are really written before the callback reports failure, so the target would show
    // them if it were written in place.
    if (!WriteAll(fd, "half of it")) return false;
    errno = ENOSPC;
    return false;
  });
  ASSERT_FALSE(st);
  EXPECT_NE(st.error().text().find("write"), std::string::npos);
  EXPECT_EQ(testutil::ReadFile(target), "new content");
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, RandomHexIsHexOfTheLength) {
  std::string a = RandomHex(8), b = RandomHex(8);
  // The argument counts bytes, and each byte gives two digits.
  EXPECT_EQ(a.size(), 16u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
}  // namespace nuvrel::fsutil
