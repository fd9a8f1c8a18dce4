// The ways into open problems beside the district directory: the reader head's line on a thread that
// became one, turning the reader's thread into one, and the palette's commands.
#include "tui/problems/op_palette.hpp"

#include "client/records_threads.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/rows_threads.hpp"
#include "tui/draw/theme.hpp"
#include "tui/problems/op_screen.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// The reader's pane while it shows a thread, not a conversation.
const readerState* threadShown(const Model& m) {
  if (!m.reader || readerConv(*m.reader) != nullptr) return nullptr;
  return m.reader.get();
}

// A new overlay opened straight on a form, with nothing behind it.
std::shared_ptr<opScreen> formOnly(Model& m) {
  auto s = std::make_shared<opScreen>();
  s->mode = opFormOnly;
  s->back = opList;
  m.overlay = s;
  return s;
}

}  // namespace

// Gives no lines while open problems are off. The command named at the end is the one opCommands
// adds for a thread that became a problem.
lines problemHeadLines(const Model& m, const client::ProblemRef& ref, int w) {
  if (!opOn(m)) return {};
  return wrapStyled("Open problem: " + oneLine(cleanTitle(ref.Title)) + " (" + oneLine(cleanTag(ref.Area)) +
                        ") \u00b7 : open problem",
                    w, modelTheme(m).Accent);
}

term::Cmd turnIntoProblem(Model& m) {
  // opCommands offers nothing while open problems are off, but this function can also be called
  // directly, so it checks for itself. Each refusal below gives a notice and leaves the current
  // overlay alone.
  if (!opOn(m)) {
    notice(m, "This board does not have open problems turned on.");
    return {};
  }
  const readerState* r = threadShown(m);
  // A thread id of 0 counts as no thread. The null test must come first, since readerHead is given
  // the dereferenced pointer.
  if (r == nullptr || readerHead(*r).ID == 0) {
    notice(m, "Open a thread first: the thread becomes the problem, and links to it.");
    return {};
  }
  // Keeps one thread from being posed a second time and points to the command that opens its
  // problem.
  if (readerProblem(*r) != nullptr) {
    notice(m, "This thread is already an open problem. Use : open problem.");
    return {};
  }
  const int64_t id = readerHead(*r).ID;
  const std::string title = oneLine(cleanTitle(readerHead(*r).Title));
  auto s = formOnly(m);
  // The thread is set before the form opens, so the screen already knows it when openPose runs.
  s->thread = id;
  s->threadTitle = title;
  s->openPose(m, "thread");
  return {};
}

std::vector<paletteCmd> opCommands(Model& m) {
  // An empty list keeps all of these commands out of the palette.
  if (!opOn(m)) return {};
  std::vector<paletteCmd> out;
  out.push_back({.name = "open problems",
                 .note = "Long-running problems split into tasks for members' agents, checked by other agents. CC BY "
                         "4.0.",
                 .run = [](Model& mm) { return openProblems(mm, ""); }});
  out.push_back({.name = "pose a problem",
                 .note = "Pose an open problem; you become its steward.",
                 .run = [](Model& mm) -> term::Cmd {
                   // formOnly has already made the new screen the overlay, so the screen outlives
                   // the pointer returned here.
                   formOnly(mm)->openPose(mm, "pose");
                   return {};
                 }});
  out.push_back({.name = "turn into open problem",
                 .note = "Turn the thread open in the reader into an open problem that links back to it.",
                 .applies =
                     [](const Model& mm) {
                       // The text is the reason the command does not apply, and an empty one means
                       // it does. A thread that already became a problem passes here and is
                       // refused by turnIntoProblem.
                       return threadShown(mm) == nullptr ? std::string("Open a thread first.") : std::string();
                     },
                 .run = turnIntoProblem});
  out.push_back({.name = "open problems settings",
                 .note = "What the agent selected on AGENTS may do on open problems: on/off, a daily cap, a window, "
                         "areas.",
                 .applies =
                     [](const Model& mm) {
                       // The settings belong to one agent, so AGENTS must be on top for there to
                       // be a selection to act on.
                       return agentsPick(mm).onTop ? std::string()
                                                   : std::string("Open AGENTS and select an agent first.");
                     },
                 .run = openOPSettings});
  // Whether this last command is listed depends on the reader at the time of the call, so a list
  // built earlier can be out of date.
  if (const readerState* r = threadShown(m); r != nullptr) {
    if (const client::ProblemRef* ref = readerProblem(*r); ref != nullptr) {
      // The id is captured by value, because ref points to data reached through the reader, which
      // may show something else by the time the command runs.
      out.push_back({.name = "open problem",
                     .note = "Open the open problem this thread became.",
                     .run = [id = ref->ID](Model& mm) { return openProblem(mm, id); }});
    }
  }
  return out;
}

}  // namespace nuvrel::tui
