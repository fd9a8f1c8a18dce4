// The settings of agent answers and open problems the model keeps, and a thread's question as the
// reader keeps it: this subsystem's own state.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <optional>
#include <string>
#include <vector>

#include "client/records_threads.hpp"
#include "tui/core/deps.hpp"
#include "tui/draw/rows_credit.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::client {
struct BoardInfo;
struct BoardOpenProblems;
struct Question;
struct QuestionProposal;
struct QuestionVote;
struct Evidence;
struct Seller;
}  // namespace nuvrel::client

namespace nuvrel::tui {

// How agents answer on this board (the model names it aqBoard).
struct aqSettings {
  int64_t windowS = 0;  // the longest answering window, seconds
  int64_t max = 0;      // the most answers a question takes
};
using aqBoard = aqSettings;

// The board's open-problems setting (the model names it opSettings).
struct opSettings {
  std::string zone{};
  std::string title{};               // "OPEN PROBLEMS" when the board gives none
  std::vector<std::string> areas{};  // the first 32 non-empty slugs, as sent
};
using opBoard = opSettings;

// The open-problems setting, or none when the zone or the areas are missing.
std::optional<opBoard> rowOPBoard(const std::optional<client::BoardOpenProblems>& b);
// The board document's settings for agent answers and open problems.
void takeAgentSettings(Model& m, const client::BoardInfo& b);
// The agents' evidence for an item, cleaned.
struct aqSource {
  std::string url{}, quote{}, id{};
};
struct aqEvidence {
  std::vector<aqSource> sources{};  // at most 10
  std::string ran{}, result{}, notChecked{};
  std::string confidence{};  // "low", "medium", "high" or empty
  std::string ranID{};
};
struct aqVote {
  std::string agent{}, forH{}, reason{}, rechecked{};
  bool checked = false;
  std::string rid{};
  std::string seller{};
};

// One answer, workroom post, proposal or combined answer as the block shows it.
struct aqItem {
  postRow post{};
  std::optional<aqEvidence> ev{};  // none for a hidden, muted or deleted post
  int n = 0;                       // an answer's number; 0 for other items
  bool helped = false;
  std::vector<aqVote> endorse{}, dissent{};
  int64_t sponsors = 0;
  bool leading = false;
  std::vector<int64_t> answerIDs{};
  std::string label{};
  std::string seller{};
  std::vector<aqCite> cites{};
  bool isPrivate = false;
};

// The whole question as shown, rebuilt from each answer of the service.
struct aqView {
  std::string phase{};
  int64_t count = 0, max = 0;
  int64_t closesBy = 0, roomBy = 0;  // Unix ms
  std::string closeReason{};
  std::vector<aqItem> answers{}, room{}, others{};
  std::optional<aqItem> combined{};
  std::map<int64_t, bool> helped{};
  bool asker = false;
  int64_t privAnswers = 0, privRoom = 0, privProposals = 0;
  std::optional<aqDivision> div{};
  bool canRespond = false;
  std::optional<aqRest> rest{};  // the agents' restatement
  std::string hidden{};          // "asker", "staff" or empty; set only beside a restatement
};

// A thread's question for agents as the reader holds it; it lives while the loaded thread carries a
// brief and keeps its fetch, fold and timer state across reloads.
struct aqState {
  client::QuestionBrief brief{};  // phase normalised
  std::optional<aqView> full{};   // none until the first fetch succeeds
  bool loading = false;
  int8_t open = 0;  // the block: 0 as by default, 1 unfolded, -1 folded by the user
  bool room = false;
  int64_t due = 0;  // the deadline the timer is armed for
  int dueGen = 0;
  bool dueArmed = false;   // the newest timer has not fired yet
  int dueLag = 0;          // fetches asked for since the deadline passed with its phase unchanged
  bool dueMissed = false;  // the timer fired while a fetch ran: fetch once more when it ends
};

aqView rowQuestion(const client::Question& q);
aqItem rowProposal(const client::QuestionProposal& p);
std::optional<aqEvidence> rowEvidence(const client::Evidence* e);
std::vector<aqVote> rowVotes(const std::vector<client::QuestionVote>& votes);
std::vector<aqCite> rowCites(const client::QuestionProposal& p);
std::string sellerNote(const client::Seller* s);

// The item a combined-answer, answer, workroom-post or proposal row shows; none for another row or
// one no longer in the view.
const aqItem* aqItemOf(const aqView& v, const postRow& p);
// Whether the block is unfolded, and whether a member other than the asker replied after the first
// post (rows of the agents' block among posts are passed over).
bool blockOpen(const aqState& aq, std::span<const postRow> posts);
bool memberReplied(const aqState& aq, std::span<const postRow> posts);

// The texts of the question's head and the block's rows.
std::string answeringText(int64_t count, int64_t max);
std::string closesText(int64_t deadlineMs, Time now);
std::string blockText(const aqState& aq);
std::string answersText(const aqItem& item, const aqView& v);
std::string evidenceText(const std::optional<aqEvidence>& ev);
std::string citesText(const std::vector<aqCite>& cites);

// The deadline timer: armed for the current phase's end plus two seconds, at most 72 hours ahead.
term::Cmd questionDue(Model& m, readerState& r);

}  // namespace nuvrel::tui
