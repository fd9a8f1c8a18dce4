// Opening the open-problems overlay, its two loads, and folding their answers in.
#include <algorithm>

#include "client/api.hpp"
#include "client/errors.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/problems/op_screen.hpp"
#include "tui/problems/state.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view kOff = "This board does not have open problems turned on.";

// A request of the overlay: runs off the interface thread with its own copies, answers one opMsg.
template <class Call>
term::Cmd opCall(Model& m, formID from, std::string what, Call call) {
  auto api = opAPI(m);
  if (!api) return {};
  // The overlay is carried only as an id, never as a pointer, so the command does not keep a
  // closed overlay alive. onOP uses that id to find it again.
  return [api, c = ctx(m.d), from, what = std::move(what), call = std::move(call)]() -> term::Msg {
    opMsg out{.from = from, .what = what};
    call(*api, c, out);
    return out;
  };
}

// Puts the overlay in the slot before its request is built, so the answer has an overlay to land
// in. A problemID of 0 means no particular problem and loads the list.
term::Cmd show(Model& m, std::shared_ptr<opScreen> s, int64_t problemID) {
  m.overlay = s;
  return problemID != 0 ? s->open(m, problemID) : s->load(m);
}

// A write: busy until its answer; refused offline with the overlay's own sentence.
term::Cmd gateOP(Model& m, opScreen& s, const std::string& words, std::string target, std::string what,
                 std::function<void(client::opAPI&, const Context&, opMsg&)> call) {
  // Set before the gate is asked. While busy is true, textFocus is false even with a form open;
  // onOP clears it when the answer arrives.
  s.busy = true;
  s.errText.clear();
  // The write captures this id instead of the screen, because the gate may run it later, when the
  // screen no longer exists.
  const formID from = s.id();
  // The model is a parameter, so the request is built from the model at the time the gate runs the
  // write.
  auto write = [from, what = std::move(what), call = std::move(call)](Model& mm) -> term::Cmd {
    return opCall(mm, from, what, call);
  };
  return gateWrite(m, words, std::move(target), write, {offlineRefusal<opScreen>(from, words)});
}

// A write whose overlay is gone still says how it went, in the status line.
void lateWrite(Model& m, const opMsg& msg) {
  // Failures go straight to the status line, since there is no overlay left whose errText could
  // show them.
  if (msg.err) {
    m.status = {statusError, client::IsOffline(msg.err) ? offlineText("open problems") : opErrWords(m, msg.err)};
    return;
  }
  forgetSuspension(m);
  notice(m, "Saved.");
}

}  // namespace

// Null when the client does not implement the operations, and also when there is no client at all.
std::shared_ptr<client::opAPI> opAPI(const Model& m) { return std::dynamic_pointer_cast<client::opAPI>(m.d.API); }

bool opOn(const Model& m) { return m.op && opAPI(m) != nullptr; }

// Both zone and district must match exactly; the same district name in another zone does not
// count.
bool isProblemsArea(Model& m, const std::string& zone, const std::string& district) {
  if (!opOn(m) || m.op->zone != zone) return false;
  return std::ranges::find(m.op->areas, district) != m.op->areas.end();
}

term::Cmd openProblems(Model& m, const std::string& area) {
  if (!opOn(m)) {
    notice(m, std::string(kOff));
    return {};
  }
  auto s = std::make_shared<opScreen>();
  s->area = area;
  return show(m, std::move(s), 0);
}

term::Cmd openProblem(Model& m, int64_t problemID) {
  if (!opOn(m)) {
    notice(m, std::string(kOff));
    return {};
  }
  auto s = std::make_shared<opScreen>();
  // Set before the answer arrives so that the overlay starts as a page rather than in its default
  // list mode.
  s->mode = opPage;
  return show(m, std::move(s), problemID);
}

term::Cmd opScreen::load(Model& m) {
  busy = true;
  // The area is copied into the request, so changing it on the screen does not alter a request
  // already made.
  return opCall(m, id(), "list", [area = area](client::opAPI& api, const Context& c, opMsg& out) {
    takeAnswer(api.Problems(c, area, ""), out.page, out.err);
  });
}

term::Cmd opScreen::open(Model& m, int64_t problemID) {
  busy = true;
  return opCall(m, id(), "page", [problemID](client::opAPI& api, const Context& c, opMsg& out) {
    takeAnswer(api.Problem(c, problemID), out.one, out.err);
  });
}

term::Cmd opScreen::loadSettings(Model& m) {
  busy = true;
  return opCall(m, id(), "settings", [agent = agent](client::opAPI& api, const Context& c, opMsg& out) {
    takeAnswer(api.OPSettingsOf(c, agent), out.settings, out.err);
  });
}

// Needs pv set and sel on an existing task. onOP clamps sel, but a problem without tasks still
// leaves it at 0 with nothing to index, so callers must check first.
term::Cmd opScreen::accept(Model& m) {
  const int64_t task = pv->Tasks[static_cast<size_t>(sel)].ID;
  return gated(m, "accepting the result", "problem-task:" + std::to_string(task),
               [task](client::opAPI& api, const Context& c) { return api.AcceptProblemTask(c, task); });
}

// Answers as "sent", which makes onOP store the returned problem and show its page.
term::Cmd opScreen::gated(Model& m, const std::string& words, std::string target, problemCall call) {
  return gateOP(m, *this, words, std::move(target), "sent", [call](client::opAPI& api, const Context& c, opMsg& out) {
    takeAnswer(call(api, c), out.one, out.err);
  });
}

// Answers as "saved", which makes onOP store the returned settings and show the budget.
term::Cmd opScreen::gatedSettings(Model& m, std::string target, settingsCall call) {
  return gateOP(
      m, *this, "saving the budget", std::move(target), "saved",
      [call](client::opAPI& api, const Context& c, opMsg& out) { takeAnswer(call(api, c), out.settings, out.err); });
}

// With areas a and b the cycle is "", a, b, "". An area no longer on the board also leads back to
// "", as does a board without open problems.
std::string nextArea(Model& m, const std::string& area) {
  if (!m.op) return "";
  const auto& as = m.op->areas;
  if (area.empty()) return as.empty() ? "" : as.front();
  auto it = std::ranges::find(as, area);
  if (it == as.end() || it + 1 == as.end()) return "";
  return *(it + 1);
}

// Folds one answer into the overlay that asked for it. If that overlay is gone, the answer to a
// load is dropped, while a write is still reported through lateWrite. A failure keeps the open
// form, so what was typed can be sent again; only a successful write closes it.
term::Cmd onOP(Model& m, const opMsg& msg) {
  auto s = stillOpen<opScreen>(m, msg.from);
  const bool write = msg.what == "sent" || msg.what == "saved";
  if (msg.err) {
    // Recorded before the overlay check, so even an answer nobody waits for updates the connection
    // state.
    if (client::IsOffline(msg.err)) m.offline = true;
    if (s == nullptr) {
      if (write) lateWrite(m, msg);
      return {};
    }
    s->busy = false;
    const client::APIError* e = client::AsAPIError(msg.err);
    // The service wants a confirmation the loaded settings did not call for. This applies only
    // while the settings form is open and settings are held, since both are needed to retry.
    if (e != nullptr && e->Code == "op_licence_required" && s->form && s->form->kind == "settings" && s->settings) {
      s->errText = "Confirm the licensing condition shown above, then press enter again.";
      // Emptying Licence makes licenceLines show the condition and makes the next saveSettings
      // attach its version.
      s->settings->Licence.clear();
      return {};
    }
    s->errText = client::IsOffline(msg.err) ? offlineText("open problems") : opErrWords(m, msg.err);
    return {};
  }
  online(m);
  if (s == nullptr) {
    if (write) lateWrite(m, msg);
    return {};
  }
  s->busy = false;
  s->errText.clear();
  if (msg.what == "list") {
    s->rows = msg.page.Problems;
    s->loaded = true;
    // A shorter list pulls the cursor back: cur 5 with 3 rows becomes 2, and an empty list gives
    // 0.
    s->cur = std::clamp(s->cur, 0, std::max(static_cast<int>(s->rows.size()) - 1, 0));
    return {};
  }
  if (msg.what == "settings" || msg.what == "saved") {
    s->settings = msg.settings;
    s->mode = opBudget;
  } else {
    // Compared before pv is replaced. Reloading the same problem keeps the selected task; another
    // problem starts at the first.
    const bool same = s->pv && s->pv->ID == msg.one.ID;
    if (!same) s->sel = 0;
    s->pv = msg.one;
    s->mode = opPage;
    const int last = std::max(static_cast<int>(s->pv->Tasks.size()) - 1, 0);
    // After a task form is saved the last task is selected, which takes the service to list the
    // new one at the end.
    if (write && s->form && s->form->kind == "task") s->sel = last;
    s->sel = std::clamp(s->sel, 0, last);
  }
  if (write) {
    forgetSuspension(m);
    // Reached by writes only, so a load that answers while a form is open leaves that form alone.
    s->form.reset();
    s->info = "Saved.";
  }
  return {};
}

}  // namespace nuvrel::tui
