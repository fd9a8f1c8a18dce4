/*
 * Pins the wording people see when a connection fails, and the rules that choose it. The first
 * tests feed tables of built errors to the text and reason functions and to brokenConn. The later
 * ones go through Explain, which combines an error with the stage recorded in a Progress. Results
 * are compared by node() where the very same error must come back, since equal text alone would
 * not show that.
 */
#include "netdial/error.hpp"

#include <gtest/gtest.h>

namespace nuvrel::netdial {
namespace {

// The flags choose the lookup wording: notFound gives "no such host", timeout gives "DNS did not
// answer". With both false the message counts, as in the "server misbehaving" row.
errors::Error dnsErr(bool notFound, bool timeout, std::string msg = "x") {
  return errors::Make<DNSError>("board.example", std::move(msg), notFound, timeout);
}
// The op matters as much as the message: a "dial" error reads as "no DNS server is reachable" for
// a lookup, while a "read" error gives only "DNS lookup failed".
errors::Error opErr(std::string op, std::string msg, bool timeout = false) {
  return errors::Make<OpError>(std::move(op), "192.0.2.1:443", std::move(msg), timeout);
}

// R stands for the reason, so a row shows where it lands in the sentence, or that it is left out.
// A value outside the enum, such as 9, must read like Stage::None. A lookup text changes the
// Connect wording to name both failures.
TEST(NetdialError, Texts) {
  struct Case {
    Stage stage;
    std::string lookup, want;
  } cases[] = {
      {Stage::Lookup, "", "could not look up h.example (R)"},
      {Stage::Connect, "", "could not connect to h.example (R)"},
      {Stage::Connect, "no such host",
       "could not look up h.example (no such host), and its last known address did not work either (R)"},
      {Stage::TLS, "", "could not make a secure connection to h.example (R)"},
      {Stage::Server, "", "connected to h.example, but R"},
      {Stage::None, "", "could not reach h.example"},
      {static_cast<Stage>(9), "", "could not reach h.example"},
  };
  // The cause stays reachable through cause() but must not leak into the text, which is why it has
  // a word of its own here.
  for (const auto& c : cases) {
    auto err = errors::Make<Error>(c.stage, "h.example", "R", errors::New("cause"), c.lookup);
    EXPECT_EQ(err.text(), c.want);
    EXPECT_EQ(err.cause().text(), "cause");
  }
  EXPECT_EQ(String(Stage::TLS), "tls");
  EXPECT_EQ(String(Stage::None), "unknown");
}

// Each error goes through all four reason functions, including stages where it would hardly occur,
// so the fallback wording is pinned too. The empty error in the first row shows those fallbacks:
// "no addresses", "network error", "handshake failed" and "the connection was lost".
TEST(NetdialError, Reasons) {
  struct Case {
    errors::Error err;
    std::string lookup, connect, tls, server;
  } cases[] = {
      {{}, "no addresses", "network error", "handshake failed", "the connection was lost"},
      {dnsErr(true, false), "no such host", "network error", "handshake failed", "the connection was lost"},
      {dnsErr(false, true), "DNS did not answer", "no answer", "no answer in time", "it did not answer in time"},
      {DeadlineExceeded, "DNS did not answer", "no answer", "no answer in time", "it did not answer in time"},
      {errors::Wrap(DeadlineExceeded, "wrapped"), "DNS did not answer", "no answer", "no answer in time",
       "it did not answer in time"},
      {opErr("dial", "connect: connection refused"), "no DNS server is reachable", "connection refused",
       "handshake failed", "the connection was lost"},
      {opErr("dial", "connect: network is unreachable"), "no DNS server is reachable", "no route to it",
       "handshake failed", "the connection was lost"},
      {opErr("read", "connection reset by peer"), "DNS lookup failed", "connection reset", "handshake failed",
       "the connection was lost"},
      {dnsErr(false, false, "server misbehaving"), "the DNS server failed", "network error", "handshake failed",
       "the connection was lost"},
      {errors::New("non-public address 10.0.0.1"), "DNS lookup failed", "address not allowed", "handshake failed",
       "the connection was lost"},
      {errors::Make<CertError>("self-signed certificate"), "DNS lookup failed", "network error",
       "the certificate did not verify", "the connection was lost"},
      {errors::New("tls: handshake timeout"), "DNS lookup failed", "network error", "no answer in time",
       "the connection was lost"},
  };
  // Rows have no name, so the error's own text labels a failure; this also calls text() on the
  // empty error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err.text());
    EXPECT_EQ(lookupReason(c.err), c.lookup);
    EXPECT_EQ(connectReason(c.err), c.connect);
    EXPECT_EQ(tlsReason(c.err), c.tls);
    EXPECT_EQ(serverReason(c.err), c.server);
  }
}

// Covers the ways a connection counts as broken: end of file even when wrapped, a read error
// whatever its message, known phrases in either letter case, and a passed deadline. A malformed
// response does not count, because the peer did answer.
TEST(NetdialError, BrokenConn) {
  EXPECT_FALSE(brokenConn({}));
  EXPECT_TRUE(brokenConn(ErrEOF));
  EXPECT_TRUE(brokenConn(errors::Wrap(ErrUnexpectedEOF, "reading body: unexpected EOF")));
  EXPECT_TRUE(brokenConn(opErr("read", "anything")));
  EXPECT_TRUE(brokenConn(errors::New("write: Broken pipe")));
  EXPECT_TRUE(brokenConn(errors::New("http2: server closed idle connection")));
  EXPECT_TRUE(brokenConn(DeadlineExceeded));
  EXPECT_FALSE(brokenConn(errors::New("malformed HTTP response")));
}

// Recorded progress comes before guesses from the error type. The same DeadlineExceeded becomes a
// server, TLS or lookup failure depending on the hook that ran. With no stage set, a certificate,
// DNS or dial error still names its own stage, but a read error does not and comes back untouched.
TEST(NetdialError, ExplainByProgress) {
  const auto refused = opErr("dial", "connect: connection refused");
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; a row can only
    // change the Progress it is handed.
    void (*setup)(Progress&);
    errors::Error err;
    std::string want;  // "" when the error comes back unchanged
  } cases[] = {
      {"connected then time-out", [](Progress& p) { p.GotConn(); }, DeadlineExceeded,
       "connected to h, but it did not answer in time"},
      {"tls done then eof", [](Progress& p) { p.TLSDone(true); }, ErrUnexpectedEOF,
       "connected to h, but the connection was lost"},
      {"reused connection, invalid answer", [](Progress& p) { p.GotConn(); }, errors::New("weird server reply"), ""},
      {"handshake time-out", [](Progress& p) { p.TLSStart(); }, DeadlineExceeded,
       "could not make a secure connection to h (no answer in time)"},
      {"cert before hook", [](Progress&) {}, errors::Make<CertError>("self-signed certificate"),
       "could not make a secure connection to h (the certificate did not verify)"},
      {"lookup stage", [](Progress& p) { p.At(Stage::Lookup); }, DeadlineExceeded,
       "could not look up h (DNS did not answer)"},
      {"connect stage", [](Progress& p) { p.At(Stage::Connect); }, refused,
       "could not connect to h (connection refused)"},
      {"no stage, dns error", [](Progress&) {}, dnsErr(true, false), "could not look up h (no such host)"},
      {"no stage, dial error", [](Progress&) {}, refused, "could not connect to h (connection refused)"},
      {"no stage, read error", [](Progress&) {}, opErr("read", "x"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tracker for each row, so that no stage carries over from the row before.
    Progress p;
    c.setup(p);
    auto got = Explain(&p, "h", c.err);
    if (c.want.empty()) {
      EXPECT_EQ(got.node(), c.err.node());
    } else {
      // Fatal on purpose: without an Error in the chain the checks below have nothing to look at.
      // It also ends the test, so later rows are not run.
      ASSERT_NE(errors::as<Error>(got), nullptr);
      EXPECT_EQ(got.text(), c.want);
      EXPECT_EQ(got.cause().node(), c.err.node());
    }
  }
}

// Walks one tracker through several calls, so the order counts: Failed must run before the first
// Explain, whose result depends on the remembered dial failure.
TEST(NetdialError, ExplainKeepsDialFailureCancellationAndWordedErrors) {
  Progress p;
  p.At(Stage::Connect);
  auto dialErr = errors::Make<Error>(Stage::Connect, "board.example", "no answer", DeadlineExceeded, "no such host");
  // Failed returns the error it was given and also keeps it. The Explain call below then uses the
  // kept host and reasons, not "other", and takes only the cause from the raw error.
  EXPECT_EQ(p.Failed(dialErr).node(), dialErr.node());
  auto raw = errors::New("curl: couldn't connect");
  auto got = Explain(&p, "other", raw);
  EXPECT_EQ(got.text(),
            "could not look up board.example (no such host), and its last known address did not work either (no "
            "answer)");
  EXPECT_EQ(got.cause().node(), raw.node());

  // Cancellation wins even though the tracker still holds a dial failure, and it is recognised
  // through a wrapper as well.
  EXPECT_EQ(Explain(&p, "h", Canceled).node(), Canceled.node());
  auto wrappedCancel = errors::Wrap(Canceled, "op: context canceled");
  EXPECT_EQ(Explain(nullptr, "h", wrappedCancel).node(), wrappedCancel.node());
  // This error is already worded, so explaining it again must not wrap it a second time.
  EXPECT_EQ(Explain(&p, "h", dialErr).node(), dialErr.node());
  EXPECT_FALSE(Explain(&p, "h", {}));
  // An absent tracker reads as nothing reached.
  EXPECT_EQ(Explain(nullptr, "h", DeadlineExceeded).node(), DeadlineExceeded.node());
}

// The context and the returned pointer must lead to the same tracker, and a context without one
// gives null. TLSDone(false) reports a failed handshake, so it must leave tlsDone unset.
TEST(NetdialError, TrackCarriesProgressAndTimeoutLooksThrough) {
  auto [ctx, p] = Track(Context::Background());
  EXPECT_EQ(ProgressFrom(ctx), p);
  EXPECT_EQ(ProgressFrom(Context::Background()), nullptr);
  p->TLSDone(false);
  EXPECT_FALSE(p->Read().tlsDone);

  // Timeout() has to ask the cause: the flag is set on the inner OpError, and opErr leaves it
  // false by default for the refused case.
  Error timedOut(Stage::Connect, "h", "no answer", opErr("dial", "i/o timeout", true));
  EXPECT_TRUE(timedOut.Timeout());
  Error refused(Stage::Connect, "h", "connection refused", opErr("dial", "refused"));
  EXPECT_FALSE(refused.Timeout());
}

}  // namespace
}  // namespace nuvrel::netdial
