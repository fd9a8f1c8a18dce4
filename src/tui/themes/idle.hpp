// The screensaver in the client: the idle timer that starts it, what holds it off, and its picture
// with the status row of unread mail and the connection.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tui/core/draw_ctx.hpp"
#include "tui/draw/styled_line.hpp"

namespace nuvrel::tui {

class Model;

// 0 when the screensaver is off (reduced motion, or no minutes set).
std::chrono::minutes saverDelay(const Model& m);
// Nothing on the screen is in the middle of something the saver would hide.
bool saverAllowed(Model& m);
// "mail N" and the connection's trouble, joined; empty when there is nothing to tell.
std::string saverStatus(const Model& m);
// h rows of exactly w cells.
lines saverLines(const drawCtx& dc, int w, int h);

}  // namespace nuvrel::tui
