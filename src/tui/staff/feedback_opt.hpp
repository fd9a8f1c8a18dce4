// The staff chooser's entry for a feedback thread: the FEEDBACK STATUS picker.
#pragma once

#include <optional>

#include "tui/draw/rows_threads.hpp"
#include "tui/staff/sysop_form.hpp"

namespace nuvrel::tui {

// "f" on a thread of the feedback district; none for another thread.
std::optional<sysopOpt> feedbackStatusOpt(const threadRow& head);

}  // namespace nuvrel::tui
