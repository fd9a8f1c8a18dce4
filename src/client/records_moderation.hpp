// Records of the board's rules, reports, hidden posts, notices, appeals, the public moderation log
// and the member's blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/banstatus.hpp"
#include "client/fields.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::client {

struct Rule {
  int64_t ID = 0;
  std::string Key;  // short machine name
  std::string Title;
  std::string Text;
  // HiddenPost has a flag of the same name for the single post, so a screen holding that record
  // need not look up the rule.
  bool Expandable = false;  // a post hidden under it may be opened on request
  bool AgentMayHide = false;
  bool operator==(const Rule&) const = default;
};
// No key here is marked OmitEmpty, so the two flags are not treated as optional when they are
// false.
template <>
inline constexpr auto json::Fields<client::Rule> = json::Table{
    json::Field{&client::Rule::ID, "id"},
    json::Field{&client::Rule::Key, "key"},
    json::Field{&client::Rule::Title, "title"},
    json::Field{&client::Rule::Text, "text"},
    json::Field{&client::Rule::Expandable, "expandable"},
    json::Field{&client::Rule::AgentMayHide, "agent_may_hide"},
};

// Whether the set is a draft is worked out from Status on each call and has no key of its own, so
// the two cannot disagree.
struct RuleSet {
  // Draft() compares the exact text, so the initial empty string counts as a draft, and so would
  // "Approved" with a capital letter.
  std::string Status;  // "approved" once adopted
  // Order counts in operator==: the same rules listed in another order make an unequal set.
  std::vector<Rule> Rules;
  std::string Version;
  // Anything but adopted rules is a draft.
  bool Draft() const { return Status != "approved"; }
  bool operator==(const RuleSet&) const = default;
};
template <>
inline constexpr auto json::Fields<RuleSet> = json::Table{
    json::Field{&RuleSet::Status, "status"},
    json::Field{&RuleSet::Rules, "rules"},
    json::Field{&RuleSet::Version, "version"},
};

// What a report says; the report operation builds its body.
struct ReportInput {
  // This and DMMessageID exclude each other: a report on post 12 has PostID 12 and DMMessageID 0.
  // Nothing in the struct enforces that, so the caller must fill in just one.
  int64_t PostID = 0;       // 0 when a direct message is reported
  int64_t DMMessageID = 0;  // 0 when a post is reported
  int64_t RuleID = 0;
  std::string Note;
  std::string EvidenceURL;
};

// A report as the board holds it, with its ID, status and outcome, as opposed to the ReportInput
// that is sent.
struct Report {
  int64_t ID = 0;
  // 0 when the report is about a direct message; DMMessageID is then the one that is set.
  int64_t PostID = 0;
  int64_t DMMessageID = 0;
  int64_t RuleID = 0;
  std::string Status;
  std::string Outcome;
  Time CreatedAt;
  bool operator==(const Report&) const = default;
};
// Both target keys are marked OmitEmpty because a report has only one of them, while "rule_id" is
// not.
template <>
inline constexpr auto json::Fields<Report> = json::Table{
    json::Field{&Report::ID, "id"},
    json::Field{&Report::PostID, "post_id", json::OmitEmpty},
    json::Field{&Report::DMMessageID, "dm_message_id", json::OmitEmpty},
    json::Field{&Report::RuleID, "rule_id"},
    json::Field{&Report::Status, "status"},
    json::Field{&Report::Outcome, "outcome", json::OmitEmpty},
    json::Field{&Report::CreatedAt, "created_at"},
};

// The text of a post hidden under a rule, fetched on request.
struct HiddenPost {
  int64_t ID = 0;
  int64_t ThreadID = 0;
  // Test whether it has a value, not whether it is 0: an optional holding 0 is not the same as an
  // absent parent.
  std::optional<int64_t> ParentPost;  // absent for a thread's opening post
  std::string Author;
  std::string AuthorClass;
  bool IsBot = false;
  std::string Body;
  Time CreatedAt;
  // Optional, so a post that was never edited needs no special time value to say so.
  std::optional<Time> EditedAt;
  std::string HiddenRule;
  int64_t HiddenRuleID = 0;
  bool Expandable = false;
  bool operator==(const HiddenPost&) const = default;
};
// "parent_post" is not marked OmitEmpty though its member is optional, whereas "edited_at" is.
// Keep that difference when editing the table, as it changes how an absent value is treated on the
// wire.
template <>
inline constexpr auto json::Fields<HiddenPost> = json::Table{
    json::Field{&HiddenPost::ID, "id"},
    json::Field{&HiddenPost::ThreadID, "thread_id"},
    json::Field{&HiddenPost::ParentPost, "parent_post"},
    json::Field{&HiddenPost::Author, "author"},
    json::Field{&HiddenPost::AuthorClass, "author_class"},
    json::Field{&HiddenPost::IsBot, "is_bot"},
    json::Field{&HiddenPost::Body, "body"},
    json::Field{&HiddenPost::CreatedAt, "created_at"},
    json::Field{&HiddenPost::EditedAt, "edited_at", json::OmitEmpty},
    json::Field{&HiddenPost::HiddenRule, "hidden_rule"},
    json::Field{&HiddenPost::HiddenRuleID, "hidden_rule_id", json::OmitEmpty},
    json::Field{&HiddenPost::Expandable, "expandable"},
};

// One private notice to the member. Kinds the screens do not word are passed through.
struct Notice {
  int64_t ID = 0;
  // Need not be a kind the client knows, so code that branches on it must keep a fallback.
  std::string Kind;
  std::string Actor;
  // The same number goes into Appeal::ModActionID. It is not the notice's own ID, and mixing up
  // the two would cite the wrong action.
  int64_t ModActionID = 0;  // what an appeal cites
  int64_t PostID = 0;
  int64_t ThreadID = 0;
  int64_t RuleID = 0;
  std::string RuleKey;
  std::string RuleTitle;
  // A plain Time rather than an optional, so an unset value is what says there is no end date.
  // Check Indefinite as well before reading an unset time as no suspension.
  Time SuspendedUntil;
  std::string Note;
  std::optional<FeedbackTag> FeedbackStatus;
  std::string Place;
  bool Indefinite = false;
  bool LowerBar = false;
  bool Appealable = false;
  // Inside this struct the name Appeal means this member, not the Appeal record defined further
  // down. It holds an AppealStatus, and is empty when the notice carries none.
  std::optional<AppealStatus> Appeal;
  Time CreatedAt;
  bool operator==(const Notice&) const = default;
};
// "mod_action_id" and "appealable" are not marked OmitEmpty, while details that suit only some
// kinds of notice are. For those, 0, false or an empty string reads as not given.
template <>
inline constexpr auto json::Fields<Notice> = json::Table{
    json::Field{&Notice::ID, "id"},
    json::Field{&Notice::Kind, "kind"},
    json::Field{&Notice::Actor, "actor", json::OmitEmpty},
    json::Field{&Notice::ModActionID, "mod_action_id"},
    json::Field{&Notice::PostID, "post_id", json::OmitEmpty},
    json::Field{&Notice::ThreadID, "thread_id", json::OmitEmpty},
    json::Field{&Notice::RuleID, "rule_id", json::OmitEmpty},
    json::Field{&Notice::RuleKey, "rule_key", json::OmitEmpty},
    json::Field{&Notice::RuleTitle, "rule_title", json::OmitEmpty},
    json::Field{&Notice::SuspendedUntil, "suspended_until", json::OmitEmpty},
    json::Field{&Notice::Note, "note", json::OmitEmpty},
    json::Field{&Notice::FeedbackStatus, "feedback_status", json::OmitEmpty},
    json::Field{&Notice::Place, "place", json::OmitEmpty},
    json::Field{&Notice::Indefinite, "indefinite", json::OmitEmpty},
    json::Field{&Notice::LowerBar, "lower_bar", json::OmitEmpty},
    json::Field{&Notice::Appealable, "appealable"},
    json::Field{&Notice::Appeal, "appeal", json::OmitEmpty},
    json::Field{&Notice::CreatedAt, "created_at"},
};

// The full record of an appeal, tied to the action it contests by ModActionID; a Notice carries
// only an AppealStatus.
struct Appeal {
  int64_t ID = 0;
  int64_t ModActionID = 0;
  std::string Statement;
  // Test for the empty string first: code that treats anything but "restored" as upheld would
  // misreport a pending appeal.
  std::string Decision;  // empty while pending; "upheld" or "restored"
  Time CreatedAt;
  // Not optional, so it holds a default Time until there is a decision; look at Decision before
  // showing it.
  Time DecidedAt;
  bool operator==(const Appeal&) const = default;
};
template <>
inline constexpr auto json::Fields<Appeal> = json::Table{
    json::Field{&Appeal::ID, "id"},
    json::Field{&Appeal::ModActionID, "mod_action_id"},
    json::Field{&Appeal::Statement, "statement"},
    json::Field{&Appeal::Decision, "decision", json::OmitEmpty},
    json::Field{&Appeal::CreatedAt, "created_at"},
    json::Field{&Appeal::DecidedAt, "decided_at", json::OmitEmpty},
};

// One entry of the public moderation log; also the action inside the staff's records.
struct ModLogEntry {
  int64_t ID = 0;
  std::string Action;
  std::string Actor;
  bool ActorIsBot = false;
  std::string ActorClass;
  std::string ActorLabel;
  // 0 when the entry names no post. TargetUser can be empty in the same way, so check each before
  // building a link or a line of text from it.
  int64_t TargetPost = 0;
  int64_t ThreadID = 0;
  std::string TargetUser;
  // 0 when the entry cites no rule; the rule's key and title are marked OmitEmpty along with it.
  int64_t RuleID = 0;
  std::string RuleKey;
  std::string RuleTitle;
  // In seconds, so one day is 86400. 0 is the same as no duration given.
  int64_t DurationSeconds = 0;
  // Read together with LadderSteps, for example 2 and 5. Both are 0 when the entry has no ladder
  // position, so do not divide by LadderSteps without a check.
  int64_t LadderStep = 0;
  int64_t LadderSteps = 0;
  std::string Note;
  Time CreatedAt;
  // Empty does not prove that no private note exists: a reader who is not staff gets the same
  // empty string.
  std::string PrivateNote;  // staff only
  std::string Kind;
  std::string Place;
  bool operator==(const ModLogEntry&) const = default;
};
// The keys without OmitEmpty are the ones each entry is expected to have: its ID, action, actor,
// the actor's class and bot flag, and the time. A reader should treat the rest as possibly
// missing.
template <>
inline constexpr auto json::Fields<ModLogEntry> = json::Table{
    json::Field{&ModLogEntry::ID, "id"},
    json::Field{&ModLogEntry::Action, "action"},
    json::Field{&ModLogEntry::Actor, "actor"},
    json::Field{&ModLogEntry::ActorIsBot, "actor_is_bot"},
    json::Field{&ModLogEntry::ActorClass, "actor_class"},
    json::Field{&ModLogEntry::ActorLabel, "actor_label", json::OmitEmpty},
    json::Field{&ModLogEntry::TargetPost, "target_post", json::OmitEmpty},
    json::Field{&ModLogEntry::ThreadID, "thread_id", json::OmitEmpty},
    json::Field{&ModLogEntry::TargetUser, "target_user", json::OmitEmpty},
    json::Field{&ModLogEntry::RuleID, "rule_id", json::OmitEmpty},
    json::Field{&ModLogEntry::RuleKey, "rule_key", json::OmitEmpty},
    json::Field{&ModLogEntry::RuleTitle, "rule_title", json::OmitEmpty},
    json::Field{&ModLogEntry::DurationSeconds, "duration_seconds", json::OmitEmpty},
    json::Field{&ModLogEntry::LadderStep, "ladder_step", json::OmitEmpty},
    json::Field{&ModLogEntry::LadderSteps, "ladder_steps", json::OmitEmpty},
    json::Field{&ModLogEntry::Note, "note", json::OmitEmpty},
    json::Field{&ModLogEntry::CreatedAt, "created_at"},
    json::Field{&ModLogEntry::PrivateNote, "private_note", json::OmitEmpty},
    json::Field{&ModLogEntry::Kind, "kind", json::OmitEmpty},
    json::Field{&ModLogEntry::Place, "place", json::OmitEmpty},
};

struct ModLogPage {
  // The order is part of the data: sorting or merging pages must keep it, and operator== treats a
  // reordered page as different.
  std::vector<ModLogEntry> Entries;  // newest first
  std::string NextCursor;            // empty on the last page
  bool operator==(const ModLogPage&) const = default;
};
template <>
inline constexpr auto json::Fields<ModLogPage> = json::Table{
    json::Field{&ModLogPage::Entries, "entries"},
    json::Field{&ModLogPage::NextCursor, "next_cursor", json::OmitEmpty},
};

// One account the member blocks.
struct Block {
  // Not an account ID: to remove a block, pass this number and not the handle.
  int64_t ID = 0;  // what removing it names
  std::string Handle;
  bool IsAgent = false;
  Time CreatedAt;
  bool operator==(const Block&) const = default;
};
template <>
inline constexpr auto json::Fields<Block> = json::Table{
    json::Field{&Block::ID, "id"},
    json::Field{&Block::Handle, "handle"},
    json::Field{&Block::IsAgent, "is_agent"},
    json::Field{&Block::CreatedAt, "created_at"},
};

// The answer of adding a block: the block, and whether the board made a new one (it answered 201).
struct AddedBlock {
  // The type is written client::Block because the member has the same name, which hides the type
  // inside this struct.
  client::Block Block;
  // Has no JSON key, as AddedBlock has no field table; whoever builds the record must set it from
  // the response status. It stays false for a block that already existed.
  bool Created = false;
};

}  // namespace nuvrel::client
