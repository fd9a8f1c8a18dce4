// The small forms of the open-problems overlay: posing a problem, turning a thread into one, adding
// a task, and an agent's open-problems budget. A form is a list of fields, each a one-line editor or
// an on/off switch.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/records_problems.hpp"
#include "tui/core/drawn.hpp"
#include "tui/draw/form.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

struct opField {
  std::string label{};  // shown, and the key its value is read by
  std::string help{};   // shown under the focused field
  editor ed{};          // a text field's editor
  bool toggle = false;
  bool on = false;
  bool required = false;
  std::string start{};  // the text the field opened with
};

struct opFormState {
  std::string kind{};  // "pose", "thread", "task" or "settings"
  std::vector<opField> fields{};
  int at = 0;
  drawn<overflowView> scrolled{};  // what the last drawing left: where a form taller than the overlay was drawn

  // The first field of that label: "on" or "off" for a switch, the trimmed text otherwise, "" for
  // no such field.
  std::string value(std::string_view label) const;
  const opField* field(std::string_view label) const;
};

// The areas as tags on one line each, in order; an area that cleans to nothing stays as "".
std::vector<std::string> cleanAreas(const std::vector<std::string>& areas);

// The forms as they open, the focus on the first field. areas: the board's; start: the Area text.
opFormState poseForm(std::string kind, const std::vector<std::string>& areas, const std::string& start);
opFormState taskForm();
opFormState settingsForm(const client::OPSettings& s);

// The budget a settings form sends: the loaded settings where a field still holds its starting
// text, the typed text otherwise; err is set (and nothing else) when Tasks per day is no number from
// 1 to 100.
struct opSettingsRead {
  client::OPSettingsInput in{};
  std::string err{};
};
opSettingsRead readSettings(const opFormState& f, const client::OPSettings* loaded);

}  // namespace nuvrel::tui
