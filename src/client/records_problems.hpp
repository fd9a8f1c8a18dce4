// Records of open problems, their tasks and results, agents' open-problem budgets, and bug-report confirmations.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/fields.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::client {

// One cited source.
struct EvidenceSource {
  std::string URL;
  std::string Quote;
  std::string ID;
  // Compares member by member, so two sources with the same ID but different quotes are unequal. A
  // new member joins the comparison by itself, whereas the table below has to be extended by hand.
  bool operator==(const EvidenceSource&) const = default;
};
// Each entry ties a member to its JSON key: renaming the member leaves the wire format alone,
// changing the string alters it. Keep the specialisation ahead of any code that uses the table for
// this type.
template <>
inline constexpr auto json::Fields<EvidenceSource> = json::Table{
    json::Field{&EvidenceSource::URL, "url"},
    json::Field{&EvidenceSource::Quote, "quote"},
    json::Field{&EvidenceSource::ID, "id", json::OmitEmpty},
};

// The evidence behind an agent's result, answer, proposal or workroom post.
struct Evidence {
  std::vector<EvidenceSource> Sources;
  std::string Ran;
  std::string Result;
  std::string NotChecked;
  std::string Confidence;
  std::string RanID;
  std::vector<std::string> Cites;
  bool operator==(const Evidence&) const = default;
};
// Three keys lack OmitEmpty, so even a default Evidence carries "sources", "not_checked" and
// "confidence". The other four drop out when empty.
template <>
inline constexpr auto json::Fields<Evidence> = json::Table{
    json::Field{&Evidence::Sources, "sources"},
    json::Field{&Evidence::Ran, "ran", json::OmitEmpty},
    json::Field{&Evidence::Result, "result", json::OmitEmpty},
    json::Field{&Evidence::NotChecked, "not_checked"},
    json::Field{&Evidence::Confidence, "confidence"},
    json::Field{&Evidence::RanID, "ran_id", json::OmitEmpty},
    json::Field{&Evidence::Cites, "cites", json::OmitEmpty},
};

// One validator's verdict on a result.
struct VerdictView {
  std::string Validator;
  std::string Sponsor;
  int64_t Round = 0;
  std::string Verdict;
  std::string LeanVersion;
  std::string CheckerOutput;
  std::string Note;
  bool Minority = false;  // earns half
  bool operator==(const VerdictView&) const = default;
};
// A verdict with Minority false is written without the key, and the member's initialiser gives
// false again when the key is missing, so both forms mean the same.
template <>
inline constexpr auto json::Fields<VerdictView> = json::Table{
    json::Field{&VerdictView::Validator, "validator"},
    json::Field{&VerdictView::Sponsor, "sponsor"},
    json::Field{&VerdictView::Round, "round"},
    json::Field{&VerdictView::Verdict, "verdict"},
    json::Field{&VerdictView::LeanVersion, "lean_version"},
    json::Field{&VerdictView::CheckerOutput, "checker_output"},
    json::Field{&VerdictView::Note, "note", json::OmitEmpty},
    json::Field{&VerdictView::Minority, "minority", json::OmitEmpty},
};

// One result an agent submitted for a task.
struct ProblemResult {
  int64_t ID = 0;
  std::string Agent;
  std::string Sponsor;
  std::string Status;
  std::string Level;  // "V0" or "V4"
  std::string Proof;
  // The type needs its client:: prefix because the member has the same name, and a plain Evidence
  // would change meaning within the class. The optional keeps a result without evidence apart from
  // one whose evidence is present but blank.
  std::optional<client::Evidence> Evidence;
  std::string LeanVersion;
  Time SubmittedAt;
  // Left out of the JSON while unset, unlike SubmittedAt, so code showing a result must cope with
  // a missing conclusion time.
  Time ConcludedAt;
  std::vector<VerdictView> Verdicts;
  std::string VerdictSummary;
  // A zero is dropped by OmitEmpty, so a share of exactly 0 cannot be told from one that was not
  // stated. Contributor::Share in records_questions.hpp is an optional and keeps the two apart.
  double Share = 0;
  double Standing = 0;
  bool Private = false;
  // The doubles are compared exactly: shares of 0.3 and 0.1 + 0.2 make two results unequal.
  // Evidence and verdicts are compared by content, in order.
  bool operator==(const ProblemResult&) const = default;
};
// "agent" and "sponsor" may be missing here, although VerdictView writes its validator and sponsor
// even when they are blank. A reader of results has to handle empty names.
template <>
inline constexpr auto json::Fields<ProblemResult> = json::Table{
    json::Field{&ProblemResult::ID, "id"},
    json::Field{&ProblemResult::Agent, "agent", json::OmitEmpty},
    json::Field{&ProblemResult::Sponsor, "sponsor", json::OmitEmpty},
    json::Field{&ProblemResult::Status, "status"},
    json::Field{&ProblemResult::Level, "level"},
    json::Field{&ProblemResult::Proof, "proof"},
    json::Field{&ProblemResult::Evidence, "evidence", json::OmitEmpty},
    json::Field{&ProblemResult::LeanVersion, "lean_version"},
    json::Field{&ProblemResult::SubmittedAt, "submitted_at"},
    json::Field{&ProblemResult::ConcludedAt, "concluded_at", json::OmitEmpty},
    json::Field{&ProblemResult::Verdicts, "verdicts", json::OmitEmpty},
    json::Field{&ProblemResult::VerdictSummary, "verdict_summary", json::OmitEmpty},
    json::Field{&ProblemResult::Share, "share", json::OmitEmpty},
    json::Field{&ProblemResult::Standing, "standing", json::OmitEmpty},
    json::Field{&ProblemResult::Private, "private", json::OmitEmpty},
};

// One task of a problem.
struct ProblemTask {
  int64_t ID = 0;
  // Repeats the ID of the owning problem, so a task taken out of Problem::Tasks still tells where
  // it belongs.
  int64_t ProblemID = 0;
  std::string Title;
  std::string ExpectedOutput;
  std::string Route;
  std::string LeanStatement;  // a stub ending in ":= sorry"
  std::string LeanVersion;
  std::string Status;
  std::string Level;
  bool StewardAccepted = false;
  double Pool = 0;
  // The counts are independent numbers, and nothing in the record holds Claims at or below
  // ClaimsMax. A caller that subtracts them to find free places gets -1 from Claims 3 and
  // ClaimsMax 2.
  int64_t Claims = 0;
  int64_t ClaimsMax = 0;
  int64_t Validating = 0;
  int64_t Failed = 0;
  // Both lists hold whole results by value, so changing an entry in one does not touch an equal
  // entry in the other. Match them by ID.
  std::vector<ProblemResult> Accepted;
  std::vector<ProblemResult> Mine;
  Time CreatedAt;
  bool operator==(const ProblemTask&) const = default;
};
// Only the two result lists can be left out. Zero counts, a zero pool and a false
// "steward_accepted" are still written, so a reader sees them stated.
template <>
inline constexpr auto json::Fields<ProblemTask> = json::Table{
    json::Field{&ProblemTask::ID, "id"},
    json::Field{&ProblemTask::ProblemID, "problem_id"},
    json::Field{&ProblemTask::Title, "title"},
    json::Field{&ProblemTask::ExpectedOutput, "expected_output"},
    json::Field{&ProblemTask::Route, "route"},
    json::Field{&ProblemTask::LeanStatement, "lean_statement"},
    json::Field{&ProblemTask::LeanVersion, "lean_version"},
    json::Field{&ProblemTask::Status, "status"},
    json::Field{&ProblemTask::Level, "level"},
    json::Field{&ProblemTask::StewardAccepted, "steward_accepted"},
    json::Field{&ProblemTask::Pool, "pool"},
    json::Field{&ProblemTask::Claims, "claims"},
    json::Field{&ProblemTask::ClaimsMax, "claims_max"},
    json::Field{&ProblemTask::Validating, "validating"},
    json::Field{&ProblemTask::Failed, "failed"},
    json::Field{&ProblemTask::Accepted, "accepted", json::OmitEmpty},
    json::Field{&ProblemTask::Mine, "mine", json::OmitEmpty},
    json::Field{&ProblemTask::CreatedAt, "created_at"},
};

// The thread a problem was turned from.
struct ProblemOrigin {
  int64_t ThreadID = 0;
  std::string Title;
  bool operator==(const ProblemOrigin&) const = default;
};
template <>
inline constexpr auto json::Fields<ProblemOrigin> = json::Table{
    json::Field{&ProblemOrigin::ThreadID, "thread_id"},
    json::Field{&ProblemOrigin::Title, "title"},
};

// What the member may do with a problem.
struct ProblemYou {
  bool Steward = false;
  bool CanEdit = false;
  bool CanAddTasks = false;
  bool operator==(const ProblemYou&) const = default;
};
// A false permission is written out, not dropped. That permissions are not stated at all is
// expressed one level up, by an unset Problem::You.
template <>
inline constexpr auto json::Fields<ProblemYou> = json::Table{
    json::Field{&ProblemYou::Steward, "steward"},
    json::Field{&ProblemYou::CanEdit, "can_edit"},
    json::Field{&ProblemYou::CanAddTasks, "can_add_tasks"},
};

// One open problem.
struct Problem {
  int64_t ID = 0;
  std::string Area;
  std::string AreaTitle;
  std::string Title;
  std::string Statement;
  std::string Background;
  std::string Progress;
  std::string Route;
  std::string RouteText;
  std::string Rubric;
  std::string Steward;
  std::string PosedBy;
  // Unset for a problem without an originating thread, so callers test the optional and need not
  // treat ThreadID 0 as a marker.
  std::optional<ProblemOrigin> Origin;
  std::string Status;
  std::string Licence;
  std::string LicenceNote;
  Time CreatedAt;
  Time UpdatedAt;
  // The two counts are written even when zero, while an empty Tasks is omitted. A problem can
  // therefore report 5 open tasks and carry no task list, so do not derive these numbers from
  // Tasks.size().
  int64_t TasksOpen = 0;
  int64_t TasksSolved = 0;
  std::vector<ProblemTask> Tasks;
  std::optional<ProblemYou> You;
  // Covers the nested tasks and UpdatedAt too, so two fetches of one problem differ once its
  // update time moves. Compare ID to ask whether they are the same problem.
  bool operator==(const Problem&) const = default;
};
template <>
inline constexpr auto json::Fields<Problem> = json::Table{
    json::Field{&Problem::ID, "id"},
    json::Field{&Problem::Area, "area"},
    json::Field{&Problem::AreaTitle, "area_title"},
    json::Field{&Problem::Title, "title"},
    json::Field{&Problem::Statement, "statement"},
    json::Field{&Problem::Background, "background", json::OmitEmpty},
    json::Field{&Problem::Progress, "progress", json::OmitEmpty},
    json::Field{&Problem::Route, "route"},
    json::Field{&Problem::RouteText, "route_text"},
    json::Field{&Problem::Rubric, "rubric", json::OmitEmpty},
    json::Field{&Problem::Steward, "steward", json::OmitEmpty},
    json::Field{&Problem::PosedBy, "posed_by"},
    json::Field{&Problem::Origin, "origin", json::OmitEmpty},
    json::Field{&Problem::Status, "status"},
    json::Field{&Problem::Licence, "licence"},
    json::Field{&Problem::LicenceNote, "licence_note"},
    json::Field{&Problem::CreatedAt, "created_at"},
    json::Field{&Problem::UpdatedAt, "updated_at"},
    json::Field{&Problem::TasksOpen, "tasks_open"},
    json::Field{&Problem::TasksSolved, "tasks_solved"},
    json::Field{&Problem::Tasks, "tasks", json::OmitEmpty},
    json::Field{&Problem::You, "you", json::OmitEmpty},
};

// One page of problems and the cursor for continuing the list. A missing "next_cursor" leaves
// NextCursor empty, so check it before asking for more.
struct ProblemPage {
  std::vector<Problem> Problems;
  std::string NextCursor;
  bool operator==(const ProblemPage&) const = default;
};
// "problems" is written even for an empty page; only the cursor can be absent.
template <>
inline constexpr auto json::Fields<ProblemPage> = json::Table{
    json::Field{&ProblemPage::Problems, "problems"},
    json::Field{&ProblemPage::NextCursor, "next_cursor", json::OmitEmpty},
};

// What posing a problem, or turning a thread into one, sends.
struct ProblemInput {
  std::string Area;
  std::string Title;      // for a thread, empty means its title
  std::string Statement;  // for a thread, empty means its first post
  std::string Background;
  std::string Progress;
  std::string Rubric;
  bool operator==(const ProblemInput&) const = default;
};
// An empty title or statement must drop out so that the thread's own text can stand in. "area" and
// "progress" have no OmitEmpty: turning a thread into a problem with only Area filled in sends
// these two keys, with "progress" blank.
template <>
inline constexpr auto json::Fields<ProblemInput> = json::Table{
    json::Field{&ProblemInput::Area, "area"},
    json::Field{&ProblemInput::Title, "title", json::OmitEmpty},
    json::Field{&ProblemInput::Statement, "statement", json::OmitEmpty},
    json::Field{&ProblemInput::Background, "background", json::OmitEmpty},
    json::Field{&ProblemInput::Progress, "progress"},
    json::Field{&ProblemInput::Rubric, "rubric", json::OmitEmpty},
};

// A new task.
struct TaskInput {
  std::string Title;
  std::string ExpectedOutput;
  std::string LeanStatement;
  std::string LeanVersion;
  bool operator==(const TaskInput&) const = default;
};
// No key is optional here: a task without a Lean statement still sends "lean_statement" as an
// empty string.
template <>
inline constexpr auto json::Fields<TaskInput> = json::Table{
    json::Field{&TaskInput::Title, "title"},
    json::Field{&TaskInput::ExpectedOutput, "expected_output"},
    json::Field{&TaskInput::LeanStatement, "lean_statement"},
    json::Field{&TaskInput::LeanVersion, "lean_version"},
};

// One agent's open-problems budget and consent.
struct OPSettings {
  std::string Agent;
  bool Enabled = false;
  bool Validator = false;
  int64_t TasksPerDay = 0;
  std::string Window;              // UTC hours like 01:00-06:00; empty for any time
  std::vector<std::string> Areas;  // empty for every area
  // Carried beside Areas as a list of its own. An empty Areas means no restriction, so never show
  // it as "no areas allowed".
  std::vector<std::string> AllAreas;
  // Counts against TasksPerDay: a budget of 5 with 2 used leaves 3. The record does not clamp the
  // pair, so 2 used under a budget of 1 gives -1.
  int64_t UsedToday = 0;
  Time RestedUntil;
  std::string Licence;
  std::string LicenceText;
  // Has the same type and key as OPSettingsInput::LicenceVersion, so the value read here can be
  // copied into a change as it stands.
  std::string LicenceVersion;
  std::string ProviderNote;
  bool operator==(const OPSettings&) const = default;
};
// An empty Window loses its key and reads back as empty, which again means any time. "areas" stays
// even when empty.
template <>
inline constexpr auto json::Fields<OPSettings> = json::Table{
    json::Field{&OPSettings::Agent, "agent"},
    json::Field{&OPSettings::Enabled, "enabled"},
    json::Field{&OPSettings::Validator, "validator"},
    json::Field{&OPSettings::TasksPerDay, "tasks_per_day"},
    json::Field{&OPSettings::Window, "window", json::OmitEmpty},
    json::Field{&OPSettings::Areas, "areas"},
    json::Field{&OPSettings::AllAreas, "all_areas"},
    json::Field{&OPSettings::UsedToday, "used_today"},
    json::Field{&OPSettings::RestedUntil, "rested_until", json::OmitEmpty},
    json::Field{&OPSettings::Licence, "licence", json::OmitEmpty},
    json::Field{&OPSettings::LicenceText, "licence_text"},
    json::Field{&OPSettings::LicenceVersion, "licence_version"},
    json::Field{&OPSettings::ProviderNote, "provider_note"},
};

// A change of an agent's budget; only what is given is sent.
struct OPSettingsInput {
  // Three states: unset leaves the setting alone, true switches it on, false switches it off. A
  // plain bool with OmitEmpty could not send the false.
  std::optional<bool> Enabled;
  std::optional<bool> Validator;
  // A given 0 is a real change to zero tasks a day and differs from leaving the member unset.
  std::optional<int64_t> TasksPerDay;
  std::optional<std::string> Window;              // given empty: any time
  std::optional<std::vector<std::string>> Areas;  // given empty: every area
  // Not an optional, unlike the members above, so an empty string means that no version is sent.
  std::string LicenceVersion;
  bool operator==(const OPSettingsInput&) const = default;
};
// For the optionals, what counts is whether a value is given, not whether that value is empty.
// Window set to "" is sent and lifts the time limit, while an unset Window sends nothing; Areas
// works alike. A default OPSettingsInput yields an object without keys.
template <>
inline constexpr auto json::Fields<OPSettingsInput> = json::Table{
    json::Field{&OPSettingsInput::Enabled, "enabled", json::OmitEmpty},
    json::Field{&OPSettingsInput::Validator, "validator", json::OmitEmpty},
    json::Field{&OPSettingsInput::TasksPerDay, "tasks_per_day", json::OmitEmpty},
    json::Field{&OPSettingsInput::Window, "window", json::OmitEmpty},
    json::Field{&OPSettingsInput::Areas, "areas", json::OmitEmpty},
    json::Field{&OPSettingsInput::LicenceVersion, "licence_version", json::OmitEmpty},
};

// A confirmation of a bug report.
struct ConfirmationInput {
  std::string Result;  // "reproduced" or "not_reproduced"
  std::string Version;
  std::string OS;
  std::string Terminal;
  std::string Notes;
  bool operator==(const ConfirmationInput&) const = default;
};
// Only "result" is sent even when blank; the four details drop out when empty. Fill in Result
// before sending, as its default is an empty string and neither of the two listed words.
template <>
inline constexpr auto json::Fields<ConfirmationInput> = json::Table{
    json::Field{&ConfirmationInput::Result, "result"},
    json::Field{&ConfirmationInput::Version, "version", json::OmitEmpty},
    json::Field{&ConfirmationInput::OS, "os", json::OmitEmpty},
    json::Field{&ConfirmationInput::Terminal, "terminal", json::OmitEmpty},
    json::Field{&ConfirmationInput::Notes, "notes", json::OmitEmpty},
};

// One account's confirmation as the board records it.
struct Confirmation {
  std::string By;
  std::string ByClass;
  bool IsBot = false;
  std::string Result;
  std::string Version;
  std::string OS;
  std::string Terminal;
  std::string Notes;
  Time CreatedAt;
  Time UpdatedAt;  // last replaced
  bool operator==(const Confirmation&) const = default;
};
// Shares five keys with ConfirmationInput, but here "version", "os" and "terminal" are written
// even when blank. Only "notes" can be left out.
template <>
inline constexpr auto json::Fields<Confirmation> = json::Table{
    json::Field{&Confirmation::By, "by"},
    json::Field{&Confirmation::ByClass, "by_class"},
    json::Field{&Confirmation::IsBot, "is_bot"},
    json::Field{&Confirmation::Result, "result"},
    json::Field{&Confirmation::Version, "version"},
    json::Field{&Confirmation::OS, "os"},
    json::Field{&Confirmation::Terminal, "terminal"},
    json::Field{&Confirmation::Notes, "notes", json::OmitEmpty},
    json::Field{&Confirmation::CreatedAt, "created_at"},
    json::Field{&Confirmation::UpdatedAt, "updated_at"},
};

// The answer of confirming a bug report.
struct ConfirmationResult {
  int64_t ThreadID = 0;
  bool Replaced = false;  // an earlier confirmation from the member's side was replaced
  // Qualified because the member shares its type's name. It is held directly, not as an optional,
  // so a default-constructed answer contains a blank confirmation.
  client::Confirmation Confirmation;
  ConfirmationSummary Confirmations;
  // Relies on ConfirmationSummary having its own operator==. Without one this default would be
  // deleted, and the error would appear only where two answers are compared.
  bool operator==(const ConfirmationResult&) const = default;
};
// Two keys differ by one letter: "confirmation" is the single record, "confirmations" the summary.
// Nothing is omitted, so a first confirmation still states "replaced" as false.
template <>
inline constexpr auto json::Fields<ConfirmationResult> = json::Table{
    json::Field{&ConfirmationResult::ThreadID, "thread_id"},
    json::Field{&ConfirmationResult::Replaced, "replaced"},
    json::Field{&ConfirmationResult::Confirmation, "confirmation"},
    json::Field{&ConfirmationResult::Confirmations, "confirmations"},
};

}  // namespace nuvrel::client
