#include "tui/setup/unknown_device.hpp"

#include <fmt/format.h>

#include <array>

#include "sanitize/sanitize.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "term/width.hpp"

namespace nuvrel::tui {

namespace {

struct button {
  int choice;
  std::string_view key, label;
};
// In the order they are shown.
constexpr std::array<button, 4> buttons{{
    {UnknownDeviceModel::link, "l", "Link this device to my account"},
    {UnknownDeviceModel::join, "j", "Join with an invite"},
    {UnknownDeviceModel::tryAgain, "r", "Try again"},
    {UnknownDeviceModel::quit, "q", "Quit"},
}};

}  // namespace

UnknownDeviceModel::UnknownDeviceModel(UnknownDeviceDeps d) : d_(std::move(d)) {}

std::shared_ptr<UnknownDeviceModel> NewUnknownDeviceModel(UnknownDeviceDeps d) {
  return std::make_shared<UnknownDeviceModel>(std::move(d));
}

term::Cmd UnknownDeviceModel::Update(const term::Msg& msg) {
  if (const auto* ws = msg.as<term::WindowSizeMsg>()) {
    w_ = ws->width;
    h_ = ws->height;
    return nullptr;
  }
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return nullptr;
  const std::string key = k->String();
  auto choose = [&](int c) {
    choice_ = c;
    return term::Quit();
  };
  if (key == "ctrl+c" || key == "esc") return choose(quit);
  if (key == "up" || key == "shift+tab") focus_ = (focus_ + 3) % 4;
  if (key == "down" || key == "tab") focus_ = (focus_ + 1) % 4;
  if (key == "enter") return choose(buttons[static_cast<size_t>(focus_)].choice);
  for (const auto& b : buttons) {
    if (key == b.key) return choose(b.choice);
  }
  return nullptr;
}

term::View UnknownDeviceModel::View() {
  term::View v;
  if (w_ <= 0 || h_ <= 0) return v;
  auto plain = [](std::string_view s) { return sanitize::Render(s, sanitize::Field::title, sanitize::DefaultLimits()); };
  std::string who = d_.Handle.empty() ? "this account" : "@" + plain(d_.Handle);
  std::vector<std::string> lines{
      d_.Theme.Accent.Render("THIS DEVICE IS NOT KNOWN HERE"),
      "",
      fmt::format("The board at {} does not recognise this device's key for {}.", plain(d_.Server), who),
      "",
  };
  for (size_t i = 0; i < buttons.size(); ++i) {
    std::string label = fmt::format("[{}] {}", buttons[i].key, buttons[i].label);
    lines.push_back(static_cast<int>(i) == focus_ ? d_.Theme.Accent.Render("> " + label) : "  " + label);
  }
  for (auto& l : lines) l = term::Truncate("  " + l, w_);
  for (const auto& l : lines) v.content += (v.content.empty() ? "" : "\n") + l;
  return v;
}

}  // namespace nuvrel::tui
