/*
 * Words raw network errors by the stage they happened in. Track puts a Progress in a context, and
 * its recording methods fill one snapshot under a mutex while the request runs. After a failure,
 * Explain reads that snapshot, picks the latest stage reached, and has the matching reason
 * function turn the raw error into a short phrase. The classifiers behind those functions go by
 * error type first and by message text where the type says too little.
 */
#include "netdial/error.hpp"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include <fmt/format.h>

#include "base/strutil.hpp"

namespace nuvrel::netdial {

const errors::Error ErrEOF = errors::New("EOF");
const errors::Error ErrUnexpectedEOF = errors::New("unexpected EOF");

namespace {

const MarkKey<std::shared_ptr<Progress>> progressKey{"netdial.progress"};

// The search is case-sensitive, so callers pass lower-cased text and lower-case words.
bool containsAny(const std::string& text, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return text.find(w) != std::string::npos; });
}

}  // namespace

std::string_view String(Stage s) {
  switch (s) {
    case Stage::Lookup:
      return "lookup";
    case Stage::Connect:
      return "connect";
    case Stage::TLS:
      return "tls";
    case Stage::Server:
      return "server";
    default:
      return "unknown";
  }
}

std::string Error::text() const {
  switch (stage) {
    case Stage::Lookup:
      return fmt::format("could not look up {} ({})", Host, Reason);
    case Stage::Connect:
      // A non-empty LookupReason marks a dial that used remembered addresses, so both failures are
      // told.
      if (!LookupReason.empty()) {
        return fmt::format("could not look up {} ({}), and its last known address did not work either ({})", Host,
                           LookupReason, Reason);
      }
      return fmt::format("could not connect to {} ({})", Host, Reason);
    case Stage::TLS:
      return fmt::format("could not make a secure connection to {} ({})", Host, Reason);
    case Stage::Server:
      return fmt::format("connected to {}, but {}", Host, Reason);
    default:
      return fmt::format("could not reach {}", Host);
  }
}

bool Error::Timeout() const { return isTimeout(Err()); }

std::string OpError::text() const {
  if (Addr.empty()) return fmt::format("{} tcp: {}", Op, Message);
  return fmt::format("{} tcp {}: {}", Op, Addr, Message);
}

// ---- Progress

void Progress::At(Stage s) {
  std::lock_guard lock(mu_);
  s_.stage = s;
}

errors::Error Progress::Failed(errors::Error dialErr) {
  std::lock_guard lock(mu_);
  s_.dialErr = dialErr;
  return dialErr;
}

void Progress::TLSStart() {
  std::lock_guard lock(mu_);
  s_.tlsStart = true;
}

void Progress::TLSDone(bool ok) {
  std::lock_guard lock(mu_);
  // A failed handshake changes nothing here: tlsStart set with tlsDone unset is how Explain
  // recognises it.
  if (ok) s_.tlsDone = true;
}

void Progress::GotConn() {
  std::lock_guard lock(mu_);
  s_.gotConn = true;
}

Progress::Snapshot Progress::Read() const {
  std::lock_guard lock(mu_);
  return s_;
}

std::pair<Context, std::shared_ptr<Progress>> Track(const Context& ctx) {
  auto p = std::make_shared<Progress>();
  return {ctx.WithMark(progressKey, p), p};
}

std::shared_ptr<Progress> ProgressFrom(const Context& ctx) {
  const auto* p = ctx.Mark(progressKey);
  return p ? *p : nullptr;
}

// ---- Classification

bool isTimeout(const errors::Error& err) {
  if (!err) return false;
  if (errors::is(err, DeadlineExceeded)) return true;
  // The first error in the chain that can say whether it is a time-out decides.
  for (const errors::Node* n = err.node(); n != nullptr; n = n->cause().get()) {
    // The outermost of these two kinds settles it, even with false: an OpError without IsTimeout
    // hides a timed-out DNSError beneath it.
    if (auto* e = dynamic_cast<const OpError*>(n)) return e->IsTimeout;
    if (auto* e = dynamic_cast<const DNSError*>(n)) return e->IsTimeout;
    if (dynamic_cast<const Error*>(n)) continue;  // its Timeout() is its cause's
  }
  return false;
}

bool isNotFound(const errors::Error& err) {
  const auto* e = errors::as<DNSError>(err);
  return e && e->NotFound;
}

bool isCert(const errors::Error& err) { return errors::as<CertError>(err) != nullptr; }

bool brokenConn(const errors::Error& err) {
  if (!err) return false;
  if (isTimeout(err) || errors::is(err, ErrEOF) || errors::is(err, ErrUnexpectedEOF)) return true;
  // Any OpError counts as a broken connection, whatever its Op; the message text is the last
  // resort.
  if (errors::as<OpError>(err)) return true;
  return containsAny(strutil::AsciiLower(err.text()), {"connection reset", "broken pipe", "server closed"});
}

std::string lookupReason(const errors::Error& err) {
  if (!err) return "no addresses";
  // Tests run from definite to vague. Not-found and time-out come from the error's type; only then
  // is the text searched, so "connection refused" becomes "no DNS server is reachable".
  if (isNotFound(err)) return "no such host";
  if (isTimeout(err)) return "DNS did not answer";
  std::string text = strutil::AsciiLower(err.text());
  if (containsAny(text, {"refused", "unreachable", "no route", "no dns servers", "no such file"})) {
    return "no DNS server is reachable";
  }
  if (containsAny(text, {"misbehaving"})) return "the DNS server failed";
  return "DNS lookup failed";
}

std::string connectReason(const errors::Error& err) {
  if (isTimeout(err)) return "no answer";
  std::string text = strutil::AsciiLower(err.text());
  if (containsAny(text, {"refused"})) return "connection refused";
  if (containsAny(text, {"unreachable", "no route"})) return "no route to it";
  if (containsAny(text, {"reset"})) return "connection reset";
  if (containsAny(text, {"non-public address"})) return "address not allowed";
  return "network error";
}

std::string tlsReason(const errors::Error& err) {
  if (isCert(err)) return "the certificate did not verify";
  if (isTimeout(err)) return "no answer in time";
  if (containsAny(strutil::AsciiLower(err.text()), {"handshake timeout"})) return "no answer in time";
  return "handshake failed";
}

std::string serverReason(const errors::Error& err) {
  return isTimeout(err) ? "it did not answer in time" : "the connection was lost";
}

// ---- Explain

errors::Error Explain(const Progress* p, std::string_view host, const errors::Error& err) {
  if (!err) return {};
  if (errors::as<Error>(err)) return err;
  if (errors::is(err, Canceled)) return err;
  // Without a tracker all flags are unset, so only the error's own type can pick the stage.
  Progress::Snapshot s = p ? p->Read() : Progress::Snapshot{};
  auto make = [&](Stage stage, std::string reason) {
    return errors::Make<Error>(stage, std::string(host), std::move(reason), err);
  };
  // Later stages are tested first because earlier marks stay set: a request that got its
  // connection may still have stage Connect recorded.
  if (s.gotConn || s.tlsDone) {
    if (brokenConn(err)) return make(Stage::Server, serverReason(err));
    return err;  // the server answered something the HTTP layer refused: no connection failure
  }
  // tlsDone was ruled out above, so tlsStart here means the handshake began and did not finish.
  if (s.tlsStart || isCert(err)) return make(Stage::TLS, tlsReason(err));
  // The dialer already worded this failure, but err does not contain it. Its stage, host and
  // reasons are copied onto a new Error whose cause is err, the error the request returned.
  if (const auto* d = errors::as<Error>(s.dialErr)) {
    return errors::Make<Error>(d->stage, d->Host, d->Reason, err, d->LookupReason);
  }
  if (s.stage == Stage::Lookup) return make(Stage::Lookup, lookupReason(err));
  if (s.stage == Stage::Connect) return make(Stage::Connect, connectReason(err));
  // Neither dialling stage was recorded, so the type decides: a DNSError means lookup, and an
  // OpError means connect only when its Op is "dial", since "read" or "write" failures come later.
  if (errors::as<DNSError>(err)) return make(Stage::Lookup, lookupReason(err));
  if (const auto* op = errors::as<OpError>(err); op && op->Op == "dial") {
    return make(Stage::Connect, connectReason(err));
  }
  return err;
}

}  // namespace nuvrel::netdial
