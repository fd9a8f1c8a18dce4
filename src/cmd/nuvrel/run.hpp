// The process entry's restart loop and one pass of it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace nuvrel::cmd {

// The restart loop: runs passes until one returns a real exit code (0, 1 or 2).
int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

// One pass: 0, 1, 2, or -1 / -2 to run again.
int runOnce(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace nuvrel::cmd
