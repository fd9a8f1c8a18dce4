/*
 * Links a device for one session and signs it out when it is left idle. submitTemporary copies the
 * form into a tempWork, and linkTemporary makes the key, links, logs in and returns the parts of
 * the session in an obDoneMsg. Afterwards tempWatch and onTempIdle take turns: one arms a single
 * tick, the other judges the idle time when it fires. They share tempState, where armed stops a
 * second tick and warning records that the last minute has begun.
 */
#include "tui/setup/temporary.hpp"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "base/strutil.hpp"
#include "cache/store.hpp"
#include "client/client.hpp"
#include "clientconfig/authpins.hpp"
#include "keystore/key.hpp"
#include "tui/core/durations.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/setup/job.hpp"
#include "tui/setup/signout.hpp"

namespace nuvrel::tui {

using namespace std::chrono_literals;

namespace {

// The folder's login-method record, read but never written: a temporary device still refuses the
// older login method where this machine has seen the newer one, and leaves nothing behind.
class readOnlyPins final : public client::AuthPin {
 public:
  explicit readOnlyPins(std::filesystem::path dir) : pins_(std::move(dir)) {}
  std::string Path() const override { return pins_.Path(); }
  Result<bool> V2Seen(std::string_view server, std::string_view handle) override {
    return pins_.V2Seen(server, handle);
  }
  Status RememberV2(std::string_view, std::string_view) override { return {}; }

 private:
  clientconfig::AuthPins pins_;
};

// Everything the link job needs, held by value or shared pointer, so that the job reads neither
// the form nor the model once it has started.
struct tempWork {
  formID o = 0;
  std::string base, handle, code, label, dir, version;
  std::shared_ptr<netdial::Transport> hc;
  clientconfig::Config cfg;
  Context ctx;
};

obDoneMsg linkTemporary(const tempWork& w) {
  obDoneMsg r{.o = w.o};
  auto key = keystore::GenerateEphemeral();
  if (!key) {
    r.err = key.error();
    return r;
  }
  // Failures after the key exists leave through here, so that an unused key is forgotten before
  // the error is returned.
  auto forget = [&](const Error& e) {
    (*key)->Forget();
    r.err = e;
    return r;
  };
  std::shared_ptr<client::AuthPin> pins;
  // Without a folder there is no record to read, and the client gets a null pin.
  if (!w.dir.empty()) pins = std::make_shared<readOnlyPins>(w.dir);
  auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(w.cfg.Net.Timeout.value);
  auto c = client::New(w.base, w.handle, *key, limit, w.hc, pins, w.cfg.UI.AuthMin, w.version);
  if (!c) return forget(c.error());
  auto linked = (*c)->LinkDeviceWith(w.ctx, w.handle, w.code, w.label, true);
  if (!linked) return forget(linked.error());
  // The login comes after the link, because the new key means nothing to the service until the
  // link code has been accepted.
  if (auto st = (*c)->Login(w.ctx); !st) return forget(st.error());
  r.api = *c;
  r.cfg = w.cfg;
  r.cfg.Server = w.base;
  r.cfg.Handle = w.handle;
  r.ca = cache::Cache::NewMemory(w.cfg.Cache.MaxThreads > 0 ? w.cfg.Cache.MaxThreads : 50);
  r.stage = obConfigSaved;
  // The expiry is kept as a bare count since the epoch; tempHeader reads it as milliseconds and
  // shows a dash when it is not above 0.
  r.temp = std::make_shared<tempState>(tempState{.key = *key, .expires = linked->ExpiresAt.time_since_epoch().count()});
  return r;
}

}  // namespace

term::Cmd submitTemporary(onboard& f, Model& m) {
  f.busy = true;
  tempWork w{
      .o = f.id(),
      .base = f.base,
      .handle = f.handle.text(),
      .code = std::string(strutil::TrimSpace(f.code.text())),
      .label = std::string(strutil::TrimSpace(f.label.text())),
      .dir = f.deps.Dir,
      .version = m.d.ClientVersion,
      .hc = f.deps.HTTPClient,
      .cfg = m.d.Config,
      .ctx = ctx(m.d),
  };
  return [w = std::move(w)]() -> term::Msg { return linkTemporary(w); };
}

std::chrono::nanoseconds tempIdle(const Model& m) {
  int64_t minutes = m.d.Config.UI.TemporaryIdleMinutes;
  return std::chrono::minutes(minutes > 0 ? minutes : 30);
}

term::Cmd tempWatch(Model& m) {
  // One tick at a time: while armed is set, further calls do nothing, so this can be called
  // repeatedly.
  if (!m.temp || m.temp->armed || m.signedOut) return {};
  auto idle = now(m.d) - m.lastInput;
  auto wait = tempIdle(m) - idle;
  // Before the warning the tick aims at one minute short of the limit. With a limit of 30 minutes
  // and a key just pressed it waits 29 minutes; once the warning shows, at 29 minutes idle, it
  // waits the last one.
  if (!m.temp->warning) wait -= 1min;
  // An overdue limit would give a zero or negative wait; the next check then comes after one
  // second.
  wait = std::max<std::chrono::nanoseconds>(wait, 1s);
  m.temp->armed = true;
  return tick(m, std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait),
              [](auto) -> term::Msg { return tempIdleMsg{}; });
}

term::Cmd onTempIdle(Model& m) {
  if (!m.temp || m.signedOut) return {};
  // Cleared before any return below, or tempWatch could not arm the next tick.
  m.temp->armed = false;
  auto idle = now(m.d) - m.lastInput;
  auto limit = tempIdle(m);
  if (idle >= limit) {
    m.temp->warning = false;
    return signedOutNow(m, false);
  }
  // Input arrived while the tick was pending. With a limit of 30 minutes and a key pressed 10
  // minutes ago, 10 is below 29, so no warning is due and an old one is dropped.
  if (idle < limit - 1min) {
    m.temp->warning = false;
    return {};
  }
  // The notice is given once per warning, even if several ticks fall within the last minute.
  if (!m.temp->warning) {
    notice(m,
           "This temporary device signs out in one minute because nothing has been pressed. Press any key to stay "
           "signed in.");
  }
  m.temp->warning = true;
  return {};
}

bool tempKeyPressed(Model& m) {
  if (!m.temp || !m.temp->warning) return false;
  m.temp->warning = false;
  m.status = {};
  return true;
}

std::string tempHeader(const Model& m) {
  if (!m.temp) return {};
  std::string when = "-";
  if (m.temp->expires > 0) {
    auto t = std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(clampMs(m.temp->expires)));
    // Rounded down to the minute: an expiry at 14:05:59 shows as 14:05 UTC.
    when = fmt::format("{:%H:%M} UTC", std::chrono::floor<std::chrono::minutes>(t));
  }
  return (m.w >= 90 ? "TEMPORARY · signs out " : "TEMPORARY · ") + when;
}

}  // namespace nuvrel::tui
