// The stand-alone screensaver: the name on a quiet screen until any key.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "term/program.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

class SaverModel final : public term::Model {
 public:
  SaverModel(std::string name, std::int64_t fieldSeconds, Theme theme);
  term::Cmd Init() override { return nullptr; }
  term::Cmd Update(const term::Msg& msg) override;
  term::View View() override;
  const std::string& Name() const { return name_; }
  std::int64_t FieldSeconds() const { return seconds_; }

 private:
  std::string name_;
  std::int64_t seconds_;
  Theme theme_;
  int w_ = 0, h_ = 0;
};

// The name is cleaned as a title and "NUVREL" when empty; seconds per effect default to 20.
std::shared_ptr<SaverModel> NewSaverModel(std::string_view name, std::int64_t fieldSeconds, Theme theme);

}  // namespace nuvrel::tui
