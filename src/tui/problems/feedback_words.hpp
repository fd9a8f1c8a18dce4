// Feedback statuses and question phases as thread lists and detail panes word them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tui/draw/line.hpp"
#include "tui/draw/rows_questions.hpp"

namespace nuvrel::tui {

class Theme;

// "[fixed 1.2]", "[won't do]", "[dup #4]", "[in progress]", "[new]"; empty without feedback.
std::string feedbackTag(const std::optional<feedbackRow>& f);
// "fixed in 1.2", "won't do", "a duplicate of #4", "in progress"; empty without feedback.
std::string feedbackWords(const std::optional<feedbackRow>& f);
// The words of a question notice kind; nullopt for any other kind.
std::optional<std::string> questionNoticeWords(std::string_view kind);
// The phase in words for "closed", "workroom" and "answering"; else empty.
std::string questionListWords(std::string_view phase);
// "[Q]" dimmed for a closed question, accented while open; none for other phases.
std::optional<seg> questionMark(std::string_view phase, const Theme& th);

}  // namespace nuvrel::tui
