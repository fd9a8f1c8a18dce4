/*
 * Plays one stream at a time: Play checks the address, picks a player, stops the old stream and
 * starts the new one, then leaves a detached thread waiting for the player's exit. That thread,
 * Play, Stop and State share one block of data behind a mutex, which is not held while a process
 * is started, killed or waited for. A session's id and `stopped` flag decide whether its exit
 * still reaches the reported state.
 */
#include <fmt/format.h>

#include <cstdint>
#include <thread>

#include "radio/radio.hpp"

namespace nuvrel::radio {

namespace {

using namespace std::chrono_literals;

// How long Stop gives a killed player to end.
constexpr auto stopWait = 2000ms;

}  // namespace

// The watchers hold this, not the manager: a player may outlive the manager that started it.
struct Manager::shared {
  // One started stream; `stopped` once Stop has claimed it, so its exit is no news.
  struct session {
    uint64_t id = 0;
    std::string url;
    std::shared_ptr<Process> proc;
    bool stopped = false;
  };
  std::mutex mu;
  std::shared_ptr<session> cur;
  radio::State state;
  uint64_t lastID = 0;
};

Manager::Manager(Options opts) : opts_(std::move(opts)), s_(std::make_shared<shared>()) {}

std::shared_ptr<Manager> New(Options opts) { return std::make_shared<Manager>(std::move(opts)); }

Result<std::string> Manager::Player() {
  auto p = Find(opts_.Player, opts_.LookPath);
  if (!p) return errors::Fail(p.error());
  return p->Name;
}

Status Manager::Play(const std::string& url, int volume) {
  if (!ValidURL(url)) return errors::Fail("the stream address is not a plain http or https URL");
  auto player = Find(opts_.Player, opts_.LookPath);
  if (!player) return errors::Fail(player.error());
  auto args = player->Argv(url, volume);
  if (!args) return errors::Fail(args.error());
  // The address, the player and its arguments are settled before this, so a failure there leaves
  // the current stream playing. A failed start comes after it and leaves nothing playing.
  Stop();
  const Starter& start = opts_.Start ? opts_.Start : Starter(startProcess);
  auto proc = start(player->Path, *args);
  if (!proc) {
    return errors::Fail(errors::Wrap(proc.error(), fmt::format("could not start {}: {}", player->Name, proc.error())));
  }
  auto sess = std::make_shared<shared::session>();
  sess->url = url;
  sess->proc = *proc;
  {
    std::lock_guard lk(s_->mu);
    sess->id = ++s_->lastID;
    s_->cur = sess;
    s_->state = radio::State{.URL = url, .Playing = true, .Ended = false, .Err = {}, .Player = player->Name};
  }
  std::thread([s = s_, sess] {
    // WaitFor gives false when the hour runs out, so a stream that plays for longer just goes
    // round again.
    while (!sess->proc->WaitFor(1h)) {
    }
    std::lock_guard lk(s->mu);
    if (!s->cur || s->cur->id != sess->id || sess->stopped) return;
    s->state.Playing = false;
    s->state.Ended = true;
    s->state.Err = sess->proc->Err();
  }).detach();
  return {};
}

void Manager::Stop() {
  // The session is claimed under the lock but killed outside it: State and the watcher take the
  // same lock and would otherwise be held up for as long as 2 s.
  std::shared_ptr<shared::session> taken;
  {
    std::lock_guard lk(s_->mu);
    taken = std::move(s_->cur);
    s_->cur.reset();
    if (taken) taken->stopped = true;
    s_->state.Playing = false;
    s_->state.Ended = false;
  }
  if (!taken) return;
  (void)taken->proc->Kill();
  taken->proc->WaitFor(stopWait);
}

radio::State Manager::State() {
  std::lock_guard lk(s_->mu);
  return s_->state;
}

}  // namespace nuvrel::radio
