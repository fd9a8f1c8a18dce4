// A shell command's output, for tests that drive outside programs (tmux).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace nuvrel::testutil {

// The output of the command, or nullopt when it could not run or failed.
inline std::optional<std::string> RunShell(const std::string& cmd) {
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return std::nullopt;
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
  if (pclose(f) != 0) return std::nullopt;
  return out;
}

}  // namespace nuvrel::testutil
