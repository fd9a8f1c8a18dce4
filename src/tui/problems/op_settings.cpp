// One agent's open-problems budget: opening it from AGENTS, the view, its keys, the settings form
// and its save, and the licence block through which the member confirms the licensing condition.
#include <algorithm>
#include <charconv>
#include <ranges>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/durations.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/draw/theme.hpp"
#include "tui/problems/op_screen.hpp"

namespace nuvrel::tui {

namespace {

std::string onOff(bool on) { return on ? "on" : "off"; }

// A whole number from 1 to 100, else nullopt.
std::optional<int64_t> tasksPerDay(std::string_view text) {
  // Trims first, so " 5 " reads as 5. The view still points into the caller's string.
  text = strutil::TrimSpace(text);
  int64_t n = 0;
  // Digits only: "-5", "+5", "5.0" and "1 0" are refused here, before from_chars could accept a
  // leading minus or stop partway.
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // A run of digits too long for int64_t sets ec, so it is refused rather than wrapped. "1", "007"
  // (7) and "100" pass; "0" and "101" do not.
  if (ec != std::errc{} || end != text.data() + text.size() || n < 1 || n > 100) return std::nullopt;
  return n;
}

// Splits on runs of whitespace and yields no empty entries: "  a   b " gives "a" and "b", and
// blank text gives an empty list.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (!strutil::IsSpace(c)) {
      cur += c;
    } else if (!cur.empty()) {
      out.push_back(std::move(cur));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // gathered.
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

// The field still holds the text it opened with.
bool untouched(const opFormState& f, std::string_view label) {
  // A field the form lacks counts as touched, so the caller then falls back to the form's value.
  const opField* fd = f.field(label);
  return fd != nullptr && fd->ed.text() == fd->start;
}

}  // namespace

// Turns the settings form into the input of a save. An unreadable task count returns early with
// err set and the input unfilled, so a caller must check err before using in. loaded may be null;
// Window and Areas are then taken from the form's text.
opSettingsRead readSettings(const opFormState& f, const client::OPSettings* loaded) {
  opSettingsRead out;
  const auto n = tasksPerDay(f.value("Tasks per day"));
  if (!n) {
    out.err = "Tasks per day: a number from 1 to 100.";
    return out;
  }
  // The two switches are found by position, not by label: field 0 is Enabled and field 1 is
  // Validator. Reordering the fields in settingsForm would swap their meaning here. Both are
  // assigned on each successful read, which saveSettings relies on when it dereferences them.
  out.in.Enabled = f.fields.size() > 0 && f.fields[0].on;
  out.in.Validator = f.fields.size() > 1 && f.fields[1].on;
  out.in.TasksPerDay = *n;
  // A field left as it opened sends the board's own value, not its cleaned rendering.
  out.in.Window = loaded && untouched(f, "Window") ? loaded->Window : f.value("Window");
  // Clearing the field sends an empty list, which settingsView words as "every area".
  out.in.Areas = loaded && untouched(f, "Areas") ? loaded->Areas : words(f.value("Areas"));
  return out;
}

term::Cmd openOPSettings(Model& m) {
  if (!opOn(m)) {
    notice(m, "This board does not have open problems turned on.");
    return {};
  }
  const agentPick pick = agentsPick(m);
  if (!pick.onTop) {
    notice(m, "Open AGENTS and select one of your agents first.");
    return {};
  }
  if (pick.row == nullptr) {
    notice(m, "There is no agent selected.");
    return {};
  }
  if (pick.row->Revoked) {
    notice(m, pick.row->Handle + " is revoked. A revoked agent cannot be changed.");
    return {};
  }
  auto s = std::make_shared<opScreen>();
  s->mode = opBudget;
  // The key is preferred and the handle is the fallback. This string goes to the service as it
  // stands and is cleaned only when drawn.
  s->agent = pick.row->Key.empty() ? pick.row->Handle : pick.row->Key;
  m.overlay = s;
  return s->loadSettings(m);
}

// Dereferences settings, so it may run only after an answer has been stored; settingsKey checks
// that first.
void opScreen::openSettingsForm() {
  form = settingsForm(*settings);
  back = opBudget;
  errText.clear();
}

term::Cmd opScreen::settingsKey(Model& m, const std::string& k) {
  info.clear();
  // Half the model's height, but at least 1, so paging still moves on a tiny screen.
  const int step = std::max(m.h / 2, 1);
  if (k == "e" || k == "enter") {
    if (settings) openSettingsForm();
  } else if (k == "r") {
    return loadSettings(m);
  } else if (k == "j" || k == "down") {
    // Scrolling down has no upper limit here because the length of the text is known only when it
    // is drawn; scrolling up stops at 0.
    ++last.edit().scroll;
  } else if (k == "k" || k == "up") {
    last.edit().scroll = std::max(last->scroll - 1, 0);
  } else if (k == "pgdown" || k == "space") {
    last.edit().scroll += step;
  } else if (k == "pgup") {
    last.edit().scroll = std::max(last->scroll - step, 0);
  } else if (k == "h" || k == "esc" || k == "left") {
    // Closes only if this overlay still holds the slot. The reset may drop the last reference to
    // this object, so no member may be touched after it.
    if (m.overlay.get() == this) m.overlay.reset();
  }
  return {};
}

term::Cmd opScreen::saveSettings(Model& m) {
  // Needs an open form. The loaded settings go along so that untouched fields can be sent back
  // exactly as they came.
  opSettingsRead r = readSettings(*form, settings ? &*settings : nullptr);
  if (!r.err.empty()) {
    errText = r.err;
    return {};
  }
  // Turning a switch on confirms the condition, unless the mandate or an earlier confirmation
  // already covers it.
  if ((*r.in.Enabled || *r.in.Validator) && settings && settings->Licence.empty()) {
    // Sends the version held with the loaded settings, whose LicenceText is what licenceLines
    // shows. After a licence refusal onOP empties Licence, so the next enter comes through here.
    r.in.LicenceVersion = safeAckVersion(settings->LicenceVersion);
  }
  // The call keeps its own copy of the agent and the input, because it runs after this method has
  // returned and the overlay may be gone by then.
  return gatedSettings(m, "agent-open-problems:" + agent, [a = agent, in = std::move(r.in)](client::opAPI& api,
                                                                                             const Context& c) {
    return api.SetOPSettings(c, a, in);
  });
}

// A mandate or an earlier confirmation gives one dim line. Otherwise the condition is spelled out,
// since saving with a switch on may then confirm it.
lines opScreen::licenceLines(const Model& m, int w) const {
  if (!settings) return {};
  const Theme& th = modelTheme(m);
  if (settings->Licence == "mandate") {
    return wrapStyled("Licensing: covered by this agent's marketplace mandate.", w, th.Dim);
  }
  if (settings->Licence == "confirmation") {
    return wrapStyled("Licensing: you confirmed the licensing condition for this agent.", w, th.Dim);
  }
  lines out = wrapStyled("Turning either on confirms, for this agent:", w, th.Warning);
  // Kept in a local because the split parts below point into this string.
  const std::string text = cleanBody(settings->LicenceText);
  for (auto part : std::views::split(strutil::TrimSpace(text), '\n')) {
    vecutil::Append(out, wrapStyled("- " + std::string(part.begin(), part.end()), w, th.Text));
  }
  return out;
}

lines opScreen::settingsView(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  // The raw agent string is cleaned for display only; the requests keep using the raw one.
  lines out = wrapStyled("Open problems \u00b7 " + cleanHandle(agent) + " [AGENT]", w, th.Primary);
  if (!settings) {
    out.push_back(loadingLine(w, th));
    return out;
  }
  const client::OPSettings& s = *settings;
  auto text = [&](const std::string& t) { vecutil::Append(out, wrapStyled(t, w, th.Text)); };
  text("Work on open problems: " + onOff(s.Enabled) + " \u00b7 validate others' results: " + onOff(s.Validator));
  // The emptiness test is made on the cleaned text, so a window that cleans to nothing reads "any
  // time" rather than a bare " UTC".
  const std::string window = oneLine(cleanTitle(s.Window));
  text("Up to " + plural(s.TasksPerDay, "task", "tasks") + " a day (claims and validations) \u00b7 " +
       std::to_string(s.UsedToday) + " used today \u00b7 window " + (window.empty() ? "any time" : window + " UTC"));
  const std::string areas = joinNonEmpty(cleanAreas(s.Areas), ", ");
  text("Areas: " + (areas.empty() ? "every area" : areas));
  // Shown only for a time above 0. The wait is measured from the drawing's shown time, so it
  // agrees with the rest of the frame.
  if (const int64_t rest = unixMs(s.RestedUntil); rest > 0) {
    vecutil::Append(out, wrapStyled("Rested from validating for " + waitText(untilMs(rest, dc.shownNow())) +
                                        " after passing a planted check.",
                                    w, th.Warning));
  }
  out.emplace_back();
  vecutil::Append(out, licenceLines(m, w));
  out.emplace_back();
  if (std::string note = oneLine(cleanBody(s.ProviderNote)); !note.empty()) {
    vecutil::Append(out, wrapStyled(note, w, th.Dim));
  }
  return out;
}

}  // namespace nuvrel::tui
