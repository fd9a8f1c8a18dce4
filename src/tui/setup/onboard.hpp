// What start-up hands to set-up.
#pragma once

#include <memory>
#include <optional>
#include <string>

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

struct OnboardDeps {
  std::string Dir;                                  // the configuration folder
  std::shared_ptr<netdial::Transport> HTTPClient;   // empty: the shared transport
  std::optional<OnboardResume> Resume;
  std::string KeyNote;
  std::string Link;  // a link string to start from
  std::string DefaultServer;
  bool Temporary = false;
  bool StartLink = false;  // open on the link-a-device path
  std::string Handle;      // the handle this device had
  std::string Note;        // a sentence set-up shows
};

}  // namespace nuvrel::tui
