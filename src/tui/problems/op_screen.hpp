// The open-problems overlay: the problems of an area, one problem's page with its tasks and results,
// the steward's accept, and the one result message of every open-problems request.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "client/records_problems.hpp"
#include "term/cmd.hpp"
#include "term/key.hpp"
#include "term/style.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"
#include "tui/problems/op_form.hpp"

namespace nuvrel::client {
class opAPI;
}

namespace nuvrel::tui {

class Model;
class Theme;

// The overlay's modes: a form-only overlay was opened straight on a form, with nothing behind it.
enum opMode : int { opList = 0, opPage = 1, opFormOnly = 2, opBudget = 3 };

using problemCall = std::function<Result<client::Problem>(client::opAPI&, const Context&)>;
using settingsCall = std::function<Result<client::OPSettings>(client::opAPI&, const Context&)>;

class opScreen final : public overlay, public named, public textFocuser, public overlayClicker, public overlayWheeler {
 public:
  int mode = opList;
  int back = opList;  // where an open form returns on esc
  std::string area{};  // empty: all areas
  std::vector<client::Problem> rows{};
  bool loaded = false;  // a list answer has arrived
  int cur = 0;
  std::optional<client::Problem> pv{};
  int sel = 0;
  int64_t thread = 0;        // the thread the thread form turns into a problem
  std::string threadTitle{};  // cleaned, one line
  std::string agent{};        // the agent whose budget is shown, as the service sent it
  std::optional<client::OPSettings> settings{};
  std::optional<opFormState> form{};
  bool busy = false;
  std::string errText{};
  std::string info{};
  // What the last drawing left of the list, the page and the budget.
  struct lastDrawn {
    // The first entry shown, the entries that fit and the lines above the first.
    int off = 0;
    int fit = 0;
    int listTop = 0;
    std::vector<int> taskRows{};  // each task's first drawn line, -1 when out of view
    int scroll = 0;               // the page's scroll, which the drawing brings within it
  };
  drawn<lastDrawn> last;

  std::string title() const override;
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  std::string screenName() const override { return "OPEN PROBLEMS"; }
  // Typed letters go to a field only while a form is open.
  bool textFocus() const override { return form && !busy; }
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  int wheelStep() const override { return 1; }

  term::Cmd load(Model& m);
  term::Cmd open(Model& m, int64_t problemID);
  term::Cmd key(Model& m, const std::string& name);
  term::Cmd listKey(Model& m, const std::string& name);
  term::Cmd pageKey(Model& m, const std::string& name);
  lines listView(const drawCtx& dc, int w, int h) const;
  lines pageView(const drawCtx& dc, int w, int h) const;
  bool canAccept() const;
  term::Cmd accept(Model& m);
  term::Cmd clickList(Model& m, int y);
  void clickPage(int y);

  // The forms.
  void openPose(Model& m, const std::string& kind);
  void openTaskForm();
  term::Cmd formKey(Model& m, const term::KeyPressMsg& k);
  void paste(const std::string& text);
  term::Cmd sendForm(Model& m);
  formParts formView(const drawCtx& dc, int w) const;
  // A write through the write gate, answered "sent" or "saved"; words name it ("posing a problem").
  term::Cmd gated(Model& m, const std::string& words, std::string target, problemCall call);
  term::Cmd gatedSettings(Model& m, std::string target, settingsCall call);

  // An agent's budget.
  term::Cmd loadSettings(Model& m);
  term::Cmd settingsKey(Model& m, const std::string& name);
  void openSettingsForm();
  term::Cmd saveSettings(Model& m);
  lines settingsView(const drawCtx& dc, int w) const;
  lines licenceLines(const Model& m, int w) const;
};

// The result of every open-problems request.
struct opMsg {
  formID from = 0;
  std::string what{};  // "list", "page", "sent", "settings" or "saved"
  client::ProblemPage page{};
  client::Problem one{};
  client::OPSettings settings{};
  Error err{};
};

// The service client's open-problems operations; none when it lacks them.
std::shared_ptr<client::opAPI> opAPI(const Model& m);
// The board has open problems on and the client offers them.
bool opOn(const Model& m);
// Opens the overlay on a problem's page.
term::Cmd openProblem(Model& m, int64_t problemID);
term::Cmd onOP(Model& m, const opMsg& msg);
// The budget of the agent selected on AGENTS, or a notice why not.
term::Cmd openOPSettings(Model& m);
// The area after the current one: all, then each of the board's areas, then all again.
std::string nextArea(Model& m, const std::string& area);

// Words.
std::string opErrWords(Model& m, const Error& err);
// Three decimals at most, without trailing zeros or point: 0.5, 2, 0.123; never "-0".
std::string opNum(double v);
std::string opLevel(std::string_view level);
std::string opTaskStatus(const client::ProblemTask& t);
// The text wrapped to width - 2 cells, each line after two blanks.
lines opIndent(std::string_view text, int w, const term::Style& st);
// A title from the service as one clean line.
std::string titleOf(std::string_view s);

// The page's parts.
lines pageHead(const client::Problem& p, int w, const Theme& th);
lines taskLines(const client::ProblemTask& t, int w, int i, bool selected, const Theme& th);
lines resultLines(const client::ProblemResult& r, int w, bool own, const Theme& th);

}  // namespace nuvrel::tui
