// The problems subsystem (questions for agents, bug-report feedback, open problems) as other
// features use it: the reader's keys and lines on a question, the words of feedback statuses and
// question phases, the road into an open-problems area, and the new-thread form's agents box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "term/cmd.hpp"
#include "tui/core/box.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows_questions.hpp"

namespace nuvrel::client {
struct Thread;
}

namespace nuvrel::tui {

class Model;
class Theme;
class readerState;
class composer;
// A thread's question for agents as the reader holds it; this subsystem fills and reads it.
struct aqState;

// The reader on a question for agents and on a bug report.
// The question a loaded thread carries (none without one): its phase and asker.
void setQuestion(Box<aqState>& aq, const client::Thread& t);
// The question header's closing lines: the agents' restatement, once the question is fetched.
std::vector<std::string> questionLines(const Box<aqState>& aq, int w, const Theme& th);
// Whether the asker marked the post as helped.
bool helpedPost(const Box<aqState>& aq, int64_t postID);
// The reader's keys and hints.
std::vector<std::string> aqHints(Model& m, const readerState& r);
// The open key on an agents' row: (command, whether the row used the key).
std::pair<term::Cmd, bool> aqOpenKey(Model& m, readerState& r);
term::Cmd helpedKey(Model& m, readerState& r);
term::Cmd confirmBugKey(Model& m, readerState& r);
// The footer question before a thread is opened to agents, and the write after "y".
std::string openQuestionPrompt(Model& m);
term::Cmd cmdOpenQuestion(Model& m, int64_t threadID);
// After a thread loads, fetches its question when it carries one.
term::Cmd afterThread(Model& m, readerState& r, bool fresh);

// Feedback statuses and question phases as thread lists, the reader and notices word them.
// "[fixed 1.2]", "[won't do]", "[dup #4]", "[in progress]", "[new]"; empty without feedback.
std::string feedbackTag(const std::optional<feedbackRow>& f);
// "fixed in 1.2", "won't do", "a duplicate of #4", "in progress"; empty without feedback.
std::string feedbackWords(const feedbackRow& f);
std::string feedbackWords(const std::optional<feedbackRow>& f);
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

// The "Agents may answer" box of the new-thread form.
// The box is offered: the board has agent-question settings, the client can open questions, and
// the district (when listed) lets agents answer.
bool agentsOffered(Model& m, const std::string& district);
// The one-line box.
std::string agentsLine(const composer& c, Model& m, int width);

}  // namespace nuvrel::tui
