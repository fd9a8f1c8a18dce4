// Deps: what the start-up code hands the interface, copied into the model and never changed after.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "clientconfig/config.hpp"
#include "term/cmd.hpp"

namespace nuvrel::cache {
class Layer;
}
namespace nuvrel::client {
class API;
struct LiveOptions;
}  // namespace nuvrel::client
namespace nuvrel::radio {
class Controller;
}

namespace nuvrel::tui {

class Theme;
struct OnboardDeps;

using Clock = std::chrono::system_clock;
using Time = Clock::time_point;
// Every timer of the interface: given a wait and a function from the firing time to a message.
using TickMaker = std::function<term::Cmd(std::chrono::steady_clock::duration, term::TickFunc)>;

struct Deps {
  std::shared_ptr<cache::Layer> Layer{};  // none without a cache
  std::shared_ptr<client::API> API{};     // none in set-up mode
  clientconfig::Config Config{};
  std::shared_ptr<const tui::Theme> Theme{};
  // Read once from the client before the interface starts: the client's own accessors take its
  // sign-in lock, which a running request may hold.
  std::string Handle{};
  std::string LoginMethod{};  // "v1", "v2", or "" before any sign-in
  std::function<Time()> Now;
  std::optional<Context> Ctx{};
  std::string ConfigDir{};
  TickMaker Tick{};
  bool NoSlide = false;
  bool Live = false;
  std::function<void(client::LiveOptions&)> LiveTune;
  std::function<void()> LiveWake;
  std::function<bool()> GPC;
  std::chrono::milliseconds ReadDebounce{0};  // 1 s when zero or less
  int MaxPosts = 0;                           // 200 when zero or less
  std::shared_ptr<radio::Controller> Radio{};
  std::function<Result<std::string>(const Context&, std::string_view statusURL, std::string_view streamURL)> NowPlaying;
  bool NoWelcome = false;
  bool NoSplash = false;
  std::string TermProgram{};
  std::string Platform{};
  std::string HomeName{};
  std::function<void()> Bell;
  std::string ThemeDir{};
  std::string OmarchyDir{};
  std::string Term{};
  std::function<Status(std::string_view link)> OpenURL;
  std::function<Status(std::string_view text)> Copy;
  std::shared_ptr<OnboardDeps> Onboard{};  // present only in set-up mode
  std::string ClientVersion{};
  std::function<Result<std::string>(const Context&, std::string_view site)> SelfUpdate;
};

// The injected clock, else the wall clock. A drawing reads it through shownNow (clock_kept.hpp).
Time now(const Deps& d);
// The context of every service call: Ctx, else one that never ends.
Context ctx(const Deps& d);

}  // namespace nuvrel::tui
