// One open WebSocket of the board's live stream as the board's logic sees it (no Boost here). Every
// call may come from any thread; the socket runs it on its own connection's thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace nuvrel::testboard {

class LiveSocket {
 public:
  virtual ~LiveSocket() = default;
  // Queues one message.
  virtual void Send(std::string data, bool binary = false) = 0;
  // The closing handshake with this code and reason, after the queued messages.
  virtual void CloseWith(int code, std::string reason) = 0;
  // Sends a close frame with this code and reason after the queued messages, then resets the
  // connection at once without waiting for the client's answer (as many servers do).
  virtual void CloseThenReset(int code, std::string reason) = 0;
  // Drops the connection at once.
  virtual void Cut() = 0;
  // From now on neither reads (so pings go unanswered) nor writes.
  virtual void GoSilent() = 0;

  // Called on the connection's thread once it has ended; set before the socket is handed over.
  std::function<void()> onClose;
};

using LiveUpgrade = std::function<void(std::shared_ptr<LiveSocket>)>;

}  // namespace nuvrel::testboard
