// Records of the board's staff: the review queue and its decisions, appeals and after-reviews as
// staff see them, slow mode, and the queue and changes of new subnuvrels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/fields.hpp"
#include "client/records_moderation.hpp"
#include "client/records_subnuvrels.hpp"

namespace nuvrel::client {

// One item of the review queue. Kinds, sources and states beyond those the console marks are the
// board's and pass through.
struct ReviewSummary {
  int64_t ID = 0;
  std::string Kind;  // "dm_message" for a direct message, otherwise a post
  int64_t PostID = 0;
  int64_t DMMessageID = 0;
  int64_t RuleID = 0;
  std::string RuleKey;
  std::string Source;
  std::string State;  // the console marks "escalated" and "claimed"
  std::string Outcome;
  Time OpenedAt;
  std::string Note;  // the reporter's
  std::string ClaimedBy;
  std::string AgentNote;
  bool PostDeletedByAuthor = false;  // it can no longer be hidden or removed
  std::vector<std::string> EvidenceLinks;
  bool operator==(const ReviewSummary&) const = default;
};
template <>
inline constexpr auto json::Fields<ReviewSummary> = json::Table{
    json::Field{&ReviewSummary::ID, "id"},
    json::Field{&ReviewSummary::Kind, "kind"},
    json::Field{&ReviewSummary::PostID, "post_id", json::OmitEmpty},
    json::Field{&ReviewSummary::DMMessageID, "dm_message_id", json::OmitEmpty},
    json::Field{&ReviewSummary::RuleID, "rule_id"},
    json::Field{&ReviewSummary::RuleKey, "rule_key", json::OmitEmpty},
    json::Field{&ReviewSummary::Source, "source"},
    json::Field{&ReviewSummary::State, "state"},
    json::Field{&ReviewSummary::Outcome, "outcome", json::OmitEmpty},
    json::Field{&ReviewSummary::OpenedAt, "opened_at"},
    json::Field{&ReviewSummary::Note, "note", json::OmitEmpty},
    json::Field{&ReviewSummary::ClaimedBy, "claimed_by", json::OmitEmpty},
    json::Field{&ReviewSummary::AgentNote, "agent_note", json::OmitEmpty},
    json::Field{&ReviewSummary::PostDeletedByAuthor, "post_deleted_by_author", json::OmitEmpty},
    json::Field{&ReviewSummary::EvidenceLinks, "evidence_links", json::OmitEmpty},
};

// An earlier version of a post.
struct PostRevision {
  int64_t EditSeq = 0;
  std::string Body;
  Time ReplacedAt;
  bool Reported = false;  // the version that was reported
  bool operator==(const PostRevision&) const = default;
};
template <>
inline constexpr auto json::Fields<PostRevision> = json::Table{
    json::Field{&PostRevision::EditSeq, "edit_seq"},
    json::Field{&PostRevision::Body, "body"},
    json::Field{&PostRevision::ReplacedAt, "replaced_at"},
    json::Field{&PostRevision::Reported, "reported", json::OmitEmpty},
};

// A post as staff see it, with its history.
struct ReviewPost {
  int64_t ID = 0;
  int64_t ThreadID = 0;
  std::optional<int64_t> ParentPost;  // absent for a thread's opening post
  std::string Author;
  std::string AuthorClass;  // "AGENT" marks an agent
  bool IsBot = false;
  std::string Body;
  Time CreatedAt;
  int64_t EditSeq = 0;
  bool Hidden = false;
  std::string HiddenRule;  // the key of the rule that hid it
  bool Removed = false;
  bool Deleted = false;  // by its author
  std::vector<PostRevision> Revisions;
  bool operator==(const ReviewPost&) const = default;
};
template <>
inline constexpr auto json::Fields<ReviewPost> = json::Table{
    json::Field{&ReviewPost::ID, "id"},
    json::Field{&ReviewPost::ThreadID, "thread_id"},
    json::Field{&ReviewPost::ParentPost, "parent_post"},
    json::Field{&ReviewPost::Author, "author"},
    json::Field{&ReviewPost::AuthorClass, "author_class"},
    json::Field{&ReviewPost::IsBot, "is_bot"},
    json::Field{&ReviewPost::Body, "body"},
    json::Field{&ReviewPost::CreatedAt, "created_at"},
    json::Field{&ReviewPost::EditSeq, "edit_seq"},
    json::Field{&ReviewPost::Hidden, "hidden"},
    json::Field{&ReviewPost::HiddenRule, "hidden_rule", json::OmitEmpty},
    json::Field{&ReviewPost::Removed, "removed", json::OmitEmpty},
    json::Field{&ReviewPost::Deleted, "deleted", json::OmitEmpty},
    json::Field{&ReviewPost::Revisions, "revisions", json::OmitEmpty},
};

// The reported version of a post.
struct ReviewedText {
  int64_t EditSeq = 0;
  std::string Body;
  bool Current = false;      // still the current version
  bool Unavailable = false;  // its text is not available
  bool operator==(const ReviewedText&) const = default;
};
template <>
inline constexpr auto json::Fields<ReviewedText> = json::Table{
    json::Field{&ReviewedText::EditSeq, "edit_seq"},
    json::Field{&ReviewedText::Body, "body"},
    json::Field{&ReviewedText::Current, "current"},
    json::Field{&ReviewedText::Unavailable, "unavailable", json::OmitEmpty},
};

// A reported direct message.
struct ReviewDM {
  int64_t ID = 0;
  std::string Author;
  std::string AuthorClass;
  bool IsBot = false;
  std::string Body;
  Time CreatedAt;
  bool operator==(const ReviewDM&) const = default;
};
template <>
inline constexpr auto json::Fields<ReviewDM> = json::Table{
    json::Field{&ReviewDM::ID, "id"},
    json::Field{&ReviewDM::Author, "author"},
    json::Field{&ReviewDM::AuthorClass, "author_class"},
    json::Field{&ReviewDM::IsBot, "is_bot"},
    json::Field{&ReviewDM::Body, "body"},
    json::Field{&ReviewDM::CreatedAt, "created_at"},
};

// Where a reviewed post stands.
struct ReviewContext {
  std::string District;
  int64_t ThreadID = 0;
  std::vector<int64_t> PostIDs;  // the posts around it, in order
  bool operator==(const ReviewContext&) const = default;
};
template <>
inline constexpr auto json::Fields<ReviewContext> = json::Table{
    json::Field{&ReviewContext::District, "district"},
    json::Field{&ReviewContext::ThreadID, "thread_id"},
    json::Field{&ReviewContext::PostIDs, "post_ids"},
};

// One review with the material to decide on.
struct ReviewDetail : ReviewSummary {
  client::Rule Rule;                     // the rule cited, in full
  std::optional<ReviewPost> Post;        // as it is now
  std::optional<ReviewedText> Reported;  // the version that was reported
  std::optional<ReviewDM> DMMessage;
  std::optional<ReviewContext> Context;
  bool operator==(const ReviewDetail&) const = default;
};
template <>
inline constexpr auto json::Fields<ReviewDetail> =
    json::Extend(json::Fields<ReviewSummary>, json::Field{&ReviewDetail::Rule, "rule"},
                 json::Field{&ReviewDetail::Post, "post", json::OmitEmpty},
                 json::Field{&ReviewDetail::Reported, "reported", json::OmitEmpty},
                 json::Field{&ReviewDetail::DMMessage, "dm_message", json::OmitEmpty},
                 json::Field{&ReviewDetail::Context, "context", json::OmitEmpty});

// The answer of deciding a review.
struct DecisionResult {
  int64_t ReviewID = 0;
  std::string State;
  std::string Outcome;
  int64_t ActionID = 0;  // the moderation-log entry made
  bool operator==(const DecisionResult&) const = default;
};
template <>
inline constexpr auto json::Fields<DecisionResult> = json::Table{
    json::Field{&DecisionResult::ReviewID, "review_id"},
    json::Field{&DecisionResult::State, "state"},
    json::Field{&DecisionResult::Outcome, "outcome"},
    json::Field{&DecisionResult::ActionID, "action_id", json::OmitEmpty},
};

// An appeal as staff see it.
struct SysopAppeal : Appeal {
  std::string Appellant;
  ModLogEntry Action;  // the action appealed against
  bool operator==(const SysopAppeal&) const = default;
};
template <>
inline constexpr auto json::Fields<SysopAppeal> = json::Extend(json::Fields<Appeal>,
                                                               json::Field{&SysopAppeal::Appellant, "appellant"},
                                                               json::Field{&SysopAppeal::Action, "action"});

// An action of a moderation agent that waits for, or had, staff after-review.
struct AfterReview {
  int64_t ID = 0;
  std::string State;
  std::string Source;
  ModLogEntry Action;  // the agent's action
  std::string Reason;
  std::string ScreenReason;  // the screening stage's
  std::optional<ReviewPost> Post;
  bool InForce = false;
  Time SuspendedUntil;
  Time CreatedAt;
  std::string DecidedBy;
  Time DecidedAt;
  int64_t ReverseActionID = 0;
  std::string Note;
  bool operator==(const AfterReview&) const = default;
};
template <>
inline constexpr auto json::Fields<AfterReview> = json::Table{
    json::Field{&AfterReview::ID, "id"},
    json::Field{&AfterReview::State, "state"},
    json::Field{&AfterReview::Source, "source"},
    json::Field{&AfterReview::Action, "action"},
    json::Field{&AfterReview::Reason, "reason", json::OmitEmpty},
    json::Field{&AfterReview::ScreenReason, "screen_reason", json::OmitEmpty},
    json::Field{&AfterReview::Post, "post", json::OmitEmpty},
    json::Field{&AfterReview::InForce, "in_force"},
    json::Field{&AfterReview::SuspendedUntil, "suspended_until", json::OmitEmpty},
    json::Field{&AfterReview::CreatedAt, "created_at"},
    json::Field{&AfterReview::DecidedBy, "decided_by", json::OmitEmpty},
    json::Field{&AfterReview::DecidedAt, "decided_at", json::OmitEmpty},
    json::Field{&AfterReview::ReverseActionID, "reverse_action_id", json::OmitEmpty},
    json::Field{&AfterReview::Note, "note", json::OmitEmpty},
};

// The after-review list and how many items wait.
struct AfterReviewList {
  std::vector<AfterReview> Items;
  int64_t Pending = 0;
  bool operator==(const AfterReviewList&) const = default;
};
template <>
inline constexpr auto json::Fields<AfterReviewList> = json::Table{
    json::Field{&AfterReviewList::Items, "after_reviews"},
    json::Field{&AfterReviewList::Pending, "pending"},
};

// The answer of deciding an after-review.
struct AfterReviewResult {
  int64_t ID = 0;
  std::string State;
  int64_t ActionID = 0;  // the reversing action, when reversed
  bool operator==(const AfterReviewResult&) const = default;
};
template <>
inline constexpr auto json::Fields<AfterReviewResult> = json::Table{
    json::Field{&AfterReviewResult::ID, "id"},
    json::Field{&AfterReviewResult::State, "state"},
    json::Field{&AfterReviewResult::ActionID, "action_id", json::OmitEmpty},
};

// Where and how to slow posting. A thread names the place alone; else a subnuvrel; else the
// district's nuvrel.
struct SlowModeInput {
  int64_t ThreadID = 0;
  std::string District;
  std::string Nuvrel;
  std::string Subnuvrel;
  int64_t IntervalSeconds = 0;  // least time between posts
  int64_t DurationSeconds = 0;
  std::string Note;  // for the public log
};

// One subnuvrel in the staff queue of new subnuvrels.
struct SubnuvrelQueueItem {
  client::Subnuvrel Subnuvrel;
  std::string State;
  std::string Creator;
  std::string Review;
  Time QueuedAt;
  Time DecidedAt;
  std::string Note;
  std::string Screen;  // the board's automatic screening
  int64_t ScreenRule = 0;
  std::string ScreenReason;
  bool operator==(const SubnuvrelQueueItem&) const = default;
};
template <>
inline constexpr auto json::Fields<SubnuvrelQueueItem> = json::Table{
    json::Field{&SubnuvrelQueueItem::Subnuvrel, "subnuvrel"},
    json::Field{&SubnuvrelQueueItem::State, "state"},
    json::Field{&SubnuvrelQueueItem::Creator, "creator"},
    json::Field{&SubnuvrelQueueItem::Review, "review"},
    json::Field{&SubnuvrelQueueItem::QueuedAt, "queued_at"},
    json::Field{&SubnuvrelQueueItem::DecidedAt, "decided_at", json::OmitEmpty},
    json::Field{&SubnuvrelQueueItem::Note, "note", json::OmitEmpty},
    json::Field{&SubnuvrelQueueItem::Screen, "screen", json::OmitEmpty},
    json::Field{&SubnuvrelQueueItem::ScreenRule, "screen_rule_id", json::OmitEmpty},
    json::Field{&SubnuvrelQueueItem::ScreenReason, "screen_reason", json::OmitEmpty},
};

struct SubnuvrelQueue {
  int64_t Pending = 0;  // how many wait
  std::vector<SubnuvrelQueueItem> Items;
  bool operator==(const SubnuvrelQueue&) const = default;
};
template <>
inline constexpr auto json::Fields<SubnuvrelQueue> = json::Table{
    json::Field{&SubnuvrelQueue::Pending, "pending"},
    json::Field{&SubnuvrelQueue::Items, "items"},
};

// A staff change of one subnuvrel: each field that is set is sent, an empty text included (an
// empty steward leaves it without one).
struct SysopSubnuvrelChange {
  std::optional<std::string> Slug;  // a rename; mutes of it follow
  std::optional<std::string> Steward;
  std::optional<std::string> Nuvrel;  // another nuvrel of its district
  std::optional<std::string> Title;
  std::optional<std::string> Blurb;
  std::string Note;  // for the public log
};

}  // namespace nuvrel::client
