// Where one pass hands over to parts of the program that are not built yet. Each stands in for the
// real function of the same name and is replaced by it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cmd/nuvrel/run.hpp"

namespace nuvrel::cmd {

// The update command with the arguments after "update".
int runUpdate(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
// The stand-alone screensaver with its name and seconds per effect, already checked.
int runScreensaver(const std::string& name, std::int64_t fieldSeconds, std::FILE* err);
// Everything after the command line: configuration, key, sign-in and the interface.
int runStartup(const Options& opts, std::FILE* out, std::FILE* err);

}  // namespace nuvrel::cmd
