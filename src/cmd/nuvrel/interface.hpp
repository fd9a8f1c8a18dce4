// Handing a pass over to the interface: what start-up gathered for it, and the run.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "clientconfig/config.hpp"
#include "cmd/nuvrel/startup.hpp"
#include "tui/draw/theme.hpp"
#include "tui/setup/setup.hpp"

namespace nuvrel::cache {
class Cache;
}
namespace nuvrel::client {
class Client;
}
namespace nuvrel::radio {
class Controller;
}

namespace nuvrel::cmd {

struct uiStart {
  clientconfig::Config config;
  // The configured theme: the interface and the screens that run before it draw with it.
  std::shared_ptr<const tui::Theme> theme;
  std::string configDir;
  std::shared_ptr<radio::Controller> radio;
  NowPlayingFunc nowPlaying;
  std::string termProgram, term, platform, homeName, themeDir, omarchyDir;
  std::string clientVersion;  // the raw stamp; "" in a development build
  // Set-up start: the set-up record; a normal start leaves it empty and fills the rest.
  std::optional<tui::OnboardDeps> onboard;
  std::shared_ptr<client::Client> client;
  std::shared_ptr<cache::Cache> cache;
  std::string handle;
  bool selfUpdate = false;
  std::function<void()> after;  // run when the interface ended normally or by an interrupt
  std::string* tooOld = nullptr;  // receives the too-old line the interface recorded
};

// Gives up the client's sign-in token, waiting at most 2 seconds; nothing without a client.
void logOut(const std::shared_ptr<client::Client>& c);

// Builds the interface from what start-up gathered and runs it: the pass's result. Replaceable for
// tests, which stop where the interface would start.
extern std::function<int(const uiStart&, std::FILE*)> runInterface;
int defaultRunInterface(const uiStart& s, std::FILE* err);

}  // namespace nuvrel::cmd
