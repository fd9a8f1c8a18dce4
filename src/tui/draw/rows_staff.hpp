// Row records of the staff console's review queue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tui/draw/rows_people.hpp"

namespace nuvrel::client {
struct ReviewSummary;
struct ReviewDetail;
struct AfterReview;
struct SysopAppeal;
}  // namespace nuvrel::client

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

// One earlier text of a reviewed post.
struct reviewRev {
  int64_t Seq = 0;
  std::string Body{};
  int64_t Replaced = 0;
  bool Reported = false;  // the version that was reported
};

// The post or message a staff decision is about; the post-only fields stay empty for a message.
struct reviewBody {
  int64_t ID = 0;
  std::string Author{};
  bool Bot = false;
  std::string Body{};
  int64_t Created = 0;
  int64_t EditSeq = 0;
  bool Hidden = false;
  std::string HiddenBy{};  // rule key without "rule-"
  bool Removed = false;
  bool Deleted = false;
  std::vector<reviewRev> Revs{};
};

struct reviewView {
  reviewRow Sum{};
  std::string RuleTitle{};
  std::string RuleText{};
  std::optional<reviewBody> Post{};
  std::optional<reviewBody> DM{};
  std::string District{};
  int64_t ThreadID = 0;
  std::vector<int64_t> PostIDs{};
  std::string ThreadKey{};  // raw district, to load the thread for context
};

struct afterRow {
  int64_t ID = 0;
  std::string Source{};
  modLogRow Action{};
  std::string Reason{};
  std::string ScreenReason{};
  std::optional<reviewBody> Post{};
  bool InForce = false;
  int64_t Until = 0;
  int64_t Created = 0;
};

struct sysopAppealRow {
  int64_t ID = 0;
  int64_t ModAction = 0;
  std::string Appellant{};
  std::string Statement{};
  int64_t Created = 0;
  std::string Decision{};
  modLogRow Action{};
  std::string AgentNote{};  // the moderating agent's private note, for staff only
};

// Links cleaned as one-line titles, empties dropped, at most the first ten.
std::vector<std::string> cleanEvidence(const std::vector<std::string>& links);
reviewRow rowReview(const client::ReviewSummary& s);
std::vector<reviewRow> rowReviews(const std::vector<client::ReviewSummary>& ss);
reviewView rowReviewDetail(const client::ReviewDetail& d);
std::vector<afterRow> rowAfterReviews(const std::vector<client::AfterReview>& as);
std::vector<sysopAppealRow> rowSysopAppeals(const std::vector<client::SysopAppeal>& as);

}  // namespace nuvrel::tui
