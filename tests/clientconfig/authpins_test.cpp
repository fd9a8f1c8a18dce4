/*
 * Checks a small file that remembers which server and handle pairs have been seen with v2.
 * RememberV2 takes a lock file, adds the pair if it is new and removes the lock, while V2Seen
 * answers from the same file. Both return a result that can fail, so a damaged file is an error
 * and not a "no". The tests work on real files in a temporary folder and set file times to make a
 * lock look old or fresh.
 */
#include "clientconfig/authpins.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <thread>

#include "testutil/tempdir.hpp"

namespace nuvrel::clientconfig {
namespace {

namespace fs = std::filesystem;
using testutil::TempDir;

TEST(AuthPins, RemembersPairsInOrderWithLowerCaseHandles) {
  TempDir t;
  AuthPins pins(t / "cfg");
  EXPECT_EQ(pins.Path(), (t / "cfg/auth-v2-seen.json").string());
  // No file exists yet, and that is a plain "not seen" rather than an error.
  auto none = pins.V2Seen("https://b.example", "ann");
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);

  ASSERT_TRUE(pins.RememberV2("https://b.example", "AnnÉ"));
  ASSERT_TRUE(pins.RememberV2("https://c.example", "bob"));
  EXPECT_EQ(testutil::ReadFile(pins.Path()),
            "{\n  \"v2_seen\": [\n    {\n      \"server\": \"https://b.example\",\n      \"handle\": \"anné\"\n    },\n"
            "    {\n      \"server\": \"https://c.example\",\n      \"handle\": \"bob\"\n    }\n  ]\n}\n");
  struct stat st {};
  ASSERT_EQ(::stat(pins.Path().c_str(), &st), 0);
  // Only the owner may read or write the file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (std::string_view h : {"anné", "ANNÉ", "aNnÉ"}) EXPECT_TRUE(*pins.V2Seen("https://b.example", h)) << h;
  // Servers are compared exactly, so a trailing slash makes another server. Handles ignore case
  // beyond ASCII, but é and e stay different.
  EXPECT_FALSE(*pins.V2Seen("https://b.example/", "ann\u00e9"));
  EXPECT_FALSE(*pins.V2Seen("https://b.example", "anne"));
  EXPECT_EQ(testutil::Listing(t / "cfg"), "auth-v2-seen.json");
}

TEST(AuthPins, APairOnRecordIsNotWrittenAgain) {
  TempDir t;
  AuthPins pins(t.path);
  ASSERT_TRUE(pins.RememberV2("s", "ann"));
  // Moving the time back an hour makes a rewrite visible even where file times are coarse.
  fs::last_write_time(pins.Path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
  const auto before = fs::last_write_time(pins.Path());
  ASSERT_TRUE(pins.RememberV2("s", "ANN"));
  EXPECT_EQ(fs::last_write_time(pins.Path()), before);
  EXPECT_EQ(testutil::Listing(t.path), "auth-v2-seen.json");
}

TEST(AuthPins, ADamagedFileFailsBothWaysAndStaysAsItIs) {
  TempDir t;
  AuthPins pins(t.path);
  for (std::string_view text : {"{not json", "[1]", "{\"v2_seen\": {}}", "{\"v2_seen\": [{\"server\": 3}]}"}) {
    testutil::WriteFile(pins.Path(), text);
    EXPECT_FALSE(pins.V2Seen("s", "h")) << text;
    EXPECT_FALSE(pins.RememberV2("s", "h")) << text;
    // A failed write must not replace the damaged text with a new, shorter record.
    EXPECT_EQ(testutil::ReadFile(pins.Path()), text);
  }
  // A valid object without v2_seen is different: it counts as an empty record.
  testutil::WriteFile(pins.Path(), "{\"other\": 1}");
  EXPECT_FALSE(*pins.V2Seen("s", "h"));
}

TEST(AuthPins, AStaleLockIsTakenOverAndAFreshOneMakesTheWriterGiveUp) {
  TempDir t;
  AuthPins pins(t.path);
  const fs::path lock = pins.Path() + ".lock";
  testutil::WriteFile(lock, "");
  fs::last_write_time(lock, fs::file_time_type::clock::now() - std::chrono::seconds(10));
  ASSERT_TRUE(pins.RememberV2("s", "ann"));
  EXPECT_FALSE(fs::exists(lock));

  // A live holder keeps refreshing the lock file; the writer waits about five seconds.
  testutil::WriteFile(lock, "");
  std::atomic<bool> stop{false};
  std::jthread holder([&] {
    while (!stop) {
      // Refreshing every 200 ms keeps the lock from ever reaching the age at which it is taken
      // over.
      fs::last_write_time(lock, fs::file_time_type::clock::now());
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  const auto start = std::chrono::steady_clock::now();
  auto st = pins.RememberV2("s", "bob");
  const auto waited = std::chrono::steady_clock::now() - start;
  // The flag is set before any assertion, because an early return would leave the jthread's
  // destructor waiting for a loop that never ends.
  stop = true;
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().text(), "another nuvrel process is holding " + lock.string());
  EXPECT_GE(waited, std::chrono::milliseconds(4900));
  EXPECT_TRUE(fs::exists(lock));
  EXPECT_FALSE(*pins.V2Seen("s", "bob"));
}

// An old lock that cannot be removed (a folder in its place) makes the writer give up in time.
TEST(AuthPins, ALockThatCannotBeRemovedIsWaitedForNotRetriedForever) {
  TempDir t;
  AuthPins pins(t.path);
  const fs::path lock = pins.Path() + ".lock";
  fs::create_directories(lock);
  fs::last_write_time(lock, fs::file_time_type::clock::now() - std::chrono::seconds(10));
  // The call runs on its own thread so that endless retrying shows as a timeout after 30 seconds,
  // far beyond the normal wait of about five.
  auto st = std::async(std::launch::async, [&] { return pins.RememberV2("s", "ann"); });
  ASSERT_EQ(st.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "still trying";
  EXPECT_FALSE(st.get());
  EXPECT_TRUE(fs::is_directory(lock));
}

}  // namespace
}  // namespace nuvrel::clientconfig
