// Row records of the staff console's review queue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nuvrel::client {
struct ReviewSummary;
}

namespace nuvrel::tui {

struct reviewRow {
  int64_t ID = 0;
  bool DM = false;  // a reported direct message, not a post
  int64_t Post = 0;
  int64_t MS = 0;  // the reported direct message
  int64_t RuleID = 0;
  std::string RuleKey{};
  std::string Source{};
  std::string State{};
  std::string Outcome{};
  int64_t Opened = 0;
  std::string Note{};
  std::string Claimed{};
  std::string AgentNote{};
  bool AuthorDeleted = false;  // posts only
  std::vector<std::string> Evidence{};
};

// Links cleaned as one-line titles, empties dropped, at most the first ten.
std::vector<std::string> cleanEvidence(const std::vector<std::string>& links);
reviewRow rowReview(const client::ReviewSummary& s);
std::vector<reviewRow> rowReviews(const std::vector<client::ReviewSummary>& ss);

}  // namespace nuvrel::tui
