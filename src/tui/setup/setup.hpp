// Set-up, the welcome card, the board's terms, privacy and temporary devices as the core calls them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tui/core/deps.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::client {
struct BoardTerms;
}
namespace nuvrel::netdial {
class Transport;
}

namespace nuvrel::tui {

// A set-up that goes on where it stopped.
struct OnboardResume {
  std::string Server;
  std::string Handle;
  bool KeyPlaced = false;  // the device key is already in the configuration folder
};

// What the set-up form needs; its presence puts the interface in set-up mode.
struct OnboardDeps {
  std::string Dir;
  std::shared_ptr<netdial::Transport> HTTPClient;  // none: the shared transport
  std::optional<OnboardResume> Resume;             // a resumed set-up that can continue by itself
  std::string KeyNote;
  std::string Link;
  std::string DefaultServer;
  bool Temporary = false;
  bool StartLink = false;  // open on the link-a-device path
  std::string Handle;      // the handle this device had
  std::string Note;        // a sentence set-up shows
};

// The set-up form overlay.
class onboard : public overlay, public named {
 public:
  std::string title() const override { return "Set up"; }
  std::string screenName() const override { return "SETUP"; }
  lines view(Model& m, int width, int height) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;

  bool autoStart = false;
};

std::shared_ptr<onboard> newOnboard(Model& m);
// Checks the form and starts the set-up job.
term::Cmd submit(onboard& f, Model& m);

// The welcome, agent-offer or changed-terms card.
class welcome {
 public:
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
  bool warning = false;
  bool armed = false;
};

// Opens the one-time welcome card when due.
void maybeWelcome(Model& m);
// Keeps the board's terms notice (a version is required).
void noteBoardTerms(Model& m, const std::optional<client::BoardTerms>& terms);
// Board-supplied long text, sanitised as a body with that limit, trimmed.
std::string boardText(std::string_view text, int limit);
// Opts out of post licensing under the Global Privacy Control signal.
term::Cmd cmdGPC(Model& m);
// Arms a temporary device's idle timer.
term::Cmd tempWatch(Model& m);

}  // namespace nuvrel::tui
