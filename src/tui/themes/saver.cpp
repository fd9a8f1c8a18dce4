/*
 * Runs the screensaver as a terminal program of its own. Init asks for the first tick, and Update
 * counts a frame on each and asks for the next, so a single chain of ticks drives the picture.
 * Frame derives everything from the frame count, the size and the fixed settings, and View wraps
 * it for the alternate screen.
 */
#include "tui/themes/saver.hpp"

#include <fmt/format.h>

#include <chrono>

#include "base/strutil.hpp"
#include "sanitize/sanitize.hpp"
#include "term/cmd.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/themes/saverframe.hpp"

namespace nuvrel::tui {

SaverModel::SaverModel(std::string name, std::int64_t fieldSeconds, Theme theme)
    : name_(std::move(name)), seconds_(fieldSeconds), theme_(std::move(theme)) {}

std::shared_ptr<SaverModel> NewSaverModel(std::string_view name, std::int64_t fieldSeconds, Theme theme) {
  std::string clean(strutil::TrimSpace(sanitize::Render(name, sanitize::Field::title, sanitize::DefaultLimits())));
  // Tested after cleaning and trimming, so a name of nothing but spaces gets the default as well.
  if (clean.empty()) clean = "NUVREL";
  return std::make_shared<SaverModel>(std::move(clean), fieldSeconds > 0 ? fieldSeconds : 20, std::move(theme));
}

std::shared_ptr<term::Model> NewScreensaver(std::string_view name, std::int64_t fieldSeconds, const Theme& theme) {
  return NewSaverModel(name, fieldSeconds, theme);
}

term::Cmd SaverModel::tick() {
  return term::Tick(std::chrono::milliseconds(125), [](auto) -> term::Msg { return saverTickMsg{}; });
}

term::Cmd SaverModel::Update(const term::Msg& msg) {
  if (const auto* ws = msg.as<term::WindowSizeMsg>()) {
    w_ = ws->width;
    h_ = ws->height;
  } else if (msg.is<term::KeyPressMsg>() || msg.is<term::PasteMsg>()) {
    return term::Quit();
  } else if (msg.is<saverTickMsg>()) {
    ++frame_;
    // Without this the chain ends and the picture stands still.
    return tick();
  }
  return nullptr;
}

std::string SaverModel::Frame() const {
  if (w_ <= 0 || h_ <= 0) return {};
  // Time comes from counted ticks, not a clock: 8 frames make one second, and late ticks slow the
  // picture instead of making it jump.
  const auto rows = saverFrame(name_, w_, h_, "press any key to exit", 0.125 * static_cast<double>(frame_),
                               static_cast<double>(seconds_), theme_);
  std::string out;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Breaks go between rows only; one after the last would add a line to the screen.
    if (i > 0) out += '\n';
    out += rows[i];
  }
  return out;
}

std::string SaverModel::String() const { return fmt::format("saver({:?})", name_); }

term::View SaverModel::View() {
  term::View v;
  v.content = Frame();
  v.altScreen = true;
  v.mouseMode = term::MouseMode::None;
  v.reportFocus = false;
  return v;
}

}  // namespace nuvrel::tui
