// The tag picker: narrows a district's thread list to one tag, or back to all threads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tui/core/screen.hpp"

namespace nuvrel::tui {

class threadList;

class tagPicker : public overlay {
 public:
  explicit tagPicker(std::shared_ptr<threadList> list) : tl(std::move(list)) {}
  std::string title() const override { return "Filter by tag"; }
  std::vector<std::string> hints() const override { return {"enter pick", "↑↓ move", "esc cancel"}; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(Model& m, int width, int height) override;
  // "" (all threads), then the list's tags in order.
  std::vector<std::string> entries() const;

  std::shared_ptr<threadList> tl;
  int cursor = 0;
  int offset = 0;
  bool opened = false;

 private:
  void place();
  term::Cmd pick(Model& m);
};

}  // namespace nuvrel::tui
