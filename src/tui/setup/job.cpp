/*
 * Takes a submitted set-up form to a signed-in client, in stages that can be resumed. startSetup
 * checks the form and asks for a probe when the address has not been probed yet; onProbe stores
 * the board and may call startSetup again, which then hands a setupWork to runSetup. runSetup
 * works on that copy alone, and onDone puts its answer into the form and the model. The key is
 * stored before the board hears of it, moved into place only after the board accepts it, and the
 * pending record is cleared last, so a retry can continue from the stage reached.
 */
#include "tui/setup/job.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

#include "base/atomicfile.hpp"
#include "base/strutil.hpp"
#include "cache/client_api.hpp"
#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/client.hpp"
#include "client/errors.hpp"
#include "clientconfig/authpins.hpp"
#include "clientconfig/folder.hpp"
#include "keystore/key.hpp"
#include "sanitize/sanitize.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/model.hpp"
#include "tui/versions/versions.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/sentence.hpp"
#include "tui/setup/temporary.hpp"

namespace nuvrel::tui {

namespace fs = std::filesystem;

const Error ErrKeyFileExists = errors::New("a key file already exists");

std::function<bool(jobPoint)>& jobStopHook() {
  static std::function<bool(jobPoint)> hook;
  return hook;
}

// Returned by reference to one static object, so a replacement made through it stays in force for
// later placeKey calls.
keyMoves& keyMoveOps() {
  static keyMoves ops{
      .hardLink = [](const char* from, const char* to) { return ::link(from, to); },
      .renameNoReplace = [](const char* from,
                            const char* to) { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); },
  };
  return ops;
}

namespace {

const Error errStopped = errors::New("set-up stopped here for a test");

// An unset hook never stops the job. A stop returns at a step boundary and leaves the files just
// as that step left them.
bool stopAt(jobPoint p) {
  const auto& hook = jobStopHook();
  return hook && hook(p);
}

// The key's bytes into a new file that nothing else may be at, synced; then the source goes.
Status copyExclusive(const fs::path& from, const fs::path& to) {
  auto bytes = fsutil::ReadFile(from, 4096);
  if (!bytes) return std::unexpected(bytes.error());
  // The bytes are a private key, so both ways out after the open clear them from memory. errno is
  // saved first, because the calls in between may change it.
  auto wipe = [&] { ::explicit_bzero(bytes->data(), bytes->size()); };
  int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    int e = errno;
    wipe();
    if (e == EEXIST) return errors::Fail(ErrKeyFileExists);
    return errors::Fail(fsutil::PathError("create", to, e));
  }
  // The sync comes before the source is removed: otherwise a power loss could leave neither file
  // with the whole key.
  bool ok = fsutil::WriteAll(fd, *bytes) && ::fsync(fd) == 0;
  int e = errno;
  wipe();
  // A close error counts only when the write and sync worked; otherwise the earlier errno is the
  // one reported.
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  // The partial file has to go: O_EXCL would make the next attempt fail with ErrKeyFileExists
  // because of it.
  if (!ok) {
    ::unlink(to.c_str());
    return errors::Fail(fsutil::PathError("write", to, e));
  }
  // ENOENT is accepted because the goal, no key left at the source, is already met.
  if (::unlink(from.c_str()) != 0 && errno != ENOENT) return errors::Fail(fsutil::PathError("remove", from, errno));
  return {};
}

// The key the job works with: the placed one, else the pending one (made when missing), with the
// pending record written before anything is sent.
Result<keystore::KeyPtr> jobKey(const setupWork& w, obDoneMsg& r) {
  if (w.stage >= obKeyPlaced) return keystore::Load(keystore::Path(w.dir));
  fs::path pk = w.dir / ".pending" / "key";
  auto k = keystore::Load(pk);
  // Only a missing key is replaced by a new one. Another load error is returned as it is, since
  // generating a key then could lose one the board has already accepted.
  if (!k && errors::is(k.error(), keystore::ErrNoKey)) {
    // A resumed set-up can only sign in with the key it had. Without that key there is nothing to
    // finish, so the job reports fell and makes no new key.
    if (w.finishOnly) {
      r.fell = true;
      return k;
    }
    k = keystore::Generate(pk);
    if (k && stopAt(jobPoint::keyWritten)) return errors::Fail(errStopped);
  }
  if (!k) return k;
  // Written on every run before the key is placed, even when the key already existed, so the
  // record names the address and handle of this attempt.
  if (auto st = clientconfig::SavePending(w.dir, w.base, w.handle); !st) return errors::Fail(st.error());
  if (stopAt(jobPoint::stateWritten)) return errors::Fail(errStopped);
  return k;
}

// Create the account or link the key, unless a sign-in shows the board knows the key already.
// Only a refusal that says the board does not know the key lets the job go on to create or link.
Status joinOrLink(const setupWork& w, client::Client& c, obDoneMsg& r) {
  // An earlier attempt may have been accepted without its answer arriving. Signing in first
  // settles that, and keeps an invite or link code from being sent again for a key that is already
  // known.
  if (w.maybe || w.finishOnly) {
    Status in = c.Login(w.ctx);
    if (in) return {};
    if (!client::IsUnknownDevice(in.error())) {
      // This failure does not tell whether the key is known, so the next attempt must start with a
      // sign-in again.
      r.maybe = true;
      return in;
    }
    if (w.finishOnly) {
      r.fell = true;
      return in;
    }
  }
  Status sent;
  if (w.link) {
    auto k = c.LinkDeviceWith(w.ctx, w.handle, w.code, w.label, false);
    if (!k) sent = std::unexpected(k.error());
  } else {
    auto a = c.Register(w.ctx, w.handle, w.code, w.attested);
    if (!a) sent = std::unexpected(a.error());
  }
  if (!sent) {
    // When the connection fails, the request may still have reached the board, so the outcome is
    // unknown. A plain refusal leaves maybe as it was.
    r.maybe = r.maybe || client::IsOffline(sent.error());
    return sent;
  }
  if (stopAt(jobPoint::accepted)) return errors::Fail(errStopped);
  return {};
}

term::Cmd jobCmd(setupWork w) {
  return [w = std::move(w)]() -> term::Msg { return runSetup(w); };
}

std::string probeFailText(const Error& err) {
  if (client::IsCertError(err)) return "The server's certificate could not be verified. Not connecting.";
  if (client::IsOffline(err)) return "Could not reach that server.";
  if (client::AsAPIError(err) != nullptr) return "That address did not answer like a server.";
  return "That address did not work.";
}

// The board's text limits and label limit, and the fields' limits that follow them.
void takeLimits(onboard& f, Model& m, const client::BoardInfo& board) {
  // Runs first, because the next line reads the handle limit it puts into the model.
  applyBoardLimits(m, board);
  f.handle.max = m.limits.HandleMax;
  // A missing, zero or negative limit leaves labelMax unchanged. The cap keeps the cast within
  // int: 5000000000 becomes 1048576.
  if (auto it = board.Limits.find("key_label_max"); it != board.Limits.end() && it->second > 0) {
    f.labelMax = static_cast<int>(std::min<int64_t>(it->second, 1 << 20));
  }
  f.label.max = f.labelMax;
}

// The board's name and limits, once a probe of it succeeded.
void takeBoard(onboard& f, Model& m, const obProbeMsg& msg) {
  // From here on a submit with the same address skips the probe, because startSetup compares the
  // address with f.base.
  f.base = msg.base;
  m.boardName = sanitize::Render(msg.board.Name, sanitize::Field::title, sanitize::DefaultLimits());
  takeLimits(f, m, msg.board);
}

// The look ahead's answer gives the limits alone, and only while no other probe has been asked and the
// form still names its address; everything else waits for the member's submit.
void takeEarly(onboard& f, Model& m, const obProbeMsg& msg) {
  if (msg.err || f.busy || !f.base.empty() || msg.base != heldServer(f.server)) return;
  // An early answer from a board this client cannot use is dropped without a message; the probe
  // made on submit reports it.
  if (msg.board.NewerTaxonomy() || msg.board.ClientTooOld(m.d.ClientVersion)) return;
  takeLimits(f, m, msg.board);
}

// The form's checks before anything is sent; false when one stopped the submit.
bool checked(onboard& f, Model& m) {
  if (!sanitize::Write(f.handle.text(), sanitize::Field::handle, m.limits)) {
    f.at = 0;
    f.errText = fmt::format("A handle is {} to {} letters, digits, hyphens or underscores.", m.limits.HandleMin,
                            m.limits.HandleMax);
    return false;
  }
  // The finish step only signs in with the pending key, so it needs no code.
  if (f.step != obFinish && strutil::TrimSpace(f.code.text()).empty()) {
    f.at = 1;
    f.errText = f.step == obLink ? "Enter the link code from your other device." : "Enter your invite code.";
    return false;
  }
  return true;
}

void replaceFold(std::string& msg, std::string_view form) {
  // Forms of three bytes or fewer are left alone, as they could match inside ordinary words. This
  // also rules out an empty form, which would match at each position.
  if (form.size() <= 3) return;
  for (size_t i = 0; i + form.size() <= msg.size();) {
    if (strutil::EqualFold(std::string_view(msg).substr(i, form.size()), form)) {
      msg.replace(i, form.size(), "…");
      // Steps over the inserted mark, so the search goes on in the text after it.
      i += std::string_view("…").size();
    } else {
      ++i;
    }
  }
}

}  // namespace

Status placeKey(const fs::path& from, const fs::path& to) {
  const keyMoves& ops = keyMoveOps();
  // A hard link fails with EEXIST when the target exists, so the check and the placing are one
  // step. The source is unlinked only afterwards, so at least one name for the key exists
  // throughout.
  if (ops.hardLink(from.c_str(), to.c_str()) == 0) {
    if (stopAt(jobPoint::linked)) return errors::Fail(errStopped);
    if (::unlink(from.c_str()) != 0 && errno != ENOENT) return errors::Fail(fsutil::PathError("remove", from, errno));
    return {};
  }
  if (errno == EEXIST) return errors::Fail(ErrKeyFileExists);
  // No hard links here: a move that refuses an existing target, else an exclusive copy.
  if (ops.renameNoReplace(from.c_str(), to.c_str()) == 0) return {};
  if (errno == EEXIST) return errors::Fail(ErrKeyFileExists);
  // These errors are taken to mean that such a rename is not supported here, and the copy gets its
  // turn. Other errors, such as a full disk, end the job.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM) {
    return errors::Fail(fsutil::PathError("rename", from, errno));
  }
  return copyExclusive(from, to);
}

obDoneMsg runSetup(const setupWork& w) {
  obDoneMsg r{.o = w.o, .stage = w.stage, .maybe = w.maybe, .registered = w.join};
  r.cfg = w.cfg;
  r.cfg.Server = w.base;
  r.cfg.Handle = w.handle;
  auto key = jobKey(w, r);
  if (!key) {
    // fell travels without an error, because onDone handles it first and shows a message of its
    // own.
    if (!r.fell) r.err = key.error();
    return r;
  }
  auto c = client::New(w.base, w.handle, *key,
                       std::chrono::duration_cast<std::chrono::milliseconds>(w.cfg.Net.Timeout.value), w.hc,
                       std::make_shared<clientconfig::AuthPins>(w.dir), w.cfg.UI.AuthMin, w.version);
  if (!c) {
    r.err = c.error();
    return r;
  }
  // A retry from a later stage skips this block: the key is in place, so nothing is created or
  // linked again.
  if (r.stage == obStart) {
    if (auto st = joinOrLink(w, **c, r); !st) {
      if (!r.fell) r.err = st.error();
      return r;
    }
    if (auto st = placeKey(w.dir / ".pending" / "key", keystore::Path(w.dir)); !st) {
      // The board has accepted the key but it is still in the pending folder. With maybe set, the
      // next run signs in with it and then tries the move again.
      r.maybe = true;
      r.err = st.error();
      return r;
    }
    if (stopAt(jobPoint::moved)) {
      r.err = errStopped;
      return r;
    }
    r.stage = obKeyPlaced;
    r.maybe = false;
  }
  if (r.stage < obConfigSaved) {
    if (auto st = clientconfig::Save(w.dir, r.cfg); !st) {
      r.err = st.error();
      return r;
    }
    r.stage = obConfigSaved;
    if (stopAt(jobPoint::configSaved)) {
      r.err = errStopped;
      return r;
    }
    // Only after the configuration is saved: until then the record is what an interrupted set-up
    // can be resumed from.
    clientconfig::ClearPending(w.dir);
  }
  auto ca = cache::Cache::Open(r.cfg.Cache.Dir, w.base, w.handle, r.cfg.Cache.MaxThreads);
  if (!ca) {
    r.err = ca.error();
    return r;
  }
  // Signs in here even if joinOrLink already did, since a retry from a later stage arrives without
  // a sign-in.
  if (auto st = (*c)->Login(w.ctx); !st) {
    r.err = st.error();
    return r;
  }
  r.api = *c;
  r.ca = *ca;
  return r;
}

term::Cmd connect(onboard& f, Model& m, const std::string& address, bool early) {
  auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(requestTimeout(m));
  // The closure captures copies and no reference to the form or model, because it may run while
  // they change. The id ties the answer to its form.
  return [o = f.id(), address, early, limit, hc = f.deps.HTTPClient, version = m.d.ClientVersion,
          c = ctx(m.d)]() -> term::Msg {
    obProbeMsg r{.o = o, .base = address, .early = early};
    auto cl = client::New(address, "", nullptr, limit, hc, nullptr, "", version);
    if (!cl) {
      r.err = cl.error();
      return r;
    }
    auto b = (*cl)->Board(c);
    if (b) {
      r.board = std::move(*b);
    } else {
      r.err = b.error();
    }
    return r;
  };
}

term::Cmd onProbe(onboard& f, Model& m, const obProbeMsg& msg) {
  if (msg.early) {
    takeEarly(f, m, msg);
    return {};
  }
  f.busy = false;
  // Taken and cleared together, so the wish to go on after the probe serves one answer only.
  bool then = std::exchange(f.probeThen, false);
  if (!msg.err && (msg.board.NewerTaxonomy() || msg.board.ClientTooOld(m.d.ClientVersion))) {
    f.at = f.serverStop();
    f.errText = "This board has changed its layout; update nuvrel.";
    checkClientVersion(m, msg.board, false);
    return {};
  }
  if (msg.err) {
    f.at = f.serverStop();
    if (!tooOldFromErr(m, msg.err)) f.errText = probeFailText(msg.err);
    return {};
  }
  f.legacy = !msg.board.OffersV2();
  if (f.legacy && m.d.Config.UI.AuthMin == "v2") {
    f.errText = "This server only offers the older login method, which this program is set to refuse. Not connecting.";
    return {};
  }
  takeBoard(f, m, msg);
  // A resumed set-up moves to its finish step and waits for a submit. The board is stored before
  // this, as that step does not probe again.
  if (f.resuming && !f.fell) {
    f.setStep(obFinish);
    return {};
  }
  // With the older login method the submit does not continue by itself; it takes another submit to
  // go on.
  if (then && !f.legacy) return startSetup(f, m);
  return {};
}

term::Cmd startSetup(onboard& f, Model& m) {
  if (f.busy || !checked(f, m)) return {};
  if (f.step != obFinish) {
    auto b = f.serverBase();
    if (!b) return {};
    if (!f.flagServer.empty() && *b == f.flagServer && !f.serverOK) {
      f.askServer = true;
      f.errText.clear();
      return {};
    }
    // On a first submit f.base is empty, so this probes and returns. onProbe then stores the
    // address and calls back, and this test passes unless the address was edited meanwhile.
    if (*b != f.base) {
      f.probeThen = true;
      f.busy = true;
      return connect(f, m, *b);
    }
  }
  if (f.step == obJoin && !f.attested) {
    f.confirm = true;
    f.errText.clear();
    return {};
  }
  if (f.step == obLink && f.temporary) return submitTemporary(f, m);
  f.busy = true;
  // finishOnly holds only in the finish step while the key is not yet placed; the job may then
  // sign in but not create or link. The form's stage and maybe carry over what earlier runs
  // achieved.
  return jobCmd(setupWork{
      .o = f.id(),
      .stage = f.stage,
      .maybe = f.maybe,
      .join = f.step == obJoin,
      .dir = f.deps.Dir,
      .finishOnly = f.step == obFinish && f.stage == obStart,
      .base = f.base,
      .handle = f.handle.text(),
      .hc = f.deps.HTTPClient,
      .cfg = m.d.Config,
      .code = std::string(strutil::TrimSpace(f.code.text())),
      .label = std::string(strutil::TrimSpace(f.label.text())),
      .link = f.step == obLink,
      .attested = f.attested,
      .ctx = ctx(m.d),
      .version = m.d.ClientVersion,
  });
}

term::Cmd onDone(onboard& f, Model& m, const obDoneMsg& msg) {
  f.busy = false;
  if (msg.fell) {
    f.fell = true;
    f.stage = obStart;
    f.maybe = false;
    f.askHandle = false;
    f.setStep(obJoin);
    f.errText =
        "Your earlier set-up did not finish. Check the server address below, then enter your invite code to try again.";
    return {};
  }
  // Stored for failures too, so that a retry resumes there, and before explain, which reads both
  // to choose its wording.
  f.stage = msg.stage;
  f.maybe = msg.maybe;
  if (msg.err) {
    f.errText = explain(f, msg.err);
    tooOldFromErr(m, msg.err);
    return {};
  }
  m.d.Config = msg.cfg;
  m.d.API = msg.api;
  m.d.Handle = msg.cfg.Handle;
  m.d.LoginMethod = msg.api->LoginMethod();
  if (msg.temp) {
    m.temp.emplace(*msg.temp);
    m.d.ConfigDir.clear();
  }
  if (m.d.LoginMethod == "v1") m.headerNote = "This server uses the older login method.";
  m.d.Layer = std::make_shared<cache::Layer>(msg.ca, cache::ClientAPI(msg.api));
  m.overlay.reset();
  term::Cmd quota;
  // Only a join that was not temporary leads to the agent offer; a linked device does not get it.
  if (msg.registered && !msg.temp) {
    m.agentOfferPending = true;
    quota = cmdAgentOfferQuota(m);
  }
  maybeWelcome(m);
  return join({startCmds(m), quota});
}

std::string explain(const onboard& f, const Error& err) {
  std::string text;
  if (client::IsCertError(err)) {
    text = "The server's certificate could not be verified. Not connecting.";
  } else if (client::IsOffline(err)) {
    text = "Could not reach the server.";
  } else if (client::AsAPIError(err) != nullptr || client::IsDowngrade(err)) {
    text = sentence(errText(err));
  } else {
    text = "Could not save to this machine: " +
           sanitize::Render(err.text(), sanitize::Field::title, sanitize::DefaultLimits()) + ".";
  }
  // Applied to the finished text, since an error from the board may repeat the code that was
  // typed.
  text = scrub(text, f.code.text());
  // For example, when the last sign-in finds no connection: "Your account is set up and its key is
  // saved. Could not reach the server. Press enter to try again."
  if (f.stage >= obKeyPlaced)
    return "Your account is set up and its key is saved. " + text + " Press enter to try again.";
  if (f.maybe) return text + " Press enter to try again.";
  return text;
}

std::string scrub(std::string_view msg, std::string_view code) {
  std::string out(msg);
  std::string typed(strutil::TrimSpace(code));
  std::string bare;
  // A message may quote the code without its separators: for "ab-cd ef" both that form and
  // "abcdef" are masked, in either letter case.
  for (char c : typed) {
    if (c != '-' && c != ' ' && c != '_') bare += c;
  }
  replaceFold(out, typed);
  replaceFold(out, bare);
  return out;
}

}  // namespace nuvrel::tui
