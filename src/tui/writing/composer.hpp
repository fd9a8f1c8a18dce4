// The one writing form: new threads, replies, edits, messages and appeals.
#pragma once

#include <cstdint>
#include <string>

#include "tui/core/screen.hpp"

namespace nuvrel::tui {

class composer : public overlay, public busyForm, public textFocuser {
 public:
  std::string title() const override;
  lines view(Model& m, int width, int height) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  bool& busyPtr() override { return busy; }
  // The current field takes typed text: never while sending or asking.
  bool textFocus() const override { return !busy && !ask; }

  int mode = 0;
  bool busy = false;
  bool ask = false;
  std::string text;
};

// The district of the current context, with the list, place and nuvrel it came from.
struct hereResult {
  std::string district;
  int64_t list = 0;
  std::string place;
  std::string nuvrel;
};
hereResult hereDistrict(Model& m);

}  // namespace nuvrel::tui
