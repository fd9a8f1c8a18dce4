/*
 * Draws a small full-screen menu of four buttons and turns keys and clicks into one stored choice.
 * Update handles size, key and click messages; Frame lays out the text and buttons for the current
 * size and notes in hits where each button landed. Making a choice stores it and quits the
 * program, and the caller then reads it with UnknownDeviceChoice. Until a button is chosen the
 * stored value is UnknownQuit, so a program that ends some other way counts as quitting.
 */
#include "tui/setup/unknown_device.hpp"

#include <algorithm>
#include <array>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/hints.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

struct deviceButton {
  std::string_view label, key;
  UnknownChoice choice;
};
// The order here is the order on screen and the order the focus moves in; at is an index into this
// array.
constexpr std::array<deviceButton, 4> buttons{{
    {"[ Link this device to an account ]", "l", UnknownLink},
    {"[ Join with an invite ]", "j", UnknownJoin},
    {"[ Try again ]", "r", UnknownRetry},
    {"[ Quit ]", "q", UnknownQuit},
}};
constexpr int buttonCount = static_cast<int>(buttons.size());
constexpr int roomyFrom = 20;  // rows from which blank lines stand between the buttons

}  // namespace

std::shared_ptr<UnknownDeviceModel> NewUnknownDeviceModel(UnknownDeviceDeps d) {
  return std::make_shared<UnknownDeviceModel>(std::move(d));
}

std::shared_ptr<term::Model> NewUnknownDeviceScreen(const Theme& theme, std::string handle, std::string server,
                                                    bool noMouse) {
  return NewUnknownDeviceModel(
      {.Theme = theme, .Handle = std::move(handle), .Server = std::move(server), .NoMouse = noMouse});
}

UnknownChoice UnknownDeviceChoice(const term::Model& screen) {
  // A model of another type has no choice to give and counts as quitting.
  const auto* u = dynamic_cast<const UnknownDeviceModel*>(&screen);
  return u != nullptr ? u->Choice() : UnknownQuit;
}

term::Cmd UnknownDeviceModel::choose(UnknownChoice c) {
  choice = c;
  return term::Quit();
}

term::Cmd UnknownDeviceModel::Update(const term::Msg& msg) {
  if (const auto* ws = msg.as<term::WindowSizeMsg>()) {
    w = ws->width;
    h = ws->height;
    // Only the size is stored; the rows are worked out from it in Frame.
    return nullptr;
  }
  if (const auto* k = msg.as<term::KeyPressMsg>()) {
    const std::string key = k->String();
    if (key == "enter" || key == "space") return choose(buttons[static_cast<size_t>(at)].choice);
    if (key == "up" || key == "left" || key == "shift+tab") {
      // Adding the count first keeps the index from going negative: from the first button (0 + 4 -
      // 1) % 4 gives 3, the last one.
      at = (at + buttonCount - 1) % buttonCount;
      return nullptr;
    }
    if (key == "down" || key == "right" || key == "tab") {
      at = (at + 1) % buttonCount;
      return nullptr;
    }
    if (key == "ctrl+c") return choose(UnknownQuit);
    // A button's letter chooses it at once, wherever the focus is.
    for (const auto& b : buttons) {
      if (key == b.key) return choose(b.choice);
    }
    return nullptr;
  }
  if (const auto* c = msg.as<term::MouseClickMsg>()) {
    if (d.NoMouse || c->button != term::MouseButton::Left) return nullptr;
    // Called for its effect on hits: the size may have changed since the last draw, and the click
    // must be tested against the layout for the current size.
    Frame();
    for (const auto& hit : hits) {
      // x1 is the cell just past the label, so it does not count as a hit.
      if (hit.y == c->y && c->x >= hit.x0 && c->x < hit.x1) return choose(hit.choice);
    }
  }
  return nullptr;
}

std::string UnknownDeviceModel::Frame() {
  // Cleared before the size test, so a screen without any cells leaves no old buttons to click.
  hits.clear();
  if (w < 1 || h < 1) return {};
  const Theme& th = d.Theme;
  lines out;
  std::string who = cleanHandle(d.Handle);
  if (!d.Server.empty()) who += " on " + cleanTitle(d.Server);
  // With a server but no handle the text starts with the space of " on "; trimming removes it, and
  // with neither nothing is drawn.
  who = std::string(strutil::TrimSpace(who));
  if (!who.empty()) out.push_back(textLine(w, who, th.Dim));
  vecutil::Append(out, wrapStyled("This board doesn't recognise this device. Your account may have been removed or "
                                  "the board reset.",
                                  w, th.Warning));
  out.emplace_back();
  vecutil::Append(out, indentLines(wrapStyled("Linking or joining keeps this device's old key (renamed "
                                              "key.old-<date> beside it, never deleted), clears the handle, and "
                                              "starts set-up with a new key.",
                                              std::max(w - 2, 2), th.Dim),
                                   w));
  out.emplace_back();
  // Two cells are taken by the indent before each label; on very narrow screens one cell is kept
  // so that the label width stays positive.
  const int labelMax = w < 4 ? 1 : w - 2;
  for (int i = 0; i < buttonCount; ++i) {
    // Short screens lose the blank rows first, which leaves room for more of the buttons.
    if (i > 0 && h >= roomyFrom) out.emplace_back();
    const auto& b = buttons[static_cast<size_t>(i)];
    std::string label(b.label);
    if (widthOf(label) > labelMax) label = Trim(label, labelMax);
    // Taken before the push, so it is the index of the row about to be added and, since the frame
    // starts at the top, its screen row.
    const int y = static_cast<int>(out.size());
    out.push_back(row(w, false, {plain("  "), styled(label, i == at ? th.Selected : th.Accent)}, {}, th.Selected));
    // The label starts at cell 2, after the indent. "[ Quit ]" is 8 cells wide, so it answers to x
    // from 2 to 9. The width is that of the label after trimming.
    hits.push_back({y, 2, 2 + widthOf(label), b.choice});
  }
  // Cuts or pads the rows so that the key line added below lands on the last row: at a height of
  // 24, 23 rows come before it.
  out.resize(static_cast<size_t>(std::max(h - 1, 1)));
  // Buttons cut off by the resize must go too, or a click on the key line could choose one that is
  // not drawn.
  std::erase_if(hits, [&](const unknownHit& hit) { return hit.y >= static_cast<int>(out.size()); });
  // The keys that fit whole: a key is never cut.
  const std::string keys = hintLine({"l link", "j join", "r try again", "q quit", "tab move", "enter press"}, w);
  out.push_back(textLine(w, keys, th.Dim));
  std::string frame;
  for (size_t i = 0; i < out.size(); ++i) {
    // Newlines go between rows only; one after the last would add a row to the frame.
    if (i > 0) frame += '\n';
    frame += clampLine(out[i], w).bytes();
  }
  return frame;
}

term::View UnknownDeviceModel::View() {
  term::View v;
  v.content = Frame();
  v.mouseMode = d.NoMouse ? term::MouseMode::None : term::MouseMode::CellMotion;
  return v;
}

std::string UnknownDeviceModel::String() const { return "unknown-device(" + cleanHandle(d.Handle) + ")"; }

}  // namespace nuvrel::tui
