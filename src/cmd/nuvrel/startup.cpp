/*
 * Takes one pass from parsed options to the interface and its final message. runStartup calls
 * readFolder, keyOrSetup, signIn and openCache in turn, and each returns a result to end the pass
 * or nothing to let it go on. They share one pass object, which later steps rely on earlier ones
 * to have filled: the folder and server come before the key, and the key before the client. Set-up
 * is a side exit, taken when the key or account details are missing or when the board does not
 * know the device.
 */
#include "cmd/nuvrel/startup.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>

#include "base/build_settings.hpp"
#include "base/strutil.hpp"
#include "cache/store.hpp"
#include "client/client.hpp"
#include "client/errors.hpp"
#include "clientconfig/authpins.hpp"
#include "clientconfig/config.hpp"
#include "clientconfig/folder.hpp"
#include "cmd/nuvrel/interface.hpp"
#include "cmd/nuvrel/runui.hpp"
#include "keystore/key.hpp"
#include "linkstr/linkstr.hpp"
#include "netdial/addr.hpp"
#include "netdial/dialer.hpp"
#include "platform/platform.hpp"
#include "radio/radio.hpp"
#include "themes/themes.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/setup/setup.hpp"
#include "tui/themes/themes.hpp"
#include "tui/versions/versions.hpp"
#include "version/version.hpp"

namespace nuvrel::cmd {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Loopback and the private ranges (10/8, 172.16/12, 192.168/16, fc00::/7).
bool isPrivateOrLoopback(const netdial::IPAddr& ip) {
  netdial::IPAddr a = ip.Unmap();
  if (a.IsLoopback()) return true;
  auto b = a.Bytes();
  // The mask keeps the top four bits of the second byte: 172.20 gives 20 & 0xf0 = 16 and is
  // private, 172.32 gives 32 and is not.
  if (a.Is4()) return b[0] == 10 || (b[0] == 172 && (b[1] & 0xf0) == 16) || (b[0] == 192 && b[1] == 168);
  // Dropping the lowest bit lets both fc and fd through, which together make fc00::/7.
  return (b[0] & 0xfe) == 0xfc;
}

// A limit of zero, a negative one, or one under a millisecond, which the cast cuts to zero,
// becomes ten seconds.
std::chrono::milliseconds timeoutOf(const clientconfig::Config& cfg) {
  auto t = std::chrono::duration_cast<std::chrono::milliseconds>(cfg.Net.Timeout.value);
  return t > 0ms ? t : std::chrono::milliseconds(10s);
}

// Stops the radio on every way out of the pass.
struct radioGuard {
  // The interface start data holds this pointer too, so letting go of it here would not end
  // playback; the destructor calls Stop outright. The hang-up hook is released before that.
  std::shared_ptr<radio::Controller> c;
  std::function<void()> release;
  ~radioGuard() {
    if (release) release();
    if (c) c->Stop();
  }
};

// Everything one pass has gathered on its way to the interface.
struct pass {
  // A reference, not a copy: the options must outlive the pass object.
  const Options& opts;
  std::FILE* out;
  std::FILE* err;
  fs::path dir;
  clientconfig::Config cfg;
  std::string given;   // the server before the built-in default applies
  std::string server;  // the effective server
  uiStart ui;
  std::optional<clientconfig::Pending> pending;
  bool pendingKey = false;
  std::string link;
  keystore::KeyPtr key;
  std::shared_ptr<client::Client> client;
};

// The caller fills in what is special to its case, and the fields common to every set-up are added
// here. fillShared must have run already, since p.ui goes to the interface as it stands.
int runSetup(pass& p, tui::OnboardDeps onboard) {
  onboard.Dir = p.dir.string();
  onboard.KeyNote = platform::Current().KeyNote();
  onboard.DefaultServer = std::string(settings::DefaultAPI);
  p.ui.onboard = std::move(onboard);
  return runInterface(p.ui, p.err);
}

// Steps up to the server choice; a result when the pass ends here.
std::optional<int> readFolder(pass& p) {
  // The platform's key storage is registered before keyOrSetup first asks whether a key exists.
  keystore::UseExternal(platform::Current().Keys());
  auto dir = platform::Current().ConfigDir(p.opts.configDir);
  if (!dir) return failf(p.err, "cannot find a config directory: {}", plainError(dir.error()));
  p.dir = *dir;
  if (auto st = clientconfig::SecureDir(p.dir); !st) return failf(p.err, "{}", plainError(st.error()));
  auto loaded = clientconfig::Load(p.dir);
  if (!loaded.status) return failf(p.err, "{}", plainError(loaded.status.error()));
  p.cfg = std::move(loaded.config);
  // The command line wins over the configuration. given stays empty when neither names a server,
  // which keyOrSetup needs to know; server holds the resolved address and can no longer tell that.
  p.given = p.opts.server.empty() ? p.cfg.Server : p.opts.server;
  p.server = clientconfig::ResolveServer(p.given, "");
  p.cfg.Server = p.server;
  return std::nullopt;
}

void fillShared(pass& p) {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  uiStart& u = p.ui;
  // This is a separate copy, so a later change to p.cfg does not reach the interface;
  // unknownDevice therefore clears the handle in both.
  u.config = p.cfg;
  u.theme = std::make_shared<const tui::Theme>(tui::New(p.cfg.UI.Palette));
  u.configDir = p.dir.string();
  u.nowPlaying = newNowPlaying(p.server);
  u.termProgram = env("TERM_PROGRAM");
  u.term = env("TERM");
  u.platform = fmt::format("{}/{}", version::SystemName(), version::ProcessorName());
  u.homeName = homeName(p.server);
  u.themeDir = themes::Dir(p.dir.string());
  u.omarchyDir = omarchyDir();
  u.clientVersion = std::string(version::Stamp);
}

// The steps between the server choice and the sign-in that may hand the pass to set-up.
std::optional<int> keyOrSetup(pass& p) {
  p.pending = clientconfig::LoadPending(p.dir);
  p.pendingKey = keystore::Exists(p.dir / ".pending" / "key");
  p.link = p.opts.link;
  // A link given on the command line wins over one the platform was launched with.
  if (std::string launch = platform::Current().LaunchLink(); !launch.empty() && !p.opts.linkMode) {
    p.link = linkstr::FromWeb(launch, p.server);
  }
  if (!keystore::Exists(keystore::Path(p.dir))) {
    tui::OnboardDeps o;
    o.Link = p.link;
    o.Temporary = p.opts.temporary;
    // Resuming takes both the waiting key and its record, since the record supplies the server and
    // handle. In link mode the new link is followed instead.
    if (p.pendingKey && p.pending && !p.opts.linkMode) {
      o.Resume = tui::OnboardResume{.Server = p.pending->Server, .Handle = p.pending->Handle, .KeyPlaced = false};
    }
    return runSetup(p, std::move(o));
  }
  if (p.opts.linkMode) {
    return failf(p.err,
                 "this device is already set up ({} on {}). A link string is for a device with no account yet; use "
                 "-config-dir DIR for a separate set-up.",
                 p.cfg.Handle.empty() ? "an account" : plainLine(p.cfg.Handle), plainLine(p.server));
  }
  auto key = keystore::Load(keystore::Path(p.dir));
  if (!key)
    return failf(p.err, "cannot use the key file in {}: {}", plainLine(p.dir.string(), sanitize::PathMax),
                 plainError(key.error()));
  p.key = *key;
  if (!p.dir.empty()) netdial::SetStatePath((p.dir / "netaddrs.json").string());
  // The key is in place but the configuration lacks a server or a handle, so set-up resumes with
  // KeyPlaced true. Each gap is filled from the configuration first, then the pending record; a
  // server still missing falls back to the resolved one.
  if (p.given.empty() || p.cfg.Handle.empty()) {
    tui::OnboardResume r{.Server = p.given, .Handle = p.cfg.Handle, .KeyPlaced = true};
    if (p.pending) {
      if (r.Server.empty()) r.Server = p.pending->Server;
      if (r.Handle.empty()) r.Handle = p.pending->Handle;
    }
    if (r.Server.empty()) r.Server = p.server;
    tui::OnboardDeps o;
    o.Resume = r;
    return runSetup(p, std::move(o));
  }
  // Key, server and handle are all present here, so the record of an unfinished set-up is no
  // longer needed.
  if (p.pending) clientconfig::ClearPending(p.dir);
  return std::nullopt;
}

bool boardAnswers(client::Client& c, std::chrono::milliseconds limit) {
  return c.Board(Context::Background().WithTimeout(limit)).has_value();
}

// Returns 1 however the screen ended. An error that is not an API error leaves the minimum version
// empty.
int tooOldScreen(pass& p, const Error& err) {
  const client::APIError* api = client::AsAPIError(err);
  auto screen = tui::NewTooOldScreen(*p.ui.theme, version::String(), api ? api->Minimum : "");
  (void)runUI(screen, p.err, {});
  // The line holds the versions and the install command, each made plain where it was worded.
  return failf(p.err, "{}", plainLine(tui::TooOldLine(*screen), errorLineMax));
}

int bannedScreen(pass& p) {
  // The screen's look-up must not outlive it: the process may end right after.
  Context lookup = Context::Background().WithCancel();
  auto screen = tui::NewBannedScreen(p.client, *p.ui.theme, p.cfg.Handle, lookup);
  int result = runUI(screen, p.err, {});
  lookup.Cancel();
  // A lifted ban gives back the screen's own result; otherwise the pass ends with 1, even if the
  // screen closed normally.
  if (tui::BanLifted(*screen)) {
    fmt::print(p.out, "The ban on this account has been lifted. Start nuvrel again to sign in.\n");
    return result;
  }
  return failf(p.err, "This account has been banned. You cannot sign in.");
}

int unknownDevice(pass& p) {
  auto screen = tui::NewUnknownDeviceScreen(*p.ui.theme, p.cfg.Handle, p.server, !p.cfg.UI.Mouse);
  // A failure or sign-out result from the screen goes straight back, before the choice is read.
  if (int r = runUI(screen, p.err, {}); r != 0) return r;
  const tui::UnknownChoice choice = tui::UnknownDeviceChoice(*screen);
  switch (choice) {
    case tui::UnknownRetry:
      // The next pass reads the folder and key afresh and tries the sign-in again with the same
      // arguments.
      return passAgain;
    case tui::UnknownLink:
    case tui::UnknownJoin:
      break;
    default:
      return failf(p.err,
                   "This board does not recognise this device. Nothing was changed; start nuvrel again to link it to "
                   "an account or join with an invite.");
  }
  // The old key is moved before set-up starts. If that fails the pass ends here, with the cache
  // and handle untouched.
  auto retired = clientconfig::RetireKey(p.dir, clientconfig::LocalNow());
  if (!retired.status) return failf(p.err, "could not move the old key aside: {}", plainError(retired.status.error()));
  std::string note = retired.name.empty()
                         ? "Set-up makes a new key for this device."
                         : "This device's old key was kept as " + retired.name + " in its config folder. Set-up makes a new key.";
  // The cache is opened by server and handle, so this must come before the handle is cleared
  // below. Failing to open or destroy it does not stop set-up.
  if (auto old = cache::Cache::Open(p.cfg.Cache.Dir, p.server, p.cfg.Handle, p.cfg.Cache.MaxThreads)) {
    (void)(*old)->Destroy();
  }
  std::string oldHandle = std::exchange(p.cfg.Handle, "");
  p.ui.config.Handle.clear();
  tui::OnboardDeps o;
  o.StartLink = choice == tui::UnknownLink;
  o.Handle = oldHandle;
  o.Note = note;
  return runSetup(p, std::move(o));
}

// How long the sign-in may keep the terminal blank before the board it waits for is named.
constexpr auto kWaitLineAfter = 300ms;

// The sign-in runs before anything is drawn; a board that accepts and then says nothing would
// leave a blank terminal for the whole time limit, so after a moment one line says what is going
// on. The terminal is still in its own mode here: ctrl+c ends the process at once.
Status loginSaying(pass& p, std::chrono::milliseconds limit) {
  // The task holds its own share of the client. With a sign-in of 200 ms nothing is printed; with
  // one of 2 s the line appears after 300 ms and get waits for the rest.
  auto login = std::async(std::launch::async,
                          [c = p.client, limit] { return c->Login(Context::Background().WithTimeout(limit)); });
  if (login.wait_for(kWaitLineAfter) == std::future_status::timeout) {
    fmt::print(p.err, "Signing in to {}…\n", plainLine(p.server));
    std::fflush(p.err);
  }
  return login.get();
}

// Signs in; a result when the pass ends here, nothing when it goes on to the interface.
std::optional<int> signIn(pass& p) {
  const auto limit = timeoutOf(p.cfg);
  auto c = client::New(p.server, p.cfg.Handle, p.key, limit, nullptr,
                       std::make_shared<clientconfig::AuthPins>(p.dir), p.cfg.UI.AuthMin, std::string(version::Stamp));
  if (!c) return failf(p.err, "{}", plainError(c.error()));
  p.client = *c;
  Status st = loginSaying(p, limit);
  if (st) {
    // The client's own words around the record's path, which it made plain when it worded them.
    if (std::string w = p.client->PinWarning(); !w.empty()) fmt::print(p.err, "{}\n", w);
    return std::nullopt;
  }
  // The order matters: particular causes are tested before the general API refusal further down,
  // which would otherwise answer for any of them that is also an API error.
  const Error& e = st.error();
  if (client::IsCertError(e)) return failf(p.err, "The server's certificate could not be verified. Not connecting.");
  if (client::IsClientTooOld(e)) return tooOldScreen(p, e);
  if (client::IsDowngrade(e)) {
    std::string detail = client::DowngradeDetail(e);
    // The detail names the record's path, made plain where it was worded.
    return failf(p.err, "{}{}", plainError(e), detail.empty() ? "" : "\n" + detail);
  }
  if (client::IsBanned(e)) return bannedScreen(p);
  // The pass goes on to the interface without a sign-in; p.client is already set and is handed
  // over all the same.
  if (client::IsOffline(e) || serverUnavailable(e)) return std::nullopt;
  // Replacing the key is offered only once the board has also answered a separate request. If it
  // does not, the error falls through to the plain messages below.
  if (client::IsUnknownDevice(e) && boardAnswers(*p.client, limit)) return unknownDevice(p);
  if (const client::APIError* api = client::AsAPIError(e)) {
    return failf(p.err, "the server refused the login: {}", plainLine(api->Message));
  }
  return failf(p.err, "could not log in: {}", plainError(e));
}

std::optional<int> openCache(pass& p) {
  auto c = cache::Cache::Open(p.cfg.Cache.Dir, p.server, p.cfg.Handle, p.cfg.Cache.MaxThreads);
  // An unsafe folder gets its own message with the path. Either failure ends the pass, so the
  // interface does not start without a cache.
  if (!c && errors::is(c.error(), cache::ErrUnsafeFolder)) {
    return failf(p.err, "{} ({}). Not using it.", cache::ErrUnsafeFolder,
                 plainLine(p.cfg.Cache.Dir, sanitize::PathMax));
  }
  if (!c) return failf(p.err, "cannot open the cache: {}", plainError(c.error()));
  p.ui.cache = *c;
  return std::nullopt;
}

}  // namespace

int runStartup(const Options& opts, std::FILE* out, std::FILE* err) {
  pass p{.opts = opts, .out = out, .err = err};
  if (auto r = readFolder(p)) return *r;
  // Needs the configuration, so it follows readFolder. Declared after p, it is destroyed before p
  // on every return below, set-up included.
  radioGuard radio{platform::Current().Radio(p.cfg.UI.RadioPlayer), nullptr};
  radio.release = radio::StopOnHangup(radio.c);
  p.ui.radio = radio.c;
  fillShared(p);
  if (auto r = keyOrSetup(p)) return *r;
  if (auto r = signIn(p)) return *r;
  if (auto r = openCache(p)) return *r;

  // These fields are set only on the signed-in or offline path; set-up starts the interface
  // without them.
  p.ui.client = p.client;
  p.ui.handle = p.cfg.Handle;
  p.ui.selfUpdate = true;
  p.ui.after = [c = p.client] { logOut(c); };
  std::string tooOld;
  // The interface gets a pointer to this local string, which stays valid because runInterface
  // returns before the string goes away. Text left in it replaces the result with a failure line
  // and 1.
  p.ui.tooOld = &tooOld;
  int result = runInterface(p.ui, err);
  if (!tooOld.empty()) return failf(err, "{}", plainLine(tooOld, errorLineMax));
  return result;
}

int runScreensaver(const std::string& name, std::int64_t fieldSeconds, std::FILE* err) {
  return runUI(tui::NewScreensaver(name, fieldSeconds, tui::New("")), err, {});
}

bool serverUnavailable(const Error& err) {
  const client::APIError* api = client::AsAPIError(err);
  // A failure that carries no API error, such as a lost connection, gives false; signIn tests for
  // being offline separately.
  return api != nullptr && (api->Status == 429 || api->Status == 502 || api->Status == 503 || api->Status == 504);
}

std::string homeName(std::string_view server) {
  while (server.ends_with('/')) server.remove_suffix(1);
  // Trailing slashes are gone by now, so the built-in address followed by "/" still matches. An
  // empty server counts as the built-in board.
  return server.empty() || server == settings::DefaultAPI ? "NUVREL" : "";
}

std::string omarchyDir() {
  // A variable that is set but empty is treated as unset and the next one is tried.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return (fs::path(x) / "omarchy").string();
  if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".config" / "omarchy").string();
  return {};
}

// Works out once, from the board's address, whether local addresses are allowed, then returns a
// function that shares one client between its calls. An address that does not parse leaves them
// disallowed.
NowPlayingFunc newNowPlaying(const std::string& server) {
  bool allowLocal = false;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  char* host = nullptr;
  if (curl_url_set(u.get(), CURLUPART_URL, server.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host != nullptr) {
    // Copied before curl_free, because the buffer belongs to curl. The port is not part of it.
    std::string h = host;
    curl_free(host);
    // An IPv6 host comes back in brackets: "[::1]" becomes "::1", the form ParseIP is given.
    if (h.size() >= 2 && h.front() == '[') h = h.substr(1, h.size() - 2);
    auto ip = netdial::ParseIP(h);
    allowLocal = strutil::EqualFold(h, "localhost") || (ip && isPrivateOrLoopback(*ip));
  }
  auto client = radio::NowPlayingClient(allowLocal);
  return [client](const Context& ctx, const std::string& status, const std::string& stream) {
    return radio::FetchNowPlaying(ctx, client, status, stream);
  };
}

}  // namespace nuvrel::cmd
