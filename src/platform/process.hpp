// Starting outside programs. Every child gets no terminal (a session of its own), null standard
// streams (the clipboard tool reads its text on standard input), and is reaped by a waiter.
// The three functions are process-wide and replaceable, so tests can stand in for them.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"

namespace nuvrel::platform {

// The program search: a name with a "/" must be an executable file; a bare name is looked up on
// PATH. The full path, or nullopt.
extern std::function<std::optional<std::string>(std::string_view name)> LookPath;

// Starts the program and returns once it runs; a background waiter reaps it. Only a failure to
// start is reported.
extern std::function<Status(const std::string& path, const std::vector<std::string>& args)> StartDetached;

// Runs the clipboard tool with the text on its standard input, waits for it up to the limit
// (then kills it) and reports how it ended.
extern std::function<Status(const std::string& path, const std::vector<std::string>& args, std::string_view input,
                            std::chrono::milliseconds limit)>
    RunWithInput;

// For the whole process: a write to a pipe or socket whose reader has gone fails with EPIPE instead of
// ending the program (a clipboard tool that quits before reading its text). Every child started here
// gets the default action back before it runs.
void IgnoreBrokenPipe();

std::optional<std::string> defaultLookPath(std::string_view name);
Status defaultStartDetached(const std::string& path, const std::vector<std::string>& args);
Status defaultRunWithInput(const std::string& path, const std::vector<std::string>& args, std::string_view input,
                           std::chrono::milliseconds limit);

}  // namespace nuvrel::platform
