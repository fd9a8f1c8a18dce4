#include "tui/themes/saver.hpp"

#include "base/strutil.hpp"
#include "sanitize/sanitize.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "term/width.hpp"

namespace nuvrel::tui {

SaverModel::SaverModel(std::string name, std::int64_t fieldSeconds, Theme theme)
    : name_(std::move(name)), seconds_(fieldSeconds), theme_(std::move(theme)) {}

std::shared_ptr<SaverModel> NewSaverModel(std::string_view name, std::int64_t fieldSeconds, Theme theme) {
  std::string clean(strutil::TrimSpace(sanitize::Render(name, sanitize::Field::title, sanitize::DefaultLimits())));
  if (clean.empty()) clean = "NUVREL";
  return std::make_shared<SaverModel>(std::move(clean), fieldSeconds > 0 ? fieldSeconds : 20, std::move(theme));
}

term::Cmd SaverModel::Update(const term::Msg& msg) {
  if (const auto* ws = msg.as<term::WindowSizeMsg>()) {
    w_ = ws->width;
    h_ = ws->height;
  } else if (msg.is<term::KeyPressMsg>()) {
    return term::Quit();
  }
  return nullptr;
}

term::View SaverModel::View() {
  term::View v;
  if (w_ <= 0 || h_ <= 0) return v;
  std::string name = term::Truncate(name_, w_);
  int pad = std::max(0, (w_ - term::Width(name)) / 2);
  v.content = std::string(static_cast<size_t>(h_ / 2), '\n') + std::string(static_cast<size_t>(pad), ' ') +
              theme_.Accent.Render(name);
  return v;
}

}  // namespace nuvrel::tui
