// A writer killed at any moment leaves the item whole: the old content or the new, never a mix.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "cache/fixture.hpp"
#include "cache/store.hpp"

namespace nuvrel::cache {
namespace {

using namespace testing;

std::string payload(char fill) { return R"({"fill":")" + std::string(200 * 1024, fill) + R"("})"; }

// The child: rewrites the item with alternating contents, reporting each finished write.
[[noreturn]] void writeForever(Cache& c, int report) {
  const std::string contents[2] = {payload('a'), payload('b')};
  for (unsigned i = 0;; ++i) {
    if (!c.PutJSON("thread-1.json", contents[i % 2])) ::_exit(3);
    char done = 1;
    if (::write(report, &done, 1) != 1) ::_exit(4);
  }
}

TEST(KilledWriter, LeavesTheOldOrTheNewItemWhole) {
  ScratchHome home;
  auto opened = Cache::Open((home.path / "root").string(), "https://b.example", "ann", 0);
  ASSERT_TRUE(opened);
  Cache& c = **opened;
  const std::string a = payload('a'), b = payload('b');
  ASSERT_TRUE(c.PutJSON("thread-1.json", a));

  std::mt19937 rng(std::random_device{}());
  const auto stopAt = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  int rounds = 0;
  for (; rounds < 150 && std::chrono::steady_clock::now() < stopAt; ++rounds) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      writeForever(c, fds[1]);
    }
    ::close(fds[1]);
    // Let a random number of writes finish, then kill somewhere inside the next one.
    for (int wanted = static_cast<int>(rng() % 3); wanted > 0; --wanted) {
      char done;
      ASSERT_EQ(::read(fds[0], &done, 1), 1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself with " << WEXITSTATUS(status);

    std::string got;
    ASSERT_TRUE(c.GetJSON("thread-1.json",
                          [&](std::string_view json) {
                            got = json;
                            return true;
                          }))
        << "round " << rounds;
    ASSERT_TRUE(got == a || got == b) << "round " << rounds;
  }
  EXPECT_GE(rounds, 10);
}

}  // namespace
}  // namespace nuvrel::cache
