#include "base/atomicfile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace nuvrel::fsutil {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("atomicfile-" + RandomHex(6));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(AtomicFile, ReplacesContentOwnerOnlyAndLeavesNoTemporary) {
  TempDir dir;
  fs::path target = dir.path / "config.toml";
  ASSERT_TRUE(WriteFileAtomic(target, "old", {.tempPrefix = ".config-"}));
  ASSERT_TRUE(WriteFileAtomic(target, "new content", {.tempPrefix = ".config-"}));
  EXPECT_EQ(slurp(target), "new content");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, MissingFolderFailsWithoutWriting) {
  TempDir dir;
  auto st = WriteFileAtomic(dir.path / "nope" / "file", "x");
  ASSERT_FALSE(st);
  EXPECT_NE(st.error().text().find("create"), std::string::npos);
}

TEST(AtomicFile, RandomHexIsHexOfTheLength) {
  std::string a = RandomHex(8), b = RandomHex(8);
  EXPECT_EQ(a.size(), 16u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
}  // namespace nuvrel::fsutil
