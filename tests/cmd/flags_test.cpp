/*
 * These tests pin the command line parser: which spellings set a flag, where parsing stops, what
 * is refused, and that a refusal prints no control characters from the argument.
 */
#include "cmd/nuvrel/flags.hpp"

#include <gtest/gtest.h>

#include "testutil/capture.hpp"

namespace nuvrel::cmd {
namespace {

// The flag set holds pointers to the three fields beside it, so an object must stay where it was
// built; a copy would still write into the original.
struct Set {
  std::string s;
  bool b = false;
  std::int64_t i = 0;
  FlagSet fs{"t"};
  Set() {
    fs.String(&s, "s", "a text");
    fs.Bool(&b, "b", "a switch");
    fs.Int(&i, "i", "a number");
  }
  bool parse(std::vector<std::string> args) {
    // Usage and error text go to a temporary file and are dropped; only the verdict matters here.
    std::FILE* sink = std::tmpfile();
    bool ok = fs.Parse(args, sink);
    std::fclose(sink);
    return ok;
  }
};

TEST(Flags, AcceptedForms) {
  Set a;
  // A text flag takes the next argument even if it starts with a dash. Parsing ends at "rest", so
  // the later -b=false does not undo --b.
  ASSERT_TRUE(a.parse({"-s", "-x", "--b", "-i=0x1f", "rest", "-b=false"}));
  EXPECT_EQ(a.s, "-x");
  EXPECT_TRUE(a.b);
  EXPECT_EQ(a.i, 31);
  EXPECT_EQ(a.fs.Args(), (std::vector<std::string>{"rest", "-b=false"}));

  Set b;
  // The value is split at the first equals sign only, and "--" ends the flags without being kept.
  ASSERT_TRUE(b.parse({"--s=v=w", "-b=F", "-i", "-9223372036854775808", "--", "-s"}));
  EXPECT_EQ(b.s, "v=w");
  EXPECT_FALSE(b.b);
  EXPECT_EQ(b.i, INT64_MIN);
  EXPECT_EQ(b.fs.Args(), (std::vector<std::string>{"-s"}));

  Set c;
  // A lone dash is an ordinary argument: it ends parsing and is kept.
  ASSERT_TRUE(c.parse({"-", "-b"}));
  EXPECT_FALSE(c.b);
  EXPECT_EQ(c.fs.Args(), (std::vector<std::string>{"-", "-b"}));
}

TEST(Flags, Failures) {
  // 9223372036854775808 is one above the 64-bit maximum. Asking for help also returns false.
  for (std::vector<std::string> args : {std::vector<std::string>{"-x"},
                                        {"---b"},
                                        {"-=b"},
                                        {"-i", "1.5"},
                                        {"-i", "9223372036854775808"},
                                        {"-i"},
                                        {"-b=yes"},
                                        {"-help"},
                                        {"--h"}}) {
    Set s;
    EXPECT_FALSE(s.parse(args)) << args[0];
  }
}

// An argument echoed in a refusal cannot steer the terminal.
TEST(Flags, RefusalsEchoArgumentsPlain) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{"-\x1b[2Jx"}, {"-b=\x1b]0;t\x07no"}, {"-i", "\x1b[31m1"}, {"-\x1b[2J=x"}}) {
    Set s;
    testutil::Capture err;
    EXPECT_FALSE(s.fs.Parse(args, err.f));
    const std::string said = err.text();
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
    EXPECT_EQ(said.find('\x07'), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace nuvrel::cmd
