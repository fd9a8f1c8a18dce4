// The status line under the body, and the few ways every subsystem reports through it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/errors.hpp"

namespace nuvrel::tui {

class Model;

enum statusKind : int { statusNone = 0, statusNotice = 1, statusError = 2 };

struct statusLine {
  statusKind kind = statusNone;
  std::string text{};
  friend bool operator==(const statusLine&, const statusLine&) = default;
};

// Failures a feature words itself, registered once at start-up and asked in that order: a taker
// handles the error whole (a client too old for the board), before any wording; a line words a
// refusal of the feature's own, before the generic wording ("" when it is not one), and may note
// what the refusal tells (moderation: a suspension or a ban), so every line is asked.
using failTaker = std::function<bool(Model& m, const Error& err)>;
using failLine = std::function<std::string(Model& m, const Error& err)>;
void registerFailTaker(failTaker t);
void registerFailLine(failLine l);
// The first non-empty sentence of the registered lines; empty when none knows the refusal.
std::string refusalLine(Model& m, const Error& err);

void notice(Model& m, std::string text);
// A failed action ("load the thread"), worded from the error.
void fail(Model& m, std::string_view what, const Error& err);
// "You are offline; <what> is not available."
std::string offlineText(std::string_view what);
// A failed write: offline on a network failure, else worded as fail.
void failWrite(Model& m, std::string_view offlineWhat, std::string_view failWhat, const Error& err);
// An answer came from the service.
void online(Model& m);
// After a fresh answer: offline follows the answer's offline mark.
void noteFresh(Model& m, bool offlineMark);

}  // namespace nuvrel::tui
