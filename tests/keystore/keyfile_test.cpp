/*
 * Checks how a private key file is loaded, generated and removed, each test working in its own
 * temporary folder. The load tests feed Load files made by hand. The generate tests read the file,
 * its mode bits and the folder listing straight from disk, so they do not depend on Load alone.
 * Failures are matched by error kind with errors::is, and by full text where a case gives one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "keystore/key.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::keystore {
namespace {

namespace fs = std::filesystem;
using testutil::TempDir;

constexpr std::string_view seed44 = "nWGxne/9WmC6hEr0kuwsxERJxWl7MmkZcDusAxyuf2A=";

TEST(KeyFile, LoadsWithoutNewlineAndWithBlankLinesAround) {
  TempDir dir;
  for (std::string_view text :
       {std::string_view(seed44), std::string_view("\n\n  nWGxne/9WmC6hEr0kuwsxERJxWl7MmkZcDusAxyuf2A=\r\n\n")}) {
    testutil::WriteFile(dir / "key", text);
    auto key = Load(dir / "key");
    ASSERT_TRUE(key) << key.error().text();
    // A fixed public key catches a change in how it is derived from the seed, which comparing two
    // loaded keys would miss.
    EXPECT_EQ((*key)->PublicBase64(), "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=");
  }
}

TEST(KeyFile, RefusesWhatIsNotAKey) {
  // make prepares the path before Load sees it, and want is the error kind. An empty text means
  // that the wording is left unchecked.
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> make;
    Error want;
    std::string text;
  };
  const std::string notRegular = "keystore: key file is not valid: not a regular file";
  // 31, 32 and 33 bytes each take 44 base64 characters, so the size must be judged after decoding.
  // The pipe has no writer, so a plain blocking open for reading would hang the test instead of
  // failing it.
  const std::vector<Case> cases = {
      {"missing", [](const fs::path&) {}, ErrNoKey, "keystore: no key file"},
      {"31 bytes", [](const fs::path& p) { testutil::WriteFile(p, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==\n"); },
       ErrKeyInvalid, ""},
      {"33 bytes", [](const fs::path& p) { testutil::WriteFile(p, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"); },
       ErrKeyInvalid, ""},
      {"not base64", [](const fs::path& p) { testutil::WriteFile(p, "nWGxne/9WmC6hEr0kuwsxERJxWl7MmkZcDusAxyuf2A=x"); },
       ErrKeyInvalid, ""},
      {"empty", [](const fs::path& p) { testutil::WriteFile(p, ""); }, ErrKeyInvalid,
       "keystore: key file is not valid"},
      {"external without a store", [](const fs::path& p) { testutil::WriteFile(p, "external:ref\n"); }, ErrKeyInvalid,
       ""},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, ErrKeyInvalid, notRegular},
      {"link to a good key",
       [](const fs::path& p) {
         // The target holds a good key with a relative link beside it, so a refusal can come only
         // from the link itself.
         testutil::WriteFile(p.parent_path() / "real", seed44);
         fs::create_symlink("real", p);
       },
       ErrKeyInvalid, notRegular},
      {"dangling link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }, ErrKeyInvalid, notRegular},
      {"pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, ErrKeyInvalid, notRegular},
      {"group-readable",
       [](const fs::path& p) { testutil::WriteFile(p, seed44, fs::perms::owner_read | fs::perms::group_read); },
       ErrKeyReadable, "keystore: key file can be read by other users (its access list must let in only you)"},
      {"world-writable",
       [](const fs::path& p) { testutil::WriteFile(p, seed44, fs::perms::owner_read | fs::perms::others_write); },
       ErrKeyReadable, ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    c.make(dir / "key");
    auto key = Load(dir / "key");
    ASSERT_FALSE(key) << c.name;
    EXPECT_TRUE(errors::is(key.error(), c.want)) << c.name << ": " << key.error().text();
    if (!c.text.empty()) {
      EXPECT_EQ(key.error().text(), c.text) << c.name;
    }
  }
}

TEST(KeyFile, GenerateWritesAnOwnerOnlyFileThatLoadsToTheSameKey) {
  TempDir dir;
  // Neither a nor a/b exists yet, so Generate has to create the parents, and the 0700 check below
  // covers what it made.
  const fs::path path = dir / "a/b/key";
  auto made = Generate(path);
  ASSERT_TRUE(made) << made.error().text();
  const std::string text = testutil::ReadFile(path);
  ASSERT_EQ(text.size(), 45u);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text[43], '=');
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((dir / "a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  auto loaded = Load(path);
  ASSERT_TRUE(loaded);
  EXPECT_EQ((*loaded)->Public(), (*made)->Public());
  // The listing would also show a temporary file left behind by the write.
  EXPECT_EQ(testutil::Listing(dir / "a/b"), "key");
}

TEST(KeyFile, GenerateNeverReplacesAnything) {
  TempDir dir;
  // The content is not a key, so the refusal must rest on the path being taken and not on what it
  // holds.
  testutil::WriteFile(dir / "key", "mine");
  auto made = Generate(dir / "key");
  ASSERT_FALSE(made);
  EXPECT_TRUE(errors::is(made.error(), ErrKeyExists));
  EXPECT_EQ(testutil::ReadFile(dir / "key"), "mine");
  // Following this dangling link would report that nothing is there. The listing below also shows
  // that no "nowhere" was created through it.
  fs::create_symlink("nowhere", dir / "link");
  EXPECT_TRUE(errors::is(Generate(dir / "link").error(), ErrKeyExists));
  EXPECT_EQ(testutil::Listing(dir.path), "key link");
}

TEST(KeyFile, ConcurrentGenerationsMakeExactlyOneKey) {
  TempDir dir;
  constexpr int n = 8;
  std::atomic<int> ok{0}, exists{0};
  std::vector<std::jthread> threads;
  // Sized before the threads start, so each one writes its own element and no push_back can move
  // the others.
  std::vector<std::string> publics(n);
  for (int i = 0; i < n; ++i) {
    threads.emplace_back([&, i] {
      auto k = Generate(dir / "key");
      if (k) {
        ++ok;
        publics[i] = (*k)->PublicBase64();
      } else if (errors::is(k.error(), ErrKeyExists)) {
        ++exists;
      }
    });
  }
  // Destroying a jthread joins it, so the counters and publics are final from here on.
  threads.clear();
  EXPECT_EQ(ok.load(), 1);
  EXPECT_EQ(exists.load(), n - 1);
  EXPECT_EQ(testutil::Listing(dir.path), "key");
  auto loaded = Load(dir / "key");
  ASSERT_TRUE(loaded);
  EXPECT_NE(std::find(publics.begin(), publics.end(), (*loaded)->PublicBase64()), publics.end());
}

TEST(KeyFile, RemoveDeletesTheFileAndKnowsWhenThereIsNone) {
  TempDir dir;
  ASSERT_TRUE(Generate(dir / "key"));
  ASSERT_TRUE(Remove(dir / "key"));
  EXPECT_FALSE(Exists(dir / "key"));
  auto again = Remove(dir / "key");
  ASSERT_FALSE(again);
  EXPECT_TRUE(errors::is(again.error(), ErrNoKey));
}

}  // namespace
}  // namespace nuvrel::keystore
