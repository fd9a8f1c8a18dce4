#include "tui/moderation/banned.hpp"

#include <fmt/format.h>

#include "client/api.hpp"
#include "sanitize/sanitize.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "term/width.hpp"

namespace nuvrel::tui {

namespace {

struct banStatusMsg {
  Result<client::BanStatus> got;
};

}  // namespace

BannedModel::BannedModel(BannedDeps d) : d_(std::move(d)) {}

std::shared_ptr<BannedModel> NewBannedModel(BannedDeps d) { return std::make_shared<BannedModel>(std::move(d)); }

term::Cmd BannedModel::Init() {
  if (!d_.API) return nullptr;
  return [api = d_.API, ctx = d_.Ctx]() -> term::Msg { return banStatusMsg{api->BanStatus(ctx)}; };
}

term::Cmd BannedModel::Update(const term::Msg& msg) {
  if (const auto* ws = msg.as<term::WindowSizeMsg>()) {
    w_ = ws->width;
    h_ = ws->height;
  } else if (const auto* s = msg.as<banStatusMsg>(); s && s->got) {
    status_ = *s->got;
    lifted_ = !s->got->Banned;
  } else if (const auto* k = msg.as<term::KeyPressMsg>()) {
    std::string key = k->String();
    if (key == "q" || key == "esc" || key == "ctrl+c" || key == "enter") return term::Quit();
  }
  return nullptr;
}

term::View BannedModel::View() {
  term::View v;
  if (w_ <= 0 || h_ <= 0) return v;
  auto plain = [](std::string_view s) { return sanitize::Render(s, sanitize::Field::title, sanitize::DefaultLimits()); };
  std::vector<std::string> lines;
  if (lifted_) {
    lines = {d_.Theme.Accent.Render("The ban on this account has been lifted."), "", "q quit, then start nuvrel again"};
  } else {
    lines = {d_.Theme.Warning.Render("This account has been banned.")};
    if (!d_.Handle.empty()) lines.push_back("Account: @" + plain(d_.Handle));
    if (status_ && !status_->RuleTitle.empty()) lines.push_back("Rule: " + plain(status_->RuleTitle));
    lines.push_back("");
    lines.push_back(d_.Theme.Dim.Render("q quit"));
  }
  for (const auto& l : lines) v.content += (v.content.empty() ? "" : "\n") + term::Truncate("  " + l, w_);
  return v;
}

}  // namespace nuvrel::tui
