// The process entry's restart loop, one pass of it, and how messages outside the interface are
// written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "sanitize/sanitize.hpp"

namespace nuvrel::cmd {

// What the command line of one pass hands to the start-up sequence.
struct Options {
  bool linkMode = false;
  std::string link;       // the link string, as text
  std::string configDir;  // empty: resolved from the environment
  std::string server;     // empty: the configuration's, then the built-in default
  bool screensaver = false;
  std::string name;
  std::int64_t fieldSeconds = 0;
  bool temporary = false;
};

// Results of a pass that never leave the process.
inline constexpr int passAgain = -2;         // run again with the same arguments
inline constexpr int passAfterSignOut = -1;  // run again without link and -temporary

// The restart loop: runs passes until one returns a real exit code (0, 1 or 2).
int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
// The loop itself, over any pass.
int runLoop(std::vector<std::string> args, const std::function<int(const std::vector<std::string>&)>& pass);

// One pass: 0, 1, 2, or passAgain / passAfterSignOut.
int runOnce(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

// The descriptor `link -` reads its line from: the process's standard input unless changed.
extern int linkInput;

// One link string from fd, read a byte at a time so that nothing after the line is consumed.
Result<std::string> readLinkLine(int fd);

// args without the boolean flag in any form: "-name", "--name", with or without "=value" (name given
// with its one dash).
std::vector<std::string> withoutFlag(const std::vector<std::string>& args, std::string_view flag);

// One outside text (a path, a board's message, a version, a name) made safe for one terminal line,
// on its own and never with the sentence around it: cut to max bytes, and then it ends in "…".
std::string plainLine(std::string_view text, int max = sanitize::DefaultLimits().TitleMax);
// The longest error text (or line worded of plain pieces elsewhere) printed whole.
inline constexpr int errorLineMax = sanitize::ErrorLineMax;
// An error's text made safe for one line, with room for the outside texts it names.
std::string plainError(const Error& err);

// The failure writer of a pass: "nuvrel: " + the message + a newline on err; returns 1.
template <class... Args>
int failf(std::FILE* err, fmt::format_string<Args...> format, Args&&... args) {
  fmt::print(err, "nuvrel: {}\n", fmt::format(format, std::forward<Args>(args)...));
  return 1;
}

}  // namespace nuvrel::cmd
