// The update command and the interface's self-update.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/context.hpp"
#include "base/errors.hpp"

namespace nuvrel::cmd {

// `nuvrel update` with the arguments after "update": 0, 1, or 2 for a usage error.
int runUpdate(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

// Installs the newest build from site (the official one when empty); the version now installed.
Result<std::string> selfUpdate(const Context& ctx, const std::string& site);

// Whether standard input is a terminal the member can answer on. Replaceable for tests.
extern std::function<bool()> stdinIsTerminal;
// Where the answer to the download-site question is read from.
extern int updateInput;
// This program's own file. Replaceable for tests, which must not replace themselves.
extern std::function<Result<std::string>()> programFile;

}  // namespace nuvrel::cmd
