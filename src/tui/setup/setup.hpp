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

namespace nuvrel::client {
struct BoardTerms;
}

namespace nuvrel::keystore {
class Key;
}

namespace nuvrel::tui {

// The welcome, agent-offer or changed-terms card.
class welcome : public named {
 public:
  std::string screenName() const override { return offer ? "AGENT OFFER" : "WELCOME"; }

  bool offer = false;
  bool terms = false;
};

struct termsState {
  std::optional<std::string> board{};  // the kept terms version
  std::string acked{};
  bool meKnown = false;
  bool shown = false;
};

struct tempState {
  std::shared_ptr<keystore::Key> key{};
  int64_t expires = 0;   // Unix milliseconds; 0 when the board gave none
  bool warning = false;  // the one-minute warning shows
  bool armed = false;    // an idle tick is pending
};

// Opens the one-time welcome card when due.
void maybeWelcome(Model& m);
// Keeps the board's terms notice (a version is required).
void noteBoardTerms(Model& m, const std::optional<client::BoardTerms>& terms);
// The terms version the account answer says the member acknowledged.
void noteAckedTerms(Model& m, const std::string& acked);
// Opts out of post licensing under the Global Privacy Control signal.
term::Cmd cmdGPC(Model& m);
// Arms a temporary device's idle timer.
term::Cmd tempWatch(Model& m);
// The changed-terms card opens once, when nothing else covers the screen.
void termsWatch(Model& m);

}  // namespace nuvrel::tui
