#include "tui/draw/rows_staff.hpp"

#include "client/records.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

namespace {
constexpr size_t kMaxEvidence = 10;
}

std::vector<std::string> cleanEvidence(const std::vector<std::string>& links) {
  std::vector<std::string> out;
  for (const std::string& l : links) {
    if (out.size() == kMaxEvidence) break;
    if (std::string c = oneLine(cleanTitle(l)); !c.empty()) out.push_back(std::move(c));
  }
  return out;
}

reviewRow rowReview(const client::ReviewSummary& s) {
  const bool dm = s.Kind == "dm_message" || s.DMMessageID > 0;
  return {.ID = s.ID,
          .DM = dm,
          .Post = s.PostID,
          .MS = s.DMMessageID,
          .RuleID = s.RuleID,
          .RuleKey = cleanTag(s.RuleKey),
          .Source = cleanTag(s.Source),
          .State = cleanTag(s.State),
          .Outcome = cleanTag(s.Outcome),
          .Opened = unixMs(s.OpenedAt),
          .Note = oneLine(cleanBody(s.Note)),
          .Claimed = cleanHandle(s.ClaimedBy),
          .AgentNote = cleanBody(s.AgentNote),
          .AuthorDeleted = s.PostDeletedByAuthor && !dm,
          .Evidence = cleanEvidence(s.EvidenceLinks)};
}

std::vector<reviewRow> rowReviews(const std::vector<client::ReviewSummary>& ss) {
  return mapRows(ss, rowReview);
}

}  // namespace nuvrel::tui
