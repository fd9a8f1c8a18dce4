// The set-up job: submitting the set-up form, the board probe, and the crash-safe work of joining or
// linking (key, pending record, create or link, key into place, configuration, cache, sign-in), with
// the messages the form shows for each failure.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "client/records_board.hpp"
#include "clientconfig/config.hpp"
#include "term/cmd.hpp"
#include "tui/core/screen.hpp"
#include "tui/setup/onboard.hpp"
#include "tui/setup/temporary.hpp"

namespace nuvrel::cache {
class Cache;
}
namespace nuvrel::client {
class Client;
}

namespace nuvrel::tui {

class Model;

// The board probe's answer, for the form with id `o`.
struct obProbeMsg {
  formID o = 0;
  std::string base{};
  client::BoardInfo board{};
  Error err{};
  bool early = false;  // asked as the form opened, for the board's limits alone
};

// The set-up job's answer (also the temporary link job's), for the form with id `o`.
struct obDoneMsg {
  formID o = 0;
  obStage stage = obStart;
  bool maybe = false;  // the account may exist or the key be linked already: sign in first next time
  std::shared_ptr<client::Client> api{};
  clientconfig::Config cfg{};
  std::shared_ptr<cache::Cache> ca{};
  Error err{};
  bool fell = false;  // the interrupted set-up cannot be finished
  std::shared_ptr<tempState> temp{};
  bool registered = false;  // a join
};

// What the job is given; it touches nothing else.
struct setupWork {
  formID o = 0;
  obStage stage = obStart;
  bool maybe = false;
  bool join = false;
  std::filesystem::path dir{};
  bool finishOnly = false;
  std::string base{};
  std::string handle{};
  std::shared_ptr<netdial::Transport> hc{};
  clientconfig::Config cfg{};
  std::string code{};
  std::string label{};
  bool link = false;
  bool attested = false;
  Context ctx{};
  std::string version{};
};

// The form's submit, in its order: the checks, the probe, the server question, the confirmation,
// then the temporary link job or the set-up job. The form's own submit calls it.
term::Cmd startSetup(onboard& f, Model& m);
// The probe of a server address; an early one is the form's look ahead.
term::Cmd connect(onboard& f, Model& m, const std::string& address, bool early = false);
term::Cmd onProbe(onboard& f, Model& m, const obProbeMsg& msg);
term::Cmd onDone(onboard& f, Model& m, const obDoneMsg& msg);

// The job itself, run off the interface thread.
obDoneMsg runSetup(const setupWork& w);

// Moves the new key into place, never over an existing file.
Status placeKey(const std::filesystem::path& from, const std::filesystem::path& to);
extern const Error ErrKeyFileExists;  // "a key file already exists"

// The form's message for a failed job, with the typed code masked.
std::string explain(const onboard& f, const Error& err);
// The message with every occurrence of the code (as typed, and without "-", " " and "_") masked.
std::string scrub(std::string_view msg, std::string_view code);

// Seams for tests. The points at which the job may be stopped, as if the process died there.
enum class jobPoint : int { keyWritten, stateWritten, accepted, linked, moved, configSaved };
// Returns true to stop the job at that point; empty in normal runs.
std::function<bool(jobPoint)>& jobStopHook();
// The two file-system moves placeKey makes (each returns 0 or -1 with errno set), replaceable.
struct keyMoves {
  std::function<int(const char* from, const char* to)> hardLink;
  std::function<int(const char* from, const char* to)> renameNoReplace;
};
keyMoves& keyMoveOps();

}  // namespace nuvrel::tui
