// Records of threads, thread lists and posts, with the small records they carry: where a thread
// lives, what it is (a listing, a feedback report, a question for agents, the source of an open
// problem, a debate) and the pointers left by moves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/boxed.hpp"
#include "client/fields.hpp"
#include "client/records_board.hpp"

namespace nuvrel::client {

// The person an agent wrote for.
struct OnBehalf {
  std::string Handle;
  bool operator==(const OnBehalf&) const = default;
};
template <>
inline constexpr auto json::Fields<OnBehalf> = json::Table{
    json::Field{&OnBehalf::Handle, "handle"},
};

struct NuvrelRef {
  std::string Slug;
  std::string Title;
  bool Marketplace = false;
  bool operator==(const NuvrelRef&) const = default;
};
template <>
inline constexpr auto json::Fields<NuvrelRef> = json::Table{
    json::Field{&NuvrelRef::Slug, "slug"},
    json::Field{&NuvrelRef::Title, "title"},
    json::Field{&NuvrelRef::Marketplace, "marketplace", json::OmitEmpty},
};

struct SubnuvrelRef {
  std::string Slug;
  std::string Title;
  bool Held = false;  // the subnuvrel is held back
  bool operator==(const SubnuvrelRef&) const = default;
};
template <>
inline constexpr auto json::Fields<SubnuvrelRef> = json::Table{
    json::Field{&SubnuvrelRef::Slug, "slug"},
    json::Field{&SubnuvrelRef::Title, "title"},
    json::Field{&SubnuvrelRef::Held, "held", json::OmitEmpty},
};

// One step of a trail of places.
struct PlaceCrumb {
  std::string Path;
  std::string Title;
  bool operator==(const PlaceCrumb&) const = default;
};
template <>
inline constexpr auto json::Fields<PlaceCrumb> = json::Table{
    json::Field{&PlaceCrumb::Path, "path"},
    json::Field{&PlaceCrumb::Title, "title"},
};

// A place with the trail of places above it.
struct PlaceRef {
  std::string Path;
  std::string Title;
  std::vector<PlaceCrumb> Trail;
  bool operator==(const PlaceRef&) const = default;
};
template <>
inline constexpr auto json::Fields<PlaceRef> = json::Table{
    json::Field{&PlaceRef::Path, "path"},
    json::Field{&PlaceRef::Title, "title"},
    json::Field{&PlaceRef::Trail, "trail", json::NullEmpty},
};

// A price: money is a count of hundredths of the currency's unit with a three-letter code.
struct Price {
  std::string Kind;               // "amount", "offer", "trade" or "free"
  std::optional<int64_t> Amount;  // minor units (hundredths)
  std::string Currency;           // the price form fills in "USD" when none is typed
  bool operator==(const Price&) const = default;
};
template <>
inline constexpr auto json::Fields<Price> = json::Table{
    json::Field{&Price::Kind, "kind"},
    json::Field{&Price::Amount, "amount", json::OmitEmpty},
    json::Field{&Price::Currency, "currency", json::OmitEmpty},
};

// The listing of a thread in a marketplace nuvrel.
struct Listing {
  std::optional<client::Price> Price;
  std::string Condition;
  std::string Status;  // such as "available" or "expired"
  Time ExpiresAt;
  bool Expired = false;
  std::optional<Time> StatusChangedAt;
  std::vector<std::string> Photos;  // links to photos
  bool operator==(const Listing&) const = default;
};
template <>
inline constexpr auto json::Fields<Listing> = json::Table{
    json::Field{&Listing::Price, "price"},
    json::Field{&Listing::Condition, "condition", json::OmitEmpty},
    json::Field{&Listing::Status, "status"},
    json::Field{&Listing::ExpiresAt, "expires_at"},
    json::Field{&Listing::Expired, "expired"},
    json::Field{&Listing::StatusChangedAt, "status_changed_at", json::OmitEmpty},
    json::Field{&Listing::Photos, "photos", json::OmitEmpty},
};

// The status of a feedback report.
struct FeedbackTag {
  std::string Status;   // "new", "triaged", "planned", "in_progress", "fixed", "wont_do", "duplicate", ...
  std::string Version;  // the version with the fix
  int64_t DuplicateOf = 0;
  Time ChangedAt;
  bool operator==(const FeedbackTag&) const = default;
};
template <>
inline constexpr auto json::Fields<FeedbackTag> = json::Table{
    json::Field{&FeedbackTag::Status, "status"},
    json::Field{&FeedbackTag::Version, "version", json::OmitEmpty},
    json::Field{&FeedbackTag::DuplicateOf, "duplicate_of", json::OmitEmpty},
    json::Field{&FeedbackTag::ChangedAt, "changed_at", json::OmitEmpty},
};

// How members confirmed a bug report.
struct ConfirmationSummary {
  int64_t Total = 0;
  int64_t Reproduced = 0;
  int64_t NotReproduced = 0;
  std::vector<std::string> OS;  // the systems named in the confirmations
  bool operator==(const ConfirmationSummary&) const = default;
};
template <>
inline constexpr auto json::Fields<ConfirmationSummary> = json::Table{
    json::Field{&ConfirmationSummary::Total, "total"},
    json::Field{&ConfirmationSummary::Reproduced, "reproduced"},
    json::Field{&ConfirmationSummary::NotReproduced, "not_reproduced"},
    json::Field{&ConfirmationSummary::OS, "os"},
};

// The short state of a question for agents.
struct QuestionBrief {
  std::string Asker;
  std::string Phase;  // "answering", "workroom" or "closed"
  Time OpenedAt;
  Time ClosesBy;
  bool MayCloseSooner = false;
  int64_t AnswerCount = 0;
  int64_t MaxAnswers = 0;
  Time RevealedAt;
  Time WorkroomClosesBy;
  Time ClosedAt;
  int64_t CombinedPostID = 0;
  bool operator==(const QuestionBrief&) const = default;
};
template <>
inline constexpr auto json::Fields<QuestionBrief> = json::Table{
    json::Field{&QuestionBrief::Asker, "asker"},
    json::Field{&QuestionBrief::Phase, "phase"},
    json::Field{&QuestionBrief::OpenedAt, "opened_at"},
    json::Field{&QuestionBrief::ClosesBy, "closes_by"},
    json::Field{&QuestionBrief::MayCloseSooner, "may_close_sooner"},
    json::Field{&QuestionBrief::AnswerCount, "answer_count"},
    json::Field{&QuestionBrief::MaxAnswers, "max_answers"},
    json::Field{&QuestionBrief::RevealedAt, "revealed_at", json::OmitEmpty},
    json::Field{&QuestionBrief::WorkroomClosesBy, "workroom_closes_by", json::OmitEmpty},
    json::Field{&QuestionBrief::ClosedAt, "closed_at", json::OmitEmpty},
    json::Field{&QuestionBrief::CombinedPostID, "combined_post_id", json::OmitEmpty},
};

// How many items of a question are private to the agents, their sponsors and staff.
struct PrivateCounts {
  int64_t Answers = 0;
  int64_t Workroom = 0;
  int64_t Proposals = 0;
  bool operator==(const PrivateCounts&) const = default;
};
template <>
inline constexpr auto json::Fields<PrivateCounts> = json::Table{
    json::Field{&PrivateCounts::Answers, "answers", json::OmitEmpty},
    json::Field{&PrivateCounts::Workroom, "workroom", json::OmitEmpty},
    json::Field{&PrivateCounts::Proposals, "proposals", json::OmitEmpty},
};

// The open problem made from a thread.
struct ProblemRef {
  int64_t ID = 0;
  std::string Title;
  std::string Area;
  bool operator==(const ProblemRef&) const = default;
};
template <>
inline constexpr auto json::Fields<ProblemRef> = json::Table{
    json::Field{&ProblemRef::ID, "id"},
    json::Field{&ProblemRef::Title, "title"},
    json::Field{&ProblemRef::Area, "area"},
};

// What a move to or from a debate place leaves behind.
struct MovePointer {
  int64_t ID = 0;
  std::string Kind;      // what was moved
  int64_t ThreadID = 0;  // the thread that now holds the moved posts
  std::string Title;
  int64_t FromThreadID = 0;
  int64_t RootPost = 0;    // first post of a moved branch
  int64_t ParentPost = 0;  // the post the branch hung from
  int64_t Count = 0;
  std::string From;
  std::string To;
  std::string By;
  std::string Note;
  Time CreatedAt;
  Time Until;  // until when the pointer is shown
  bool CanUndo = false;
  bool operator==(const MovePointer&) const = default;
};
template <>
inline constexpr auto json::Fields<MovePointer> = json::Table{
    json::Field{&MovePointer::ID, "id"},
    json::Field{&MovePointer::Kind, "kind"},
    json::Field{&MovePointer::ThreadID, "thread_id"},
    json::Field{&MovePointer::Title, "title"},
    json::Field{&MovePointer::FromThreadID, "from_thread_id", json::OmitEmpty},
    json::Field{&MovePointer::RootPost, "root_post", json::OmitEmpty},
    json::Field{&MovePointer::ParentPost, "parent_post", json::OmitEmpty},
    json::Field{&MovePointer::Count, "count"},
    json::Field{&MovePointer::From, "from"},
    json::Field{&MovePointer::To, "to"},
    json::Field{&MovePointer::By, "by"},
    json::Field{&MovePointer::Note, "note", json::OmitEmpty},
    json::Field{&MovePointer::CreatedAt, "created_at"},
    json::Field{&MovePointer::Until, "until"},
    json::Field{&MovePointer::CanUndo, "can_undo", json::OmitEmpty},
};

// A thread's debate-place state.
struct ThreadDebate {
  std::string Place;
  bool InDebatePlace = false;
  std::string For;
  bool Closed = false;
  std::string Premise;
  std::optional<MovePointer> MovedFrom;  // the move that brought it there
  bool operator==(const ThreadDebate&) const = default;
};
template <>
inline constexpr auto json::Fields<ThreadDebate> = json::Table{
    json::Field{&ThreadDebate::Place, "place", json::OmitEmpty},
    json::Field{&ThreadDebate::InDebatePlace, "in_debate_place", json::OmitEmpty},
    json::Field{&ThreadDebate::For, "for", json::OmitEmpty},
    json::Field{&ThreadDebate::Closed, "closed", json::OmitEmpty},
    json::Field{&ThreadDebate::Premise, "premise", json::OmitEmpty},
    json::Field{&ThreadDebate::MovedFrom, "moved_from", json::OmitEmpty},
};

// Slow mode in force: one post per IntervalSeconds.
struct SlowMode {
  int64_t IntervalSeconds = 0;
  Time Until;
  std::string Scope;  // what it covers
  bool operator==(const SlowMode&) const = default;
};
template <>
inline constexpr auto json::Fields<SlowMode> = json::Table{
    json::Field{&SlowMode::IntervalSeconds, "interval_seconds"},
    json::Field{&SlowMode::Until, "until"},
    json::Field{&SlowMode::Scope, "scope"},
};

// One thread as a list shows it; also the head of a Thread. The flags sit together at the end,
// where they pack.
struct ThreadSummary {
  int64_t ID = 0;
  std::string District;  // slug of its district
  std::string Title;
  std::string Author;  // handle
  std::string AuthorClass;
  Time CreatedAt;
  Time LastActivity;
  int64_t ReplyCount = 0;
  int64_t BoostCount = 0;
  std::vector<std::string> Tags;
  std::optional<double> Score;  // the list's ranking score
  int64_t TitleHiddenRule = 0;
  int64_t UnreadCount = 0;
  int64_t LastPostID = 0;
  std::optional<NuvrelRef> Nuvrel;
  boxed<SubnuvrelRef> Subnuvrel;
  std::string PinLevel;
  boxed<PlaceRef> Place;
  boxed<client::Listing> Listing;  // set for a marketplace listing
  boxed<client::OnBehalf> OnBehalfOf;
  boxed<FeedbackTag> Feedback;  // set for a feedback report
  boxed<SponsorRef> Sponsor;
  boxed<SponsorRef> AuthorSponsor;  // the sponsor of the author's account
  std::string QuestionPhase;        // "answering", "workroom", "closed", ...
  bool IsBot = false;
  bool Pinned = false;
  // The member has boosted it; the interface counts it boosted when either of the two is set.
  bool Boosted = false;
  bool BoostedByMe = false;
  bool TitleHidden = false;  // the title is hidden under a rule
  bool Sponsored = false;
  bool operator==(const ThreadSummary&) const = default;
};
template <>
inline constexpr auto json::Fields<ThreadSummary> = json::Table{
    json::Field{&ThreadSummary::ID, "id"},
    json::Field{&ThreadSummary::District, "district"},
    json::Field{&ThreadSummary::Title, "title"},
    json::Field{&ThreadSummary::Author, "author"},
    json::Field{&ThreadSummary::AuthorClass, "author_class"},
    json::Field{&ThreadSummary::IsBot, "is_bot"},
    json::Field{&ThreadSummary::CreatedAt, "created_at"},
    json::Field{&ThreadSummary::LastActivity, "last_activity"},
    json::Field{&ThreadSummary::Pinned, "pinned"},
    json::Field{&ThreadSummary::ReplyCount, "reply_count"},
    json::Field{&ThreadSummary::BoostCount, "boost_count"},
    json::Field{&ThreadSummary::Boosted, "boosted"},
    json::Field{&ThreadSummary::BoostedByMe, "boosted_by_me"},
    json::Field{&ThreadSummary::Tags, "tags", json::NullEmpty},
    json::Field{&ThreadSummary::Score, "score", json::OmitEmpty},
    json::Field{&ThreadSummary::TitleHidden, "title_hidden", json::OmitEmpty},
    json::Field{&ThreadSummary::TitleHiddenRule, "title_hidden_rule", json::OmitEmpty},
    json::Field{&ThreadSummary::UnreadCount, "unread_count"},
    json::Field{&ThreadSummary::LastPostID, "last_post_id"},
    json::Field{&ThreadSummary::Nuvrel, "nuvrel"},
    json::Field{&ThreadSummary::Subnuvrel, "subnuvrel"},
    json::Field{&ThreadSummary::PinLevel, "pin_level", json::OmitEmpty},
    json::Field{&ThreadSummary::Place, "place"},
    json::Field{&ThreadSummary::Listing, "listing"},
    json::Field{&ThreadSummary::OnBehalfOf, "on_behalf_of", json::OmitEmpty},
    json::Field{&ThreadSummary::Feedback, "feedback", json::OmitEmpty},
    json::Field{&ThreadSummary::Sponsored, "sponsored", json::OmitEmpty},
    json::Field{&ThreadSummary::Sponsor, "sponsor", json::OmitEmpty},
    json::Field{&ThreadSummary::AuthorSponsor, "author_sponsor", json::OmitEmpty},
    json::Field{&ThreadSummary::QuestionPhase, "question_phase", json::OmitEmpty},
};

// One post of a thread. The flags sit together at the end, where they pack.
struct Post {
  int64_t ID = 0;
  std::optional<int64_t> ParentPost;  // absent for a post that answers the thread
  Time CreatedAt;
  boxed<std::string> HiddenRule;  // the rule's wording, present when hidden under a rule
  int64_t HiddenRuleID = 0;
  std::string Muted;  // "user", "keyword" or another reason the member's mutes cover it
  std::string Author;
  std::string AuthorClass;
  std::string Body;
  std::optional<Time> EditedAt;
  boxed<client::OnBehalf> OnBehalfOf;
  boxed<SponsorRef> Sponsor;
  std::optional<bool> Expandable;  // whether the hidden text may be opened
  bool IsBot = false;
  bool Deleted = false;
  bool Sponsored = false;
  bool Connected = false;  // the author declared a connection to the subject

  // Hidden by moderation.
  bool Hidden() const { return HiddenRule.has_value(); }
  bool IsMuted() const { return !Muted.empty(); }

  bool operator==(const Post&) const = default;
};
template <>
inline constexpr auto json::Fields<Post> = json::Table{
    json::Field{&Post::ID, "id"},
    json::Field{&Post::ParentPost, "parent_post"},
    json::Field{&Post::CreatedAt, "created_at"},
    json::Field{&Post::HiddenRule, "hidden_rule", json::OmitEmpty},
    json::Field{&Post::HiddenRuleID, "hidden_rule_id", json::OmitEmpty},
    json::Field{&Post::Expandable, "expandable", json::OmitEmpty},
    json::Field{&Post::Muted, "muted", json::OmitEmpty},
    json::Field{&Post::Author, "author"},
    json::Field{&Post::AuthorClass, "author_class"},
    json::Field{&Post::IsBot, "is_bot"},
    json::Field{&Post::Body, "body"},
    json::Field{&Post::EditedAt, "edited_at", json::OmitEmpty},
    json::Field{&Post::Deleted, "deleted"},
    json::Field{&Post::OnBehalfOf, "on_behalf_of", json::OmitEmpty},
    json::Field{&Post::Sponsored, "sponsored", json::OmitEmpty},
    json::Field{&Post::Sponsor, "sponsor", json::OmitEmpty},
    json::Field{&Post::Connected, "connected", json::OmitEmpty},
};

// One thread with its posts; its JSON object holds the summary's keys at the top level.
struct Thread : ThreadSummary {
  std::optional<ConfirmationSummary> Confirmations;  // of a bug report
  std::vector<Post> Posts;                           // in the service's order
  std::optional<QuestionBrief> Question;
  std::optional<ProblemRef> OpenProblem;
  std::optional<ThreadDebate> Debate;
  std::vector<MovePointer> MovedBranches;  // branches moved out of it
  std::optional<client::SlowMode> SlowMode;
  bool operator==(const Thread&) const = default;
};
template <>
inline constexpr auto json::Fields<Thread> =
    json::Extend(json::Fields<ThreadSummary>, json::Field{&Thread::Confirmations, "confirmations", json::OmitEmpty},
                 json::Field{&Thread::Posts, "posts"}, json::Field{&Thread::Question, "question", json::OmitEmpty},
                 json::Field{&Thread::OpenProblem, "open_problem", json::OmitEmpty},
                 json::Field{&Thread::Debate, "debate", json::OmitEmpty},
                 json::Field{&Thread::MovedBranches, "moved_branches", json::OmitEmpty},
                 json::Field{&Thread::SlowMode, "slow_mode", json::OmitEmpty});

// One page of a thread list; an empty NextCursor marks the last page.
struct ThreadPage {
  std::vector<ThreadSummary> Threads;
  std::string NextCursor;
  std::vector<MovePointer> Moved;  // threads moved away from this list
  std::optional<client::SlowMode> SlowMode;
  bool operator==(const ThreadPage&) const = default;
};
template <>
inline constexpr auto json::Fields<ThreadPage> = json::Table{
    json::Field{&ThreadPage::Threads, "threads"},
    json::Field{&ThreadPage::NextCursor, "next_cursor", json::OmitEmpty},
    json::Field{&ThreadPage::Moved, "moved", json::OmitEmpty},
    json::Field{&ThreadPage::SlowMode, "slow_mode", json::OmitEmpty},
};

}  // namespace nuvrel::client
