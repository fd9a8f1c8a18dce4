// The radio: the audio players the client knows and the command line each gets, the player process,
// the manager that plays one stream at a time, and the title a station is playing now.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.hpp"
#include "base/errors.hpp"

namespace nuvrel::netdial {
class IPAddr;
class Resolver;
}  // namespace nuvrel::netdial

namespace nuvrel::radio {

// ---- Players

// "radio: no audio player found": nothing configured and no known player installed.
extern const Error ErrNoPlayer;

// Whether the text may be handed to a player or fetched as a status document: a plain http or https
// URL of printable ASCII, with a host and no user information, at most 512 bytes, not an option.
bool ValidURL(std::string_view text);

// The last element of a path (either separator), lower-cased, without a final ".exe".
std::string baseName(std::string_view path);

// Whether a player of this name is started at a volume (mpv, ffplay, mplayer, browser).
bool SetsVolume(std::string_view name);

// One row of the player table: a program name and its command line for a stream and a volume.
struct playerRow {
  std::string_view name;
  std::vector<std::string> (*args)(const std::string& url, int volume);
};

// The player chosen for a stream.
struct Player {
  std::string Name;  // the table name, or the configured program's baseName
  std::string Path;  // what the program search gave
  const playerRow* row = nullptr;

  // The arguments (without the program) for the stream at the volume, limited to 0..100.
  Result<std::vector<std::string>> Argv(const std::string& url, int volume) const;
};

// The program search: a name to the program's path.
using LookPath = std::function<Result<std::string>(std::string_view name)>;

// The configured program (the ui.radio_player setting), else the first known player on the search
// path, else the first in an install place; lookPath empty means the system's search.
Result<Player> Find(std::string_view player, const LookPath& lookPath);

// ---- Processes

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

// A program that could not be started: the system's reason.
class StartError final : public errors::Node {
 public:
  StartError(std::string path, int errnum) : Path(std::move(path)), Errno(errnum) {}
  std::string text() const override;
  std::string Path;
  int Errno;
};

// Starts a player in a process group of its own, with no terminal and null standard streams;
// it is killed when this process ends in any way (a crash included).
Result<std::shared_ptr<Process>> startProcess(const std::string& path, const std::vector<std::string>& args);

// ---- The manager

// What the player is doing.
struct State {
  std::string URL;       // the stream last started
  bool Playing = false;  // a player for URL is running
  bool Ended = false;    // the player exited on its own
  Error Err;             // the exit error when Ended; empty for a clean exit
  std::string Player;    // the name of the player last started
};

// The radio player as the rest of the client uses it.
class Controller {
 public:
  virtual ~Controller() = default;
  // Plays this stream, replacing any other.
  virtual Status Play(const std::string& url, int volume) = 0;
  // The name of the program Play would start, or why there is none.
  virtual Result<std::string> Player() = 0;
  virtual radio::State State() = 0;
  // Stops the current stream and its player, if any.
  virtual void Stop() = 0;
};

struct Options {
  std::string Player;        // the ui.radio_player setting; empty: search
  radio::LookPath LookPath;  // empty: the system's search
  Starter Start;
};

// Plays one stream at a time through the player it finds and reports what the player does.
class Manager final : public Controller {
 public:
  explicit Manager(Options opts);
  Status Play(const std::string& url, int volume) override;
  Result<std::string> Player() override;
  radio::State State() override;
  void Stop() override;
  const Options& options() const { return opts_; }

 private:
  struct shared;  // the lock, the current stream and the state, shared with the watchers
  Options opts_;
  std::shared_ptr<shared> s_;
};

// Stores the options; nothing is searched or started.
std::shared_ptr<Manager> New(Options opts);

// Arranges for the player to stop when the terminal hangs up; the release function undoes it. The
// player already dies with this process, so nothing more is needed here.
std::function<void()> StopOnHangup(const std::shared_ptr<Controller>& c);

// ---- Now playing

// The HTTP client for station status documents.
class HTTPClient;

// A client that connects (5 s) only to public addresses unless allowLocal, gives the TLS handshake
// and the whole request 5 s each, opens a fresh connection each time, uses no proxy and follows at
// most 3 redirects, each to http or https.
std::shared_ptr<const HTTPClient> NowPlayingClient(bool allowLocal);
// The same with the dialer's name lookups given to `resolver` (tests).
std::shared_ptr<const HTTPClient> NowPlayingClient(bool allowLocal, std::shared_ptr<netdial::Resolver> resolver);

// Whether an address is on the public internet.
bool publicIP(const netdial::IPAddr& ip);

// The title a station is playing now, from its status document; "" when the document names none
// for this stream. Without a client, one that reaches only public addresses.
Result<std::string> FetchNowPlaying(const Context& ctx, const std::shared_ptr<const HTTPClient>& client,
                                    const std::string& statusURL, const std::string& streamURL);

// The title an Icecast status document gives for the stream; "" when none.
Result<std::string> TitleFromStatus(std::string_view document, std::string_view streamURL);

// A title made fit to show: sanitised, white space collapsed, at most 100 characters.
std::string CleanTitle(std::string_view text);

// ---- Internal steps, public for tests.

// The table, in the order it is searched.
const std::vector<playerRow>& players();

// The install places of a player, full paths in the order they are tried.
using Places = std::function<std::vector<std::string>(std::string_view name)>;
// Find with the install places given.
Result<Player> find(std::string_view player, const LookPath& lookPath, const Places& places);
// The install places of this system: Windows has its usual folders; elsewhere the search path is all.
std::vector<std::string> installPlaces(std::string_view name);

// The install places of a player on Windows, from an environment reader.
std::vector<std::string> windowsPlaces(std::string_view name,
                                       const std::function<std::optional<std::string>(const char*)>& getenv);
// An absolute drive path: a letter, ":", and then nothing or a separator.
bool absWindows(std::string_view path);

// The system's program search: the folders of PATH, never the current folder; a name with "/" is
// used where it stands.
Result<std::string> lookPath(std::string_view name);

}  // namespace nuvrel::radio
