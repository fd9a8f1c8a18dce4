// Set-up, the welcome card, the board's terms, privacy and temporary devices as the core calls them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tui/core/deps.hpp"
#include "tui/core/screen.hpp"
#include "tui/writing/editor.hpp"

namespace nuvrel::client {
struct BoardTerms;
}
namespace nuvrel::netdial {
class Transport;
}
namespace nuvrel::keystore {
class Key;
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

// The form's step, and how far the set-up job got.
enum obStep : int { obJoin = 0, obLink = 1, obFinish = 2 };
enum obStage : int { obStart = 0, obKeyPlaced = 1, obConfigSaved = 2 };

// The set-up form overlay.
class onboard : public overlay, public named {
 public:
  std::string title() const override { return "Set up"; }
  std::string screenName() const override { return "SETUP"; }
  lines view(Model& m, int width, int height) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;

  bool autoStart = false;

  OnboardDeps deps{};
  obStep step = obJoin;
  int at = 0;
  bool probeThen = false;
  editor server = newEditor(edLine, 200);
  editor handle = newEditor(edHandle, 20);
  editor code = newEditor(edLine, 64);
  editor label = newEditor(edLine, 40);
  int labelMax = 40;
  std::string base{};
  std::string errText{};
  bool busy = false;
  bool ask = false;
  bool confirm = false;
  bool attested = false;
  obStage stage = obStart;
  bool maybe = false;
  bool resuming = false;
  bool askHandle = false;
  bool fell = false;
  bool legacy = false;
  bool temporary = false;
  bool filled = false;
  std::string flagServer{};
  std::string flagPrev{};
  bool askServer = false;
  bool serverOK = false;
  std::string note{};

  void setStep(obStep s);
  // The server stop: after the step's fields, the submit and the switch button.
  int serverStop() const;
  // The server field as a canonical base address; none, with the message set and the focus on the
  // field, when it is empty or not a valid address.
  std::optional<std::string> serverBase();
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

// The running temporary device: its key lives in memory only.
struct tempState {
  std::shared_ptr<keystore::Key> key{};
  int64_t expires = 0;  // Unix milliseconds; 0 when the board gave none
  bool warning = false;  // the one-minute warning shows
  bool armed = false;    // an idle tick is pending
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
// Arms a temporary device's idle timer.
term::Cmd tempWatch(Model& m);

}  // namespace nuvrel::tui
