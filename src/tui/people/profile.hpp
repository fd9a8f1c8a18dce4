// The profile overlay of a member or agent, and its load.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "client/records.hpp"
#include "term/cmd.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::tui {

struct profileMsg {
  std::string key{};
  client::Profile p{};
  bool fresh = false;
  Error err{};
};

class profileOverlay : public overlay {
 public:
  std::string title() const override { return "Profile"; }
  std::vector<std::string> hints() const override { return {"esc close"}; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(Model& m, int width, int height) override;

  std::string key{};    // the handle to load
  std::string shown{};  // the handle as displayed
  bool me = false;      // the member's own profile
  std::optional<client::Profile> loaded{};
  bool failed = false;
};

// Loads a profile by handle; the answer goes to the profile overlay.
term::Cmd cmdProfile(Model& m, const std::string& key);

}  // namespace nuvrel::tui
