// Set-up as the shell, the wiring and other features call it: what the set-up form is given, the start-up
// commands, the welcome card's shared parts, the terms answer, and opening the account's devices, the
// link confirmation and the sign-out. The form, the card and the other screens are in their own headers.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "term/cmd.hpp"

namespace nuvrel::netdial {
class Transport;
}
namespace nuvrel::term {
class Model;
}

namespace nuvrel::tui {

class Model;
class overlay;
class Theme;

// The screen shown when the board answers but no longer knows this device's key, a program of its
// own: it records the member's choice, which the shell acts on once it has ended (UnknownDeviceChoice;
// UnknownQuit for any other model).
enum UnknownChoice : int { UnknownQuit = 0, UnknownLink = 1, UnknownJoin = 2, UnknownRetry = 3 };
std::shared_ptr<term::Model> NewUnknownDeviceScreen(const Theme& theme, std::string handle, std::string server,
                                                    bool noMouse);
UnknownChoice UnknownDeviceChoice(const term::Model& screen);

// A set-up that goes on where it stopped.
struct OnboardResume {
  std::string Server{};
  std::string Handle{};
  bool KeyPlaced = false;  // the device key is already in the configuration folder
};

// What the set-up form needs; its presence puts the interface in set-up mode.
struct OnboardDeps {
  std::string Dir{};
  std::shared_ptr<netdial::Transport> HTTPClient{};  // none: the shared transport
  std::optional<OnboardResume> Resume{};             // a resumed set-up that can continue by itself
  std::string KeyNote{};
  std::string Link{};  // applied once, by the first form built from this record
  std::string DefaultServer{};
  bool Temporary = false;
  bool StartLink = false;  // open on the link-a-device path
  std::string Handle{};    // the handle this device had
  std::string Note{};      // a sentence set-up shows
};

// Opts out of post licensing under the Global Privacy Control signal.
term::Cmd cmdGPC(Model& m);
// Arms a temporary device's idle timer.
term::Cmd tempWatch(Model& m);

// One block of a welcome card face's text.
enum welcomeKind : int { wHeading = 0, wPara = 1, wKeyRow = 2 };

struct welcomeBlock {
  welcomeKind kind = wPara;
  std::string key{};
  std::string text{};
  friend bool operator==(const welcomeBlock&, const welcomeBlock&) = default;
};

// Opens the welcome face when it is owed: once per account cache, after the splash.
void maybeWelcome(Model& m);
// Moves the open card's content by n lines, kept within its scroll range.
void scrollWelcome(Model& m, int n);
// Opens the card in its add-an-agent face, first button selected.
void openAgentOffer(Model& m);
// The board's name for the card: a title, at most 32 cells, trimmed; empty without a name.
std::string welcomeName(const Model& m);

// The terms version the account record says the member acknowledged ("" when absent).
void noteTermsAck(Model& m, const std::string& acked);

// Opens DEVICES over the home screen (the palette, the own profile's d key and its Devices row).
term::Cmd goDevices(Model& m);
// Opens the link-another-device confirmation over `back` (none from the palette).
void openLinkConfirm(Model& m, std::shared_ptr<overlay> back);
// Opens the sign-out confirmation over `back` (none: no overlay to return to).
void openSignOut(Model& m, std::shared_ptr<overlay> back);

}  // namespace nuvrel::tui
