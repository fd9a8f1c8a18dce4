// Worded network failures. A connection fails in one stage (looking the name up, connecting, the TLS
// handshake, or the exchange after connecting); `Error` names the stage, the host and a plain reason
// so the member reads "could not connect to board.example (connection refused)" rather than an errno.
//
// A `Progress` tracker rides along with each request in its context: the dialer records the stage it
// reached and its own worded failure, the HTTP layer records the TLS handshake and the obtained
// connection, and `Explain` turns the raw error of a failed request into an `Error`.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "base/context.hpp"
#include "base/errors.hpp"

namespace nuvrel::netdial {

enum class Stage : int { None = 0, Lookup = 1, Connect = 2, TLS = 3, Server = 4 };

// "lookup", "connect", "tls", "server", or "unknown".
std::string_view String(Stage s);

// A worded connection failure; its cause (Err) is the raw error it explains.
class Error final : public errors::Node {
 public:
  Error(Stage stage, std::string host, std::string reason, errors::Error err, std::string lookupReason = {})
      : errors::Node(err.shared()),
        stage(stage),
        Host(std::move(host)),
        Reason(std::move(reason)),
        LookupReason(std::move(lookupReason)) {}

  std::string text() const override;
  errors::Error Err() const { return errors::Error(cause()); }
  // Whether the cause is a time-out (see isTimeout).
  bool Timeout() const;

  Stage stage;
  std::string Host;          // as the failing step named it, without port
  std::string Reason;        // one of the reason words below
  std::string LookupReason;  // set only for a connect failure to last-good addresses after a failed lookup
};

// ---- Raw failure kinds. The dialer and the transport describe what went wrong with these, and the
// classifiers below read them; the live stream's TLS layer may build them too.

// A failed name lookup.
class DNSError final : public errors::Node {
 public:
  DNSError(std::string name, std::string message, bool notFound, bool timeout)
      : Name(std::move(name)), Message(std::move(message)), NotFound(notFound), IsTimeout(timeout) {}
  std::string text() const override { return "lookup " + Name + ": " + Message; }

  std::string Name, Message;
  bool NotFound;
  bool IsTimeout;
};

// A failed network operation ("dial", "read", "write") on a socket.
class OpError final : public errors::Node {
 public:
  OpError(std::string op, std::string addr, std::string message, bool timeout, int errnum = 0, errors::Error cause = {})
      : errors::Node(cause.shared()),
        Op(std::move(op)),
        Addr(std::move(addr)),
        Message(std::move(message)),
        IsTimeout(timeout),
        Errno(errnum) {}
  std::string text() const override;

  std::string Op, Addr, Message;
  bool IsTimeout;
  int Errno;
};

// The peer's certificate did not verify (unknown authority, expired, wrong name, ...).
class CertError final : public errors::Node {
 public:
  explicit CertError(std::string message) : Message(std::move(message)) {}
  std::string text() const override { return "tls: " + Message; }
  std::string Message;
};

// A failure the HTTP library reported (its own code and text); the cause, when set, says what kind of
// failure it was (an OpError, a CertError, ErrEOF...).
class HTTPLibError final : public errors::Node {
 public:
  HTTPLibError(int code, std::string message, errors::Error cause = {})
      : errors::Node(cause.shared()), Code(code), Message(std::move(message)) {}
  std::string text() const override { return Message; }
  int Code;
  std::string Message;
};

extern const errors::Error ErrEOF;            // "EOF": the peer closed before anything arrived
extern const errors::Error ErrUnexpectedEOF;  // "unexpected EOF": the peer closed mid-answer

// ---- Progress of one request.

class Progress {
 public:
  void At(Stage s);
  // Records the dialer's worded failure and returns it.
  errors::Error Failed(errors::Error dialErr);
  // Hooks of the HTTP / WebSocket layer.
  void TLSStart();
  void TLSDone(bool ok);
  void GotConn();

  struct Snapshot {
    Stage stage = Stage::None;
    errors::Error dialErr;
    bool tlsStart = false, tlsDone = false, gotConn = false;
  };
  Snapshot Read() const;

 private:
  mutable std::mutex mu_;
  Snapshot s_;
};

// A context carrying a new tracker, and the tracker.
std::pair<Context, std::shared_ptr<Progress>> Track(const Context& ctx);
// The tracker a context carries, or nullptr.
std::shared_ptr<Progress> ProgressFrom(const Context& ctx);

// Turns the error of a failed request to `host` (no port) into an Error, or returns it unchanged (no
// error, an Error already, a cancellation, or an answer the HTTP layer refused). `p` may be null.
errors::Error Explain(const Progress* p, std::string_view host, const errors::Error& err);

// ---- Classification (each looks through the cause chain).
bool isTimeout(const errors::Error& err);
bool isNotFound(const errors::Error& err);
bool isCert(const errors::Error& err);
bool brokenConn(const errors::Error& err);

std::string lookupReason(const errors::Error& err);
std::string connectReason(const errors::Error& err);
std::string tlsReason(const errors::Error& err);
std::string serverReason(const errors::Error& err);

}  // namespace nuvrel::netdial
