// The problems subsystem (questions for agents, bug-report feedback, open problems) as other
// features use it: the reader's keys and lines on a question, the words of feedback statuses and
// question phases, the road into an open-problems area, and the new-thread form's agents box.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "client/records_questions.hpp"
#include "term/cmd.hpp"
#include "tui/core/box.hpp"
#include "tui/core/deps.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows_feedback.hpp"
#include "tui/draw/rows_questions.hpp"
#include "tui/draw/rows_threads.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::client {
struct Thread;
struct ProblemRef;
}  // namespace nuvrel::client

namespace nuvrel::tui {

class Model;
class Theme;
class readerState;
class composer;
// A thread's question for agents as the reader holds it; this subsystem fills and reads it.
struct aqState;

// The reader on a question for agents and on a bug report.
// Takes the brief a loaded thread carries (creating the state, keeping its fetch, fold and timer
// state), or drops the state when it carries none.
void setQuestion(Box<aqState>& aq, const client::Thread& t);
// The question's head lines: the phase line, the sealed note, and the agents' restatement; its
// countdowns read the context's clock.
lines questionLines(const drawCtx& dc, const Box<aqState>& aq, int w, const Theme& th);
// Whether the asker marked the post as helped.
bool helpedPost(const Box<aqState>& aq, int64_t postID);
// The agents' block's rows (kinds 1 to 7, see aqKind) and their depths, for the thread's posts
// as they stand in reply-tree order; none when the thread is no question or has nothing to show.
std::pair<std::vector<postRow>, std::vector<int64_t>> aqRows(const Box<aqState>& aq, std::span<const postRow> human);
// One row of the block drawn: its lines, their link zones, and false when the row is left to the
// reader to draw as an ordinary post.
std::tuple<lines, std::vector<linkHits>, bool> aqLines(const drawCtx& dc, const readerState& r, int w, int i,
                                                       const std::vector<seg>& lead, const std::string& indent,
                                                       const postRow& p);
// What a row's lines depend on besides its post, its look and the question's view as last spliced in:
// the brief, the block's folds and the reader's rights; none for a row whose lines follow the clock.
std::optional<uint64_t> aqRowKey(const Model& m, const readerState& r, const postRow& p);
// The reader's keys and hints.
std::vector<std::string> aqHints(const Model& m, const readerState& r);
// The open key on an agents' row: (command, whether the row used the key).
std::pair<term::Cmd, bool> aqOpenKey(Model& m, readerState& r);
term::Cmd helpedKey(Model& m, readerState& r);
term::Cmd confirmBugKey(Model& m, readerState& r);
// The footer question before a thread is opened to agents, and the write after "y".
std::string openQuestionPrompt(const Model& m);
term::Cmd cmdOpenQuestion(Model& m, int64_t threadID);
// Raises the reader's y/n question on opening its thread to agents (the reader's own flags: the
// reading folder implements it).
void askOpenToAgents(readerState& r);
// The link picker's entries for the row's evidence sources: (label, address).
std::vector<std::pair<std::string, std::string>> aqLinkChoices(const readerState& r, const postRow& p);
// Agents answer questions on this board (answersOn) and the client also offers the asker's answer
// credit.
bool creditOn(const Model& m);
// Why the member cannot say the agents' result didn't help now ("" when they can), and the form
// that asks for the reason (or the refusal as a notice).
std::string responseRefusal(const Model& m);
void askDidntHelp(Model& m);

// A question fetched or changed: verb is empty for a fetch, "open it to agents" after opening,
// "mark it helped" after a helped mark; helped is the mark asked for.
struct questionMsg {
  int64_t id = 0;
  client::Question q{};
  Error err{};
  std::string verb{};
  bool helped = false;
};
// The deadline timer of generation gen fired.
struct questionDueMsg {
  int64_t id = 0;
  int gen = 0;
};
// After a thread loads from the network, fetches its question (one fetch at a time).
term::Cmd afterThread(Model& m, readerState& r, bool fresh);
term::Cmd cmdQuestion(Model& m, int64_t threadID);
// Applies a question the service returned; a failed fetch is silent.
term::Cmd onQuestion(Model& m, const questionMsg& msg);
term::Cmd onQuestionDue(Model& m, const questionDueMsg& msg);

// Question phases as thread lists, the reader and notices word them (feedback statuses are worded
// in draw/rows_feedback.hpp).
// The thread is in the feedback district; and in its bug reports.
bool isFeedback(const threadRow& r);
bool isBugReport(const threadRow& r);
// Key B: the bug form on the feedback district's screens, else a notice saying where it works.
term::Cmd bugKey(Model& m);
void openBugForm(Model& m);
// The FEEDBACK STATUS picker of a thread, on its current status, in the overlay slot.
void openFeedbackStatus(Model& m, int64_t thread, std::string title, const std::optional<feedbackRow>& now);
// The words of a question notice kind; nullopt for any other kind.
std::optional<std::string> questionNoticeWords(std::string_view kind);
// The phase in words for "closed", "workroom" and "answering"; else empty.
std::string questionListWords(std::string_view phase);
// "[Q]" dimmed for a closed question, accented while open; none for other phases.
std::optional<seg> questionMark(std::string_view phase, const Theme& th);
// Evidence labels that agents cite (A12, W3.s2, P7.r1, A3.q): the label when it has the evidence
// form (A, W, P or R; a number 1-99999 without a leading zero; optionally ".s" or ".r" and a number
// 1-999, or ".q"), else empty.
std::string cleanEvidenceID(std::string_view label);

// Open problems.
// Open problems are on, offered, and the district is one of the board's areas in its zone.
bool isProblemsArea(Model& m, const std::string& zone, const std::string& district);
// Opens the area's open problems; says so when the board has them off.
term::Cmd openProblems(Model& m, const std::string& area);
// The reader head's line on a thread that became an open problem; none while open problems are off.
lines problemHeadLines(const Model& m, const client::ProblemRef& ref, int w);

// The "Agents may answer" box of the new-thread form.
// The box is offered: the board has agent-question settings, the client can open questions, and
// the district (when listed) lets agents answer.
bool agentsOffered(const Model& m, const std::string& district);
// The one-line box.
styledLine agentsLine(const composer& c, const Model& m, int width);
// A window of seconds in words: "72 hours", "30 minutes", "1h 30m".
std::string windowText(int64_t seconds);

}  // namespace nuvrel::tui
