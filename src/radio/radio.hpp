// The least of the radio the shell needs now: the controller the interface is handed, the manager
// the native platform makes, and the Linux player starter. Playing itself comes with the radio.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.hpp"
#include "base/errors.hpp"

namespace nuvrel::radio {

// The radio player as the rest of the client uses it.
class Controller {
 public:
  virtual ~Controller() = default;
  // Stops the current stream and its player, if any.
  virtual void Stop() = 0;
};

// A started player.
class Process {
 public:
  virtual ~Process() = default;
  // Whether the process has exited; stays true.
  virtual bool Done() = 0;
  // Waits up to d for the exit; true once it has exited.
  virtual bool WaitFor(std::chrono::milliseconds d) = 0;
  // How it ended, once Done: empty for a clean exit.
  virtual Error Err() = 0;
  // Stops it (its whole process group); only the first call acts.
  virtual Status Kill() = 0;
};

using Starter =
    std::function<Result<std::shared_ptr<Process>>(const std::string& path, const std::vector<std::string>& args)>;

// Starts a player in a process group of its own, with no terminal and null standard streams;
// it is killed when this process ends in any way (a crash included).
Result<std::shared_ptr<Process>> startProcess(const std::string& path, const std::vector<std::string>& args);

struct Options {
  std::string Player;                                                    // the ui.radio_player setting; empty: search
  std::function<std::optional<std::string>(std::string_view)> LookPath;  // empty: the system's search
  Starter Start;
};

// Plays one stream at a time through the player it finds; stopping ends the player.
class Manager final : public Controller {
 public:
  explicit Manager(Options opts) : opts_(std::move(opts)) {}
  void Stop() override;
  const Options& options() const { return opts_; }

 private:
  // One started stream; `stopped` once Stop has claimed it, so its exit is no news.
  struct Session {
    std::string url;
    std::shared_ptr<Process> proc;
    bool stopped = false;
  };
  Options opts_;
  std::mutex mu_;
  std::optional<Session> cur_;
};

// Stores the options; nothing is searched or started.
std::shared_ptr<Manager> New(Options opts);

// Arranges for the player to stop when the terminal hangs up; the release function undoes it. The
// player already dies with this process, so nothing more is needed here.
std::function<void()> StopOnHangup(const std::shared_ptr<Controller>& c);

// Whether the text may be handed to a player or fetched as a status document: a plain http or https
// URL of printable ASCII, with a host and no user information, at most 512 bytes, not an option.
bool ValidURL(std::string_view text);

// The client for station status documents; allowPrivate lets it reach loopback and private
// addresses (a board on this machine or network).
struct NowPlayingClient {
  bool allowPrivate = false;
};

// The title a station is playing now, from its status document.
Result<std::string> FetchNowPlaying(const Context& ctx, const NowPlayingClient& client, const std::string& statusURL,
                                    const std::string& streamURL);

}  // namespace nuvrel::radio
