// A bug report's confirmations as shown, and the cleaner of the short one-line values feedback
// shows and posts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::client {
struct ConfirmationSummary;
}

namespace nuvrel::tui {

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
