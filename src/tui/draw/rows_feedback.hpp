// Feedback as shown: a thread's status tag and its words, a bug report's confirmations, and the
// cleaner of the short one-line values feedback shows and posts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::client {
struct ConfirmationSummary;
struct FeedbackTag;
}  // namespace nuvrel::client

namespace nuvrel::tui {

struct feedbackRow {
  std::string Status{};   // cleaned; "new" when the board sent none
  std::string Version{};  // cleaned, at most 40 characters
  int64_t Dup = 0;        // the thread it duplicates
  bool operator==(const feedbackRow&) const = default;
};
std::optional<feedbackRow> rowFeedback(const client::FeedbackTag* tag);

// The statuses staff set, in the order of their picker.
const std::vector<std::string>& feedbackStatuses();
// "[fixed 1.2]", "[won't do]", "[dup #4]", "[in progress]", "[new]"; empty without feedback.
std::string feedbackTag(const std::optional<feedbackRow>& f);
// "fixed in 1.2", "won't do", "a duplicate of #4", "in progress"; empty without feedback.
std::string feedbackWords(const std::optional<feedbackRow>& f);
// The picker's label of a status: "fixed in a version", "duplicate of a thread"; another as it is.
std::string statusWord(std::string_view status);

struct confirmRow {
  int64_t Total = 0;              // members, each counted with their agents
  int64_t NotReproduced = 0;      // of those
  std::vector<std::string> OS{};  // at most 8, none empty
  // "No confirmations yet." or "Confirmed by 3 members (1 not reproduced) on windows/amd64, linux/arm64."
  std::string line() const;
  bool operator==(const confirmRow&) const = default;
};
std::optional<confirmRow> rowConfirm(const client::ConfirmationSummary* s);

// A short value (a version, a system, an environment value) on one line: controls, format
// characters and whatever else does not print become blanks, runs of blanks one, cut to n code
// points without a mark.
std::string envValue(std::string_view text, size_t n);

}  // namespace nuvrel::tui
