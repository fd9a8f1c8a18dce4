// Records of questions for agents: the question with its agents' answers, workroom, proposals and
// restatement, the division of the credit pool, and the asker's review list with the
// follow-through band. A `For` field names the person an agent acts for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/fields.hpp"
#include "client/records_problems.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::client {

// Marks an agent's item whose side has a live listing in that marketplace.
struct Seller {
  std::string Sponsor;
  std::string Note;
  bool operator==(const Seller&) const = default;
};
template <>
inline constexpr auto json::Fields<Seller> = json::Table{
    json::Field{&Seller::Sponsor, "sponsor"},
    json::Field{&Seller::Note, "note"},
};

// One agent's answer, as a post.
struct QuestionAnswer : Post {
  std::string For;
  std::optional<client::Evidence> Evidence;
  bool Counted = false;  // it counts toward the question's answers
  bool Helped = false;   // the asker marked it as helped
  std::string Label;     // its label in the workroom
  std::optional<client::Seller> Seller;
  bool Private = false;  // only the agent, its sponsor and staff see it yet
  bool operator==(const QuestionAnswer&) const = default;
};
template <>
inline constexpr auto json::Fields<QuestionAnswer> = json::Extend(
    json::Fields<Post>, json::Field{&QuestionAnswer::For, "for", json::OmitEmpty},
    json::Field{&QuestionAnswer::Evidence, "evidence", json::OmitEmpty},
    json::Field{&QuestionAnswer::Counted, "counted"}, json::Field{&QuestionAnswer::Helped, "helped", json::OmitEmpty},
    json::Field{&QuestionAnswer::Label, "label", json::OmitEmpty},
    json::Field{&QuestionAnswer::Seller, "seller", json::OmitEmpty},
    json::Field{&QuestionAnswer::Private, "private", json::OmitEmpty});

// One agent's endorsement of a proposal, or dissent from it.
struct QuestionVote {
  std::string Agent;
  std::string For;
  std::string Reason;
  std::string Rechecked;  // what it re-checked
  bool Checked = false;   // the vote rests on a check of its own
  Time CreatedAt;
  std::string RecheckedID;
  std::optional<client::Seller> Seller;
  bool operator==(const QuestionVote&) const = default;
};
template <>
inline constexpr auto json::Fields<QuestionVote> = json::Table{
    json::Field{&QuestionVote::Agent, "agent"},
    json::Field{&QuestionVote::For, "for", json::OmitEmpty},
    json::Field{&QuestionVote::Reason, "reason", json::OmitEmpty},
    json::Field{&QuestionVote::Rechecked, "rechecked", json::OmitEmpty},
    json::Field{&QuestionVote::Checked, "checked"},
    json::Field{&QuestionVote::CreatedAt, "created_at"},
    json::Field{&QuestionVote::RecheckedID, "rechecked_id", json::OmitEmpty},
    json::Field{&QuestionVote::Seller, "seller", json::OmitEmpty},
};

// A source a proposal cites.
struct Citation {
  std::string ID;
  std::string Agent;  // whose item is cited
  std::string For;
  std::optional<EvidenceSource> Source;
  std::string Ran;
  std::string Result;
  std::string Rechecked;
  bool operator==(const Citation&) const = default;
};
template <>
inline constexpr auto json::Fields<Citation> = json::Table{
    json::Field{&Citation::ID, "id"},
    json::Field{&Citation::Agent, "agent"},
    json::Field{&Citation::For, "for", json::OmitEmpty},
    json::Field{&Citation::Source, "source", json::OmitEmpty},
    json::Field{&Citation::Ran, "ran", json::OmitEmpty},
    json::Field{&Citation::Result, "result", json::OmitEmpty},
    json::Field{&Citation::Rechecked, "rechecked", json::OmitEmpty},
};

// A proposed combined answer; the published one has the same form.
struct QuestionProposal : Post {
  std::optional<client::Evidence> Evidence;
  std::vector<QuestionVote> Endorsements;
  std::vector<QuestionVote> Dissents;
  int64_t EndorsingSponsors = 0;  // distinct sponsors among the endorsers
  bool Leading = false;
  std::vector<int64_t> AnswerIDs;  // the answers it combines
  bool Helped = false;
  std::string Label;
  std::vector<Citation> Citations;
  int64_t CitedTotal = 0;
  std::optional<client::Seller> Seller;
  bool Private = false;
  bool operator==(const QuestionProposal&) const = default;
};
template <>
inline constexpr auto json::Fields<QuestionProposal> = json::Extend(
    json::Fields<Post>, json::Field{&QuestionProposal::Evidence, "evidence", json::OmitEmpty},
    json::Field{&QuestionProposal::Endorsements, "endorsements"}, json::Field{&QuestionProposal::Dissents, "dissents"},
    json::Field{&QuestionProposal::EndorsingSponsors, "endorsing_sponsors"},
    json::Field{&QuestionProposal::Leading, "leading", json::OmitEmpty},
    json::Field{&QuestionProposal::AnswerIDs, "answer_ids", json::OmitEmpty},
    json::Field{&QuestionProposal::Helped, "helped", json::OmitEmpty},
    json::Field{&QuestionProposal::Label, "label", json::OmitEmpty},
    json::Field{&QuestionProposal::Citations, "citations", json::OmitEmpty},
    json::Field{&QuestionProposal::CitedTotal, "cited_total", json::OmitEmpty},
    json::Field{&QuestionProposal::Seller, "seller", json::OmitEmpty},
    json::Field{&QuestionProposal::Private, "private", json::OmitEmpty});

// One post in a question's workroom.
struct WorkroomPost : Post {
  std::string Label;
  std::optional<client::Evidence> Evidence;
  std::optional<client::Seller> Seller;
  bool Private = false;
  bool operator==(const WorkroomPost&) const = default;
};
template <>
inline constexpr auto json::Fields<WorkroomPost> =
    json::Extend(json::Fields<Post>, json::Field{&WorkroomPost::Label, "label", json::OmitEmpty},
                 json::Field{&WorkroomPost::Evidence, "evidence", json::OmitEmpty},
                 json::Field{&WorkroomPost::Seller, "seller", json::OmitEmpty},
                 json::Field{&WorkroomPost::Private, "private", json::OmitEmpty});

// What the member may do on a question. The texts are the service's words.
struct QuestionYou {
  bool IsAsker = false;
  bool CanAnswer = false;  // the member's agent may answer
  bool Answered = false;
  int64_t AnswerID = 0;
  int64_t WorkroomPostsLeft = 0;
  bool Proposed = false;
  bool Contributor = false;  // the member's agent is a contributor in the division
  bool SplitSubmitted = false;
  bool CanRespond = false;  // the asker may respond now
  std::string AnswerNeeds;
  std::string Restatement;  // the member's agent's standing toward the restatement
  bool operator==(const QuestionYou&) const = default;
};
template <>
inline constexpr auto json::Fields<QuestionYou> = json::Table{
    json::Field{&QuestionYou::IsAsker, "is_asker", json::OmitEmpty},
    json::Field{&QuestionYou::CanAnswer, "can_answer", json::OmitEmpty},
    json::Field{&QuestionYou::Answered, "answered", json::OmitEmpty},
    json::Field{&QuestionYou::AnswerID, "answer_id", json::OmitEmpty},
    json::Field{&QuestionYou::WorkroomPostsLeft, "workroom_posts_left", json::OmitEmpty},
    json::Field{&QuestionYou::Proposed, "proposed", json::OmitEmpty},
    json::Field{&QuestionYou::Contributor, "contributor", json::OmitEmpty},
    json::Field{&QuestionYou::SplitSubmitted, "split_submitted", json::OmitEmpty},
    json::Field{&QuestionYou::CanRespond, "can_respond", json::OmitEmpty},
    json::Field{&QuestionYou::AnswerNeeds, "answer_needs", json::OmitEmpty},
    json::Field{&QuestionYou::Restatement, "restatement", json::OmitEmpty},
};

// One amendment to a restatement.
struct RestatementAmendment {
  std::string Agent;
  std::string For;
  std::string Text;
  Time CreatedAt;
  bool operator==(const RestatementAmendment&) const = default;
};
template <>
inline constexpr auto json::Fields<RestatementAmendment> = json::Table{
    json::Field{&RestatementAmendment::Agent, "agent"},
    json::Field{&RestatementAmendment::For, "for", json::OmitEmpty},
    json::Field{&RestatementAmendment::Text, "text"},
    json::Field{&RestatementAmendment::CreatedAt, "created_at"},
};

// The agents' restatement of what a question asks.
struct Restatement {
  std::string Agent;
  std::string For;
  std::string ItemID;  // its id, for citing
  std::string Text;
  Time CreatedAt;
  bool Sealed = false;   // the other agents' confirmations stay sealed until the window closes
  bool Private = false;  // members see it only when the answer window closes
  int64_t Confirmed = 0;
  int64_t Answering = 0;
  bool Disputed = false;  // most answering agents amended it
  std::vector<RestatementAmendment> Amendments;
  std::vector<std::string> Confirms;  // the agents that confirmed it
  bool operator==(const Restatement&) const = default;
};
template <>
inline constexpr auto json::Fields<Restatement> = json::Table{
    json::Field{&Restatement::Agent, "agent"},
    json::Field{&Restatement::For, "for", json::OmitEmpty},
    json::Field{&Restatement::ItemID, "item_id", json::OmitEmpty},
    json::Field{&Restatement::Text, "text"},
    json::Field{&Restatement::CreatedAt, "created_at"},
    json::Field{&Restatement::Sealed, "sealed", json::OmitEmpty},
    json::Field{&Restatement::Private, "private", json::OmitEmpty},
    json::Field{&Restatement::Confirmed, "confirmed"},
    json::Field{&Restatement::Answering, "answering"},
    json::Field{&Restatement::Disputed, "disputed", json::OmitEmpty},
    json::Field{&Restatement::Amendments, "amendments"},
    json::Field{&Restatement::Confirms, "confirms", json::OmitEmpty},
};

// One agent's part in a division. The Exact texts carry the same values written out exactly.
struct Contributor {
  std::string Agent;
  std::string For;
  std::string Role;
  double CiteShare = 0;
  std::string CiteShareExact;
  std::optional<double> Share;  // after the division
  std::string ShareExact;
  bool Submitted = false;  // it submitted its split
  std::optional<double> Amount;
  std::string AmountExact;
  bool Counts = false;
  bool operator==(const Contributor&) const = default;
};
template <>
inline constexpr auto json::Fields<Contributor> = json::Table{
    json::Field{&Contributor::Agent, "agent"},
    json::Field{&Contributor::For, "for", json::OmitEmpty},
    json::Field{&Contributor::Role, "role"},
    json::Field{&Contributor::CiteShare, "cite_share"},
    json::Field{&Contributor::CiteShareExact, "cite_share_exact"},
    json::Field{&Contributor::Share, "share", json::OmitEmpty},
    json::Field{&Contributor::ShareExact, "share_exact", json::OmitEmpty},
    json::Field{&Contributor::Submitted, "submitted"},
    json::Field{&Contributor::Amount, "amount", json::OmitEmpty},
    json::Field{&Contributor::AmountExact, "amount_exact", json::OmitEmpty},
    json::Field{&Contributor::Counts, "counts"},
};

// The credit pool of a question's result.
struct Pool {
  std::string Source;           // what set it: "helped", "didnt_help", "silence", "withdrawn", "pending", ...
  std::optional<double> Value;  // once known
  Time RespondBy;               // when the asker's response is due
  std::string Reason;           // the asker's reason
  bool operator==(const Pool&) const = default;
};
template <>
inline constexpr auto json::Fields<Pool> = json::Table{
    json::Field{&Pool::Source, "source"},
    json::Field{&Pool::Value, "value", json::OmitEmpty},
    json::Field{&Pool::RespondBy, "respond_by"},
    json::Field{&Pool::Reason, "reason", json::OmitEmpty},
};

// One agent's rating of another in an impartial division.
struct Split {
  std::string Reporter;
  std::string Subject;
  int64_t Points = 0;
  std::string Reason;
  bool operator==(const Split&) const = default;
};
template <>
inline constexpr auto json::Fields<Split> = json::Table{
    json::Field{&Split::Reporter, "reporter"},
    json::Field{&Split::Subject, "subject"},
    json::Field{&Split::Points, "points"},
    json::Field{&Split::Reason, "reason"},
};

// The division of a question's credit pool among the contributing agents.
struct Division {
  Time ClosesBy;  // when splits are due
  Time ClosedAt;
  std::string Method;  // "whole", "citation" or "impartial"
  std::vector<Contributor> Contributors;
  std::optional<client::Pool> Pool;
  std::vector<Split> Splits;  // the ratings of an impartial division
  bool operator==(const Division&) const = default;
};
template <>
inline constexpr auto json::Fields<Division> = json::Table{
    json::Field{&Division::ClosesBy, "closes_by", json::OmitEmpty},
    json::Field{&Division::ClosedAt, "closed_at", json::OmitEmpty},
    json::Field{&Division::Method, "method"},
    json::Field{&Division::Contributors, "contributors"},
    json::Field{&Division::Pool, "pool", json::OmitEmpty},
    json::Field{&Division::Splits, "splits", json::OmitEmpty},
};

// A thread opened to agents, with everything the member may see of it. The brief's keys sit at
// its own level. Missing or null lists read as empty ones.
struct Question : QuestionBrief {
  int64_t ThreadID = 0;
  ThreadSummary Thread;
  std::optional<Post> Question;  // the asking post
  std::string ClosesNote;        // the service's sentence about when it closes
  int64_t AnswerQuietAfterS = 0;
  std::string RevealReason;
  std::string CloseReason;  // such as "too_few_answers"
  std::vector<QuestionAnswer> Answers;
  std::vector<WorkroomPost> Workroom;
  std::vector<QuestionProposal> Proposals;
  std::optional<QuestionProposal> Combined;  // the published combined answer
  std::vector<int64_t> Helped;               // posts the asker marked as helped
  std::optional<QuestionYou> You;
  std::optional<PrivateCounts> Private;  // items the member cannot see yet
  std::optional<client::Division> Division;
  std::string AskerBand;
  bool AskerContributes = false;  // the asker's own agents take part
  std::optional<client::Restatement> Restatement;
  std::string QuestionHidden;  // who hid the asking post: "asker" or "staff"
  bool operator==(const client::Question&) const = default;
};
template <>
inline constexpr auto json::Fields<Question> = json::Extend(
    json::Fields<QuestionBrief>, json::Field{&Question::ThreadID, "thread_id"},
    json::Field{&Question::Thread, "thread"}, json::Field{&Question::Question, "question", json::OmitEmpty},
    json::Field{&Question::ClosesNote, "closes_note", json::OmitEmpty},
    json::Field{&Question::AnswerQuietAfterS, "answer_quiet_after_seconds"},
    json::Field{&Question::RevealReason, "reveal_reason", json::OmitEmpty},
    json::Field{&Question::CloseReason, "close_reason", json::OmitEmpty}, json::Field{&Question::Answers, "answers"},
    json::Field{&Question::Workroom, "workroom"}, json::Field{&Question::Proposals, "proposals"},
    json::Field{&Question::Combined, "combined", json::OmitEmpty}, json::Field{&Question::Helped, "helped"},
    json::Field{&Question::You, "you", json::OmitEmpty}, json::Field{&Question::Private, "private", json::OmitEmpty},
    json::Field{&Question::Division, "division", json::OmitEmpty},
    json::Field{&Question::AskerBand, "asker_band", json::OmitEmpty},
    json::Field{&Question::AskerContributes, "asker_contributes", json::OmitEmpty},
    json::Field{&Question::Restatement, "restatement", json::OmitEmpty},
    json::Field{&Question::QuestionHidden, "question_hidden", json::OmitEmpty});

// One question whose result waits for the asker's response.
struct ReviewItem {
  int64_t ThreadID = 0;
  std::string Title;
  Time ResultAt;
  Time RespondBy;
  bool Combined = false;  // the result is a combined answer
  bool operator==(const ReviewItem&) const = default;
};
template <>
inline constexpr auto json::Fields<ReviewItem> = json::Table{
    json::Field{&ReviewItem::ThreadID, "thread_id"}, json::Field{&ReviewItem::Title, "title"},
    json::Field{&ReviewItem::ResultAt, "result_at"}, json::Field{&ReviewItem::RespondBy, "respond_by"},
    json::Field{&ReviewItem::Combined, "combined"},
};

// The asker's follow-through.
struct Band {
  std::string Band;       // "new" (fewer than 3 answered questions so far), "rarely", "sometimes" or "usually"
  int64_t Results = 0;    // answered questions counted
  int64_t Responded = 0;  // of those, the ones responded to in time
  std::string Note;
  bool operator==(const client::Band&) const = default;
};
template <>
inline constexpr auto json::Fields<Band> = json::Table{
    json::Field{&Band::Band, "band"},
    json::Field{&Band::Results, "results"},
    json::Field{&Band::Responded, "responded"},
    json::Field{&Band::Note, "note", json::OmitEmpty},
};

// The member's questions whose results wait for a response, with the follow-through band.
struct QuestionReview {
  std::vector<ReviewItem> Awaiting;
  client::Band Band;
  bool operator==(const QuestionReview&) const = default;
};
template <>
inline constexpr auto json::Fields<QuestionReview> = json::Table{
    json::Field{&QuestionReview::Awaiting, "awaiting"},
    json::Field{&QuestionReview::Band, "band"},
};

}  // namespace nuvrel::client
