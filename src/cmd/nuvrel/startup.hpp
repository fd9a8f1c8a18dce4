// One pass after the command line: configuration folder, server, key, sign-in with each of its
// outcomes, the cache, the interface, and what is left to say after it.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "cmd/nuvrel/run.hpp"

namespace nuvrel::cmd {

int runStartup(const Options& opts, std::FILE* out, std::FILE* err);
int runScreensaver(const std::string& name, std::int64_t fieldSeconds, std::FILE* err);

// Whether a failed sign-in means the board is there but not serving (429, 502, 503, 504).
bool serverUnavailable(const Error& err);
// "NUVREL" for the built-in board, "" for any other.
std::string homeName(std::string_view server);
// <config home>/omarchy, or "" without a home folder.
std::string omarchyDir();

// Fetches the title now playing from a station's status address.
using NowPlayingFunc =
    std::function<Result<std::string>(const Context& ctx, const std::string& statusURL, const std::string& streamURL)>;
NowPlayingFunc newNowPlaying(const std::string& server);

}  // namespace nuvrel::cmd
