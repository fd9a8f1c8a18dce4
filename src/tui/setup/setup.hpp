// Set-up, the welcome card, the board's terms, privacy and temporary devices as the core calls them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tui/core/deps.hpp"
#include "tui/core/screen.hpp"
#include "tui/setup/onboard.hpp"
#include "tui/setup/terms.hpp"
#include "tui/setup/welcome.hpp"

namespace nuvrel::keystore {
class Key;
}

namespace nuvrel::tui {

struct tempState {
  std::shared_ptr<keystore::Key> key{};
  int64_t expires = 0;   // Unix milliseconds; 0 when the board gave none
  bool warning = false;  // the one-minute warning shows
  bool armed = false;    // an idle tick is pending
};

// Opts out of post licensing under the Global Privacy Control signal.
term::Cmd cmdGPC(Model& m);
// Arms a temporary device's idle timer.
term::Cmd tempWatch(Model& m);

}  // namespace nuvrel::tui
