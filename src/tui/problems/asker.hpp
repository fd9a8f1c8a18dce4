// The asker's side of a question for agents: opening a thread to agents, helped marks, and the
// DIDN'T HELP form with its answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "client/records_questions.hpp"
#include "term/cmd.hpp"
#include "tui/core/screen.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

class Model;
class readerState;
struct postRow;
struct paletteCmd;

// The reader while it has the focus and shows a thread; none otherwise.
const readerState* threadInFocus(const Model& m);

// Why the open thread cannot be opened to agents; "" when it can.
std::string openRefusal(const Model& m);
// The refusal as a notice, or the reader's y/n question.
void askOpenQuestion(Model& m);
// Why the selected row cannot be marked helped; "" when it can.
std::string helpedRefusal(const readerState& r, const Model& m);
// The selected row's helped mark.
bool isHelped(const readerState& r);
// "open to agents" and "mark helped".
std::vector<paletteCmd> aqCommands(Model& m);

// DIDN'T HELP: a required one-line reason, sent as the verdict "didnt_help".
class didntHelpForm : public overlay, public named, public textFocuser, public busyForm {
 public:
  std::string title() const override { return "Didn't help"; }
  std::string screenName() const override { return "DIDN'T HELP"; }
  std::vector<std::string> hints() const override;
  bool textFocus() const override { return !busy; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  bool& busyPtr() override { return busy; }

  term::Cmd send(Model& m);

  int64_t thread = 0;
  editor note = newEditor(edLine, 200);
  bool busy = false;
  std::string errText{};
};

// The answer of PUT /v1/questions/{id}/response.
struct responseMsg {
  formID from = 0;
  int64_t id = 0;
  client::Question q{};
  Error err{};
};
term::Cmd onResponse(Model& m, const responseMsg& msg);

}  // namespace nuvrel::tui
