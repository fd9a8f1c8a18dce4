/*
 * Starts the terminal interface from the values gathered in a uiStart and sees to the work that
 * follows it. depsOf turns that record into the dependencies of the model, for either a set-up or
 * a normal start; defaultRunInterface builds the model, passes it to runUI with a list of
 * follow-up actions, and returns its result.
 */
#include "cmd/nuvrel/interface.hpp"

#include <chrono>

#include "cache/client_api.hpp"
#include "cache/layer.hpp"
#include "client/client.hpp"
#include "cmd/nuvrel/run.hpp"
#include "cmd/nuvrel/runui.hpp"
#include "cmd/nuvrel/update.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/theme.hpp"
#include "tui/versions/versions.hpp"

namespace nuvrel::cmd {

namespace {

using namespace std::chrono_literals;

constexpr auto logoutLimit = 2s;

tui::Deps depsOf(const uiStart& s) {
  tui::Deps d;
  d.Config = s.config;
  // Without a ready theme, one is built from the palette alone.
  d.Theme = s.theme ? s.theme : std::make_shared<const tui::Theme>(tui::New(s.config.UI.Palette));
  d.ConfigDir = s.configDir;
  d.Live = true;
  d.GPC = GlobalPrivacyControl;
  d.Radio = s.radio;
  // The wrapper is made only around a real function; wrapping an empty one would look callable and
  // throw when called.
  if (s.nowPlaying) {
    d.NowPlaying = [f = s.nowPlaying](const Context& ctx, std::string_view status, std::string_view stream) {
      return f(ctx, std::string(status), std::string(stream));
    };
  }
  d.TermProgram = s.termProgram;
  d.Platform = s.platform;
  d.HomeName = s.homeName;
  d.ThemeDir = s.themeDir;
  d.OmarchyDir = s.omarchyDir;
  d.Term = s.term;
  d.OpenURL = openURL;
  d.Copy = copyText;
  d.ClientVersion = s.clientVersion;
  // A set-up start stops here: client, cache layer, handle and self-update keep their defaults.
  // The set-up record is copied, so the model has its own.
  if (s.onboard) {
    d.Onboard = std::make_shared<tui::OnboardDeps>(*s.onboard);
    return d;
  }
  d.API = s.client;
  d.Layer = std::make_shared<cache::Layer>(s.cache, cache::ClientAPI(s.client));
  d.Handle = s.handle;
  if (s.client) d.LoginMethod = s.client->LoginMethod();
  if (s.selfUpdate) {
    d.SelfUpdate = [](const Context& ctx, std::string_view site) { return selfUpdate(ctx, std::string(site)); };
  }
  return d;
}

}  // namespace

std::function<int(const uiStart&, std::FILE*)> runInterface = defaultRunInterface;

void logOut(const std::shared_ptr<client::Client>& c) {
  // The background context keeps the sign-out from depending on a pass that was cancelled, and the
  // result is dropped because nothing here acts on it.
  if (c) (void)c->Logout(Context::Background().WithTimeout(logoutLimit));
}

int defaultRunInterface(const uiStart& s, std::FILE* err) {
  auto model = tui::New(depsOf(s));
  std::vector<std::function<void()>> after;
  if (s.after) after.push_back(s.after);
  if (s.onboard) {
    // A finished set-up signed in with the new key; that token is given up like any other.
    // A temporary device already signed out at the service in Shutdown.
    after.push_back([model] {
      // The client is read from the model when the action runs, as set-up may have put it there
      // only during the run. If the cast does not fit it gives null, which logOut ignores.
      if (!model->serverSignedOut) logOut(std::dynamic_pointer_cast<client::Client>(model->d.API));
    });
  }
  int result = runUI(model, err, after);
  // This has to follow runUI, since the line is recorded during the run.
  if (s.tooOld) *s.tooOld = tui::TooOld(*model);
  return result;
}

}  // namespace nuvrel::cmd
