// The stand-alone screensaver (nuvrel -screensaver): the screensaver's picture with "press any key to
// exit" on the last row, until a key or a paste. No server, no configuration, nothing written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "term/program.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

struct saverTickMsg {};

class SaverModel final : public term::Model {
 public:
  SaverModel(std::string name, std::int64_t fieldSeconds, Theme theme);
  term::Cmd Init() override { return tick(); }
  term::Cmd Update(const term::Msg& msg) override;
  term::View View() override;
  // The picture, rows joined with "\n"; empty until the size is known.
  std::string Frame() const;
  // saver("NAME"), the name quoted with escapes.
  std::string String() const;
  const std::string& Name() const { return name_; }
  std::int64_t FieldSeconds() const { return seconds_; }

 private:
  static term::Cmd tick();

  std::string name_;
  std::int64_t seconds_;
  Theme theme_;
  int w_ = 0, h_ = 0;
  std::int64_t frame_ = 0;
};

// The name is cleaned as a title and "NUVREL" when empty; seconds per effect default to 20.
std::shared_ptr<SaverModel> NewSaverModel(std::string_view name, std::int64_t fieldSeconds, Theme theme);

}  // namespace nuvrel::tui
