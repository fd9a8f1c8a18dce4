// The feedback district's forms: REPORT A BUG, CONFIRM and FEEDBACK STATUS, the one message all
// three writes answer with, and the environment block a report carries.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "client/records_threads.hpp"
#include "term/cmd.hpp"
#include "term/key.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/rows_feedback.hpp"
#include "tui/draw/rows_questions.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::client {
class API;
}

namespace nuvrel::tui {

class Model;
class Theme;

// The environment a bug report names, gathered when its form opens.
struct bugEnv {
  std::string Client{}, OS{}, Terminal{}, Window{}, Screen{}, Theme{};
  // "client: …", "os: …", "terminal: …", "window: …", "screen: …", "theme: …".
  std::vector<std::string> lines() const;
};
// The part of a theme name after its last "/" or "\", cleaned.
std::string themeLabel(std::string_view name);
// "nuvrel <version>", "dev" standing for a build without one.
std::string clientVersion(const Model& m);
// "<program> (TERM <term>)", "unknown" standing for a missing program; "unknown" when both are empty.
std::string terminalValue(std::string_view program, std::string_view term);
bugEnv bugEnvironment(Model& m);
// The posted body: the three sections ("(not given)" when empty) and the environment.
std::string bugBody(std::string_view happened, std::string_view steps, std::string_view expected, const bugEnv& env);

// A form's label row: ">" when focused, the label, and a note on the right.
styledLine fieldLabel(int w, std::string_view label, const std::string& note, bool focused, const Theme& th);

class bugForm : public overlay, public named, public textFocuser, public busyForm {
 public:
  std::string title() const override { return "Report a bug"; }
  std::string screenName() const override { return "REPORT A BUG"; }
  bool textFocus() const override { return !busy && !ask && !review && at < 4; }
  bool& busyPtr() override { return busy; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  int drawnWidth(int width) const override;

  // The byte limit of field i under the board's limits; applyLimits gives each its own.
  static int limitOf(const Model& m, size_t i);
  void applyLimits(const Model& m);
  term::Cmd key(Model& m, const term::Key& k);
  void toReview();
  term::Cmd submit(Model& m);
  std::string body() const;
  lines reviewView(const drawCtx& dc, int w, int h) const;

  std::array<editor, 4> eds{};  // title, what happened, steps, expected
  int at = 0;                   // 0-3 the editors, 4 the button
  bugEnv env{};
  bool review = false;
  bool ask = false;
  bool busy = false;
  std::string errText{};
  // What the last drawing left of the review and the form.
  struct lastDrawn {
    int scroll = 0;           // the review's scroll, which the drawing brings within it
    overflowView scrolled{};  // the fields where the window is too short for the form
  };
  drawn<lastDrawn> last;
};
std::shared_ptr<bugForm> newBugForm(Model& m);

class confirmForm : public overlay, public named, public textFocuser, public busyForm {
 public:
  std::string title() const override { return "Confirm a bug report"; }
  std::string screenName() const override { return "CONFIRM"; }
  bool textFocus() const override { return !busy && at >= 1 && at <= 4; }
  bool& busyPtr() override { return busy; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;

  term::Cmd key(Model& m, const term::Key& k);
  term::Cmd submit(Model& m);

  int64_t id = 0;
  std::string head{};
  bool reproduced = true;
  std::array<editor, 4> eds{};  // the places 1-4: client version, OS, terminal, notes
  int at = 0;                   // 0 the result, 1-4 the editors, 5 the button
  bool busy = false;
  std::string errText{};
  drawn<overflowView> scrolled{};  // what the last drawing left: the fields where the window is too short for the form
};
std::shared_ptr<confirmForm> newConfirmForm(Model& m, int64_t id, std::string head);

class fbStatusPicker : public overlay, public named, public textFocuser, public busyForm {
 public:
  std::string title() const override { return "Feedback status"; }
  std::string screenName() const override { return "FEEDBACK STATUS"; }
  bool textFocus() const override { return input.has_value() && !busy; }
  bool& busyPtr() override { return busy; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;

  // The status under the cursor, the cursor clamped to the list.
  const std::string& status() const;
  term::Cmd send(Model& m);

  int64_t id = 0;
  std::string head{};
  int cursor = 0;
  std::optional<editor> input{};
  bool busy = false;
  std::string errText{};
};
// The duplicated thread's number as typed ("#12", "12"); 0 when it is not one above 0.
int64_t duplicateNumber(std::string_view text);

// The one answer of every feedback write.
struct feedbackDoneMsg {
  formID form = 0;
  std::string kind{};  // "bug", "confirm" or "status"
  int64_t thread = 0;
  std::optional<client::Thread> posted{};  // a bug report as the board took it
  bool replaced = false;
  client::ConfirmationSummary conf{};
  client::FeedbackTag tag{};
  Error err{};
};
std::string feedbackErrLine(Model& m, const Error& err);
// A feedback form's write through the write gate: the call fills the answer into the message and
// returns its failure; refused offline, the form shows why and is no longer busy.
using feedbackCall = std::function<Error(client::API& api, const Context& c, feedbackDoneMsg& out)>;
term::Cmd feedbackWrite(Model& m, std::string_view doing, std::string target, feedbackDoneMsg proto,
                        feedbackCall call);
term::Cmd onFeedbackDone(Model& m, const feedbackDoneMsg& msg);

// Key B, the palette's "report a bug" and the writes' answers, at start-up.
void registerFeedback();

}  // namespace nuvrel::tui
