/*
 * Sends a write at once while online; offline, it lets a worker fetch the board first and carries
 * the write along in the probe's message. onProbe then either sends the write or words a notice
 * and runs the refusals.
 */
#include "tui/core/gate.hpp"

#include <utility>

#include "client/api.hpp"
#include "client/errors.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"

namespace nuvrel::tui {

namespace {

std::string probeKey(const std::string& what, const std::string& target) { return what + '\n' + target; }

}  // namespace

term::Cmd gateWrite(Model& m, std::string what, std::string target, writeFunc write, std::vector<refusal> refused) {
  if (!m.offline) return write(m);
  std::string key = probeKey(what, target);
  // While a probe for the same pair is out, a repeat yields an empty command.
  if (!m.probing.insert(key).second) return {};
  // The board document needs no sign-in, so it tells whether the service is reachable at all.
  return [api = m.d.API, c = ctx(m.d), what = std::move(what), target = std::move(target), write = std::move(write),
          refused = std::move(refused)]() -> term::Msg {
    probeMsg out{.what = what, .target = target, .write = write, .refused = refused};
    if (!api) {
      out.err = errors::New("no service client");
      return out;
    }
    if (auto board = api->Board(c); !board) out.err = board.error();
    return out;
  };
}

term::Cmd onProbe(Model& m, const probeMsg& msg) {
  // Freed on both outcomes, so a later try can probe again.
  m.probing.erase(probeKey(msg.what, msg.target));
  // Another kind of error still proves that the service answered, so the write goes out.
  if (!m.d.API || client::IsOffline(msg.err)) {
    notice(m, offlineText(msg.what));
    for (const auto& r : msg.refused) r(m);
    return {};
  }
  online(m);
  return msg.write(m);
}

}  // namespace nuvrel::tui
