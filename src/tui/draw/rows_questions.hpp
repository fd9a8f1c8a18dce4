// Question and feedback text as thread rows and error wording use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nuvrel::client {
struct FeedbackTag;
}

namespace nuvrel::tui {

struct feedbackRow {
  std::string Status{};   // cleaned; "new" when the board sent none
  std::string Version{};  // cleaned, at most 40 characters
  int64_t Dup = 0;        // the thread it duplicates
  bool operator==(const feedbackRow&) const = default;
};

// The sentence for a question-and-answer refusal code; empty for any other code.
std::string_view questionErrWords(std::string_view code);
// The phase when it is one the interface knows, else empty.
std::string aqPhase(std::string_view phase);
std::optional<feedbackRow> rowFeedback(const client::FeedbackTag* tag);

}  // namespace nuvrel::tui
