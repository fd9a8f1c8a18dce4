// The interface runner: runs a full-screen model in the terminal and turns its ending into a pass
// result; and the platform callbacks the interface is given.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "term/program.hpp"

namespace nuvrel::cmd {

// Runs one model in the terminal until it quits. Process-wide and replaceable (tests stand in
// for the terminal); the default wraps the model, runs it under the platform's options and
// attaches the platform around the run.
extern std::function<Status(std::shared_ptr<term::Model>)> runProgram;
Status defaultRunProgram(std::shared_ptr<term::Model> model);

// Runs the model, calls its Shutdown, reports on err, and gives the pass result: 0 (the
// after-steps ran), 1 (a failure, reported) or -1 (the member signed out; no after-steps).
int runUI(std::shared_ptr<term::Model> model, std::FILE* err, const std::vector<std::function<void()>>& after);

// "this program cannot open links here": there is no link opener. One value, recognised by identity.
extern const errors::Error ErrCannotOpenLinks;

// The platform's link opener; ErrCannotOpenLinks where there is none.
Status openURL(std::string_view link);
// The platform's clipboard copy.
Status copyText(std::string_view text);
// Whether the surroundings send the Global Privacy Control signal: never in a terminal.
bool GlobalPrivacyControl();

}  // namespace nuvrel::cmd
