/*
 * Runs the transport against real servers on loopback and checks what goes over the wire, how many
 * connections are made and how each kind of failure is reported. A test takes a transport whose
 * dialer has a scripted resolver, starts a server that runs its handler on a thread per
 * connection, sends an exchange with Do, and then looks at the result and at what the server
 * recorded. Handlers and test body share that record, so it is read under the server's mutex.
 * Proxy and certificate settings are process-wide environment variables, set before the exchange
 * that needs them and removed after it.
 */
#include "netdial/transport.hpp"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/atomicfile.hpp"
#include "loopback_server.hpp"
#include "netdial/dialer.hpp"
#include "netdial/eisconn.hpp"
#include "testutil.hpp"
#include "netdial/proxy.hpp"
#include "testutil/connect_proxy.hpp"
#include "testutil/file_opens.hpp"

namespace nuvrel::netdial {
namespace {

using namespace testing;
using std::chrono::milliseconds;

// A transport whose dialer resolves every name to 127.0.0.1: traffic stays on loopback.
std::shared_ptr<Transport> loopbackTransport(TransportOptions opts = {}) {
  auto d = std::make_shared<Dialer>();
  d->resolver = std::make_shared<ScriptedResolver>(
      [](const Context&, Family f, const std::string&) -> Result<std::vector<IPAddr>> {
        // The V4 lookup gives one address and the other family an empty list rather than an error,
        // so any name resolves, with a single address to connect to.
        if (f == Family::V4) return std::vector<IPAddr>{ip("127.0.0.1")};
        return std::vector<IPAddr>{};
      });
  // Fixed here, so the result does not depend on the routes of the machine that runs the tests.
  d->HasIPv6Route = [] { return false; };
  return NewTransport(d, opts);
}

// Sets the URL alone. The rest keeps the defaults of HTTPRequest, GET among them, until a test
// overrides it.
HTTPRequest get(std::string url) {
  HTTPRequest r;
  r.url = std::move(url);
  return r;
}

// Serves every request on the connection with a fixed answer, recording the request heads.
struct EchoServer {
  // Guards requests and answer, which connection threads use while the test reads or replaces
  // them.
  std::mutex mu;
  std::vector<std::string> requests;
  std::string answer = Answer(200, "hello", "X-Test: yes\r\n");
  // Declared last: the mutex, list and answer exist before a connection thread can use them, and
  // the server is destroyed before they are.
  LoopbackServer server{[this](ServerConn& c) {
    // An empty string means the client has closed, so one connection serves as many requests as
    // are sent on it and reuse shows in Connections().
    for (std::string req; !(req = c.ReadRequest()).empty();) {
      std::string out;
      {
        // The answer is copied under the lock and sent outside it, so a slow client holds up
        // neither another connection nor a test that replaces the answer.
        std::lock_guard lock(mu);
        requests.push_back(req);
        out = answer;
      }
      c.Send(out);
    }
  }};
};

class HTTPTransport : public ::testing::Test {
 protected:
  void SetUp() override {
    // A proxy set in the shell that starts the tests would take the loopback traffic elsewhere.
    // The variables are not put back and stay unset for the rest of the process.
    for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);
  }
  // Built with the fixture, before SetUp clears the variables and before a test sets one. The
  // proxy tests therefore rely on the environment being read at the exchange and not at
  // construction.
  std::shared_ptr<Transport> t = loopbackTransport();
};

TEST_F(HTTPTransport, ExchangeReusesTheConnectionAndSendsThePathAsIs) {
  EchoServer s;
  HTTPRequest req = get(s.server.URL("board.test") + "/v1/a/../b?x=1");
  req.method = "POST";
  req.body = "{\"k\":1}";
  req.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
  auto first = t->Do(Context::Background(), req);
  ASSERT_TRUE(first) << first.error().text();
  EXPECT_EQ(first->status, 200);
  EXPECT_EQ(first->body, "hello");
  EXPECT_EQ(first->Header("x-test"), "yes");
  auto second = t->Do(Context::Background(), get(s.server.URL("board.test") + "/v1/c"));
  ASSERT_TRUE(second) << second.error().text();
  // Two exchanges over one accepted connection: the first was kept open and reused.
  EXPECT_EQ(s.server.Connections(), 1);
  // The handler thread is still waiting on the open connection, so the list is read under the
  // lock.
  std::lock_guard lock(s.mu);
  ASSERT_EQ(s.requests.size(), 2u);
  // By default curl removes dot segments, which would turn /v1/a/../b into /v1/b. The path must
  // arrive as written.
  EXPECT_TRUE(s.requests[0].starts_with("POST /v1/a/../b?x=1 HTTP/1.1\r\n")) << s.requests[0];
  // Host carries the name from the URL and not the address it resolved to. The colon is there
  // because the port is not the default one.
  EXPECT_NE(s.requests[0].find("\r\nHost: board.test:"), std::string::npos);
  EXPECT_TRUE(s.requests[0].ends_with("\r\n\r\n{\"k\":1}"));
  // Expect: 100-continue would make curl hold the body back for an interim answer, which this
  // server does not send.
  EXPECT_EQ(s.requests[0].find("Expect:"), std::string::npos);
}

TEST_F(HTTPTransport, ParallelExchangesShareThePool) {
  EchoServer s;
  std::atomic<int> ok{0};
  {
    // The vector's destructor joins the workers at the end of this block, so ok is final when it
    // is compared below.
    std::vector<std::jthread> workers;
    for (int w = 0; w < 8; ++w) {
      workers.emplace_back([&] {
        // Each success adds 1 and each failure 0, so 8 workers with 5 exchanges give 40 only when
        // all succeed.
        for (int i = 0; i < 5; ++i) ok += t->Do(Context::Background(), get(s.server.URL("board.test"))).has_value();
      });
    }
  }
  EXPECT_EQ(ok.load(), 40);
  // A worker has one exchange under way at a time, so 8 connections are enough; without reuse
  // there would be 40.
  EXPECT_LE(s.server.Connections(), 8);  // connections are handed from exchange to exchange
}

TEST_F(HTTPTransport, NameWithATrailingDotGoesThroughTheDialerToo) {
  EchoServer s;
  // The name exists only in the scripted resolver. If the final dot or the capitals made curl look
  // it up by itself, the exchange would fail.
  auto got = t->Do(Context::Background(), get(s.server.URL("Board.Test.") + "/v1/board"));
  ASSERT_TRUE(got) << got.error().text();
  EXPECT_EQ(got->body, "hello");
}

TEST_F(HTTPTransport, ProxyFromTheEnvironmentIsDialledByName) {
  EchoServer proxy;  // a forward proxy is asked for the absolute URL
  // proxy.test is also known only to the scripted resolver, so reaching the proxy shows that its
  // name goes through the dialer. The value has no scheme, which must be accepted too.
  setenv("http_proxy", fmt::format("proxy.test:{}", proxy.server.Port()).c_str(), 1);
  auto got = t->Do(Context::Background(), get("http://board.test/v1/board"));
  // Removed before the first assertion that can return, so a failure does not leave the proxy set.
  unsetenv("http_proxy");
  ASSERT_TRUE(got) << got.error().text();
  std::lock_guard lock(proxy.mu);
  ASSERT_EQ(proxy.requests.size(), 1u);
  EXPECT_TRUE(proxy.requests[0].starts_with("GET http://board.test/v1/board HTTP/1.1\r\n")) << proxy.requests[0];
}

// Answers the first request of each connection and drops the connection on reading the second,
// before any answer byte: a kept-alive connection that dies under a request.
struct DropsReusedConnections {
  std::mutex mu;
  std::vector<std::string> lines;  // request lines, in arrival order
  LoopbackServer server{[this](ServerConn& c) {
    // n counts the requests of this connection alone, as each connection runs the handler anew.
    for (int n = 0;; ++n) {
      std::string req = c.ReadRequest();
      if (req.empty()) return;
      {
        std::lock_guard lock(mu);
        // Keeps method and path. The inner find gives the blank after the method, the outer one
        // the blank after the path: "GET /read HTTP/1.1" has them at 3 and 9 and is stored as "GET
        // /read".
        lines.push_back(req.substr(0, req.find(' ', req.find(' ') + 1)));
      }
      // The request is already recorded here, so count() includes those that were never answered.
      // Returning ends the connection.
      if (n > 0) return;
      c.Send(Answer(200, "ok"));
    }
  }};
  size_t count(std::string_view line) {
    std::lock_guard lock(mu);
    return std::count(lines.begin(), lines.end(), line);
  }
};

TEST_F(HTTPTransport, WriteIsNeverSentTwiceWhileAReadIsRetried) {
  DropsReusedConnections s;
  auto send = [&](std::string method, std::string path, std::string body = {}) {
    HTTPRequest req = get(s.server.URL("board.test") + path);
    req.method = std::move(method);
    req.body = std::move(body);
    return t->Do(Context::Background(), req);
  };
  // POST comes twice, with a body and without, which is why 2 is its right count below. Whether a
  // request may be repeated has to depend on its method and not on having a body.
  for (const auto& [method, body] : {std::pair{"POST", "{}"}, {"PATCH", "{}"}, {"DELETE", ""}, {"POST", ""}}) {
    // Leaves a kept-alive connection that has answered one request, so the write that follows is
    // the second on it and is cut off. Each round needs this anew, as the previous round's
    // connection is gone.
    ASSERT_TRUE(send("GET", "/warm")) << "a fresh connection is answered";
    auto got = send(method, "/write", body);
    // A repeat on a fresh connection would be the first request there and would be answered, so
    // success here means the write went out twice.
    ASSERT_FALSE(got) << method << " was sent again and answered";
    EXPECT_EQ(got.error().text(), "connected to board.test, but the connection was lost") << method;
  }
  EXPECT_EQ(s.count("POST /write"), 2u);
  EXPECT_EQ(s.count("PATCH /write"), 1u);
  EXPECT_EQ(s.count("DELETE /write"), 1u);

  ASSERT_TRUE(send("GET", "/warm"));
  // The first attempt dies on the reused connection and the second is answered on a new one, so
  // this single call leaves two "GET /read" lines.
  auto read = send("GET", "/read");
  ASSERT_TRUE(read) << read.error().text();
  EXPECT_EQ(s.count("GET /read"), 2u);
}

TEST(ProxyEnv, NoProxyListsExemptHostsAndTheNamesBelowThem) {
  struct row {
    const char* noProxy;
    const char* host;
    bool exempt;
  };
  for (const row& r : {row{"*", "board.example", true}, row{"example.com", "www.Example.COM", true},
                       row{".example.com", "example.com", true}, row{"example.com", "badexample.com", false},
                       row{"a.test, b.test", "b.test", true}, row{"::1", "[::1]", true}, row{"", "a.test", false},
                       row{"127.0.0.1", "127.0.0.2", false}}) {
    EXPECT_EQ(ProxyExempts(r.noProxy, r.host), r.exempt) << r.noProxy << " / " << r.host;
  }
}

// A connection the transport does not make itself (the live WebSocket) goes through the same proxy.
TEST_F(HTTPTransport, TunnelThroughTheEnvironmentsProxyUnlessExempt) {
  EchoServer s;
  testutil::ConnectProxy proxy;
  setenv("http_proxy", proxy.URL().c_str(), 1);
  // Dials, writes one request on the bare socket and returns the first bytes that come back, so
  // the transport's connection pool and HTTP parsing play no part.
  auto exchange = [&](std::string_view address) -> Result<std::string> {
    auto sock = DialThroughProxy(Context::Background().WithTimeout(std::chrono::seconds(5)), "http", address);
    if (!sock) return errors::Fail(sock.error());
    const std::string req = "GET /v1/live HTTP/1.1\r\nHost: board.test\r\n\r\n";
    ::send(sock->Fd(), req.data(), req.size(), MSG_NOSIGNAL);
    std::string got(64, '\0');
    // recv gives -1 on failure, which would become a huge size in resize. The clamp makes both
    // failure and end of stream an empty string. The start of the status line fits easily in 64
    // bytes.
    got.resize(std::max<ssize_t>(0, ::recv(sock->Fd(), got.data(), got.size(), 0)));
    return got;
  };
  auto tunnelled = exchange(fmt::format("board.test:{}", s.server.Port()));
  ASSERT_TRUE(tunnelled) << tunnelled.error().text();
  EXPECT_TRUE(tunnelled->starts_with("HTTP/1.1 200")) << *tunnelled;
  // The proxy is asked for the host name as written, not for an address looked up on this side.
  EXPECT_EQ(proxy.Tunnels(), std::vector<std::string>{fmt::format("board.test:{}", s.server.Port())});

  // The proxy stays configured and only the exemption is new, so a tunnel count still at 1 below
  // shows that the second dial went straight to the server.
  setenv("no_proxy", "localhost, 127.0.0.1", 1);
  auto direct = exchange(fmt::format("127.0.0.1:{}", s.server.Port()));
  unsetenv("no_proxy");
  unsetenv("http_proxy");
  ASSERT_TRUE(direct) << direct.error().text();
  EXPECT_EQ(proxy.Tunnels().size(), 1u);
}

// Trusts a certificate through SSL_CERT_FILE while it lives.
struct TrustedThroughEnv {
  // The random suffix keeps test processes that run at the same time out of each other's
  // directory.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("netdial-ca-" + fsutil::RandomHex(6));
  explicit TrustedThroughEnv(const SelfSigned& cert) {
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // variable points to it.
    std::ofstream(dir / "ca.pem") << cert.certPem;
    setenv("SSL_CERT_FILE", (dir / "ca.pem").c_str(), 1);
  }
  ~TrustedThroughEnv() {
    unsetenv("SSL_CERT_FILE");
    std::filesystem::remove_all(dir);
  }
};

// One certificate for the whole process, made on first use. Server and trust file have to take it
// from here: two calls of Make would not give a matching pair.
const SelfSigned& testCert() {
  static const SelfSigned cert = SelfSigned::Make();
  return cert;
}

TEST_F(HTTPTransport, RedirectsAreFollowedOnlyWhenAskedAndOnlyToHTTPS) {
  TrustedThroughEnv trust(testCert());
  LoopbackServer tls(
      [](ServerConn& c) {
        for (std::string req; !(req = c.ReadRequest()).empty();) {
          // Any path but /final redirects to /loop, and so does /loop itself, so a chain that
          // starts there ends only at the client's limit.
          c.Send(req.starts_with("GET /final ") ? Answer(200, "final") : Answer(302, "", "Location: /loop\r\n"));
        }
      },
      &testCert());
  EchoServer s;
  // A step from http to https, the kind that is allowed. No client is connected yet, so the answer
  // is set without the lock.
  s.answer = Answer(302, "", fmt::format("Location: https://board.test:{}/final\r\n", tls.Port()));
  HTTPRequest req = get(s.server.URL() + "/download");
  // With maxRedirects at its default the 302 is an ordinary answer, and the caller gets its
  // Location.
  auto unfollowed = t->Do(Context::Background(), req);
  ASSERT_TRUE(unfollowed) << unfollowed.error().text();
  EXPECT_EQ(unfollowed->status, 302);
  EXPECT_EQ(unfollowed->Header("location"), fmt::format("https://board.test:{}/final", tls.Port()));

  req.maxRedirects = 4;
  auto followed = t->Do(Context::Background(), req);
  ASSERT_TRUE(followed) << followed.error().text();
  EXPECT_EQ(followed->body, "final");

  req.url = tls.URL("board.test") + "/loop";
  // Reaching the limit is a failure; the last 302 is not handed back as if it were the answer.
  auto loop = t->Do(Context::Background(), req);
  ASSERT_FALSE(loop);
  EXPECT_EQ(loop.error().text(), "stopped after 4 redirects");

  {
    std::lock_guard lock(s.mu);
    s.answer = Answer(302, "", "Location: http://board.test/next\r\n");
  }
  req.url = s.server.URL() + "/download";
  // The first address is plain http as well and the limit is still 4, so what is refused is the
  // scheme of the target, not a step down from https.
  auto plain = t->Do(Context::Background(), req);
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error().text(), "redirect to a non-https address refused");
}

TEST_F(HTTPTransport, TransportOfItsOwnWithoutKeepAliveProxyOrCompression) {
  auto own = loopbackTransport(
      {.TLSHandshakeTimeout = milliseconds(300), .KeepAlive = false, .EnvProxy = false, .Compression = false});
  EchoServer s;
  // Nobody listens at this proxy, so an exchange that heeded the variable would fail.
  setenv("http_proxy", fmt::format("http://127.0.0.1:{}", closedPort()).c_str(), 1);
  for (int i = 0; i < 2; ++i) {
    auto got = own->Do(Context::Background(), get(s.server.URL() + "/x"));
    ASSERT_TRUE(got) << got.error().text();
    EXPECT_EQ(got->body, "hello");
    EXPECT_EQ(got->RedirectURL, "");
  }
  unsetenv("http_proxy");
  EXPECT_EQ(s.server.Connections(), 2) << "a fresh connection each time";
  // The fixture's transport has the default options. Its request is the third one recorded and
  // serves as the contrast for Accept-Encoding below.
  ASSERT_TRUE(t->Do(Context::Background(), get(s.server.URL() + "/x")));
  {
    std::lock_guard lock(s.mu);
    ASSERT_EQ(s.requests.size(), 3u);
    EXPECT_EQ(s.requests[0].find("Accept-Encoding"), std::string::npos) << s.requests[0];
    EXPECT_NE(s.requests[2].find("Accept-Encoding"), std::string::npos) << s.requests[2];
    s.answer = Answer(302, "", "Location: next?a=1\r\n");
  }
  auto moved = own->Do(Context::Background(), get(s.server.URL() + "/dir/x"));
  ASSERT_TRUE(moved) << moved.error().text();
  EXPECT_EQ(moved->status, 302);
  // A relative Location is resolved against the request's URL even though it is not followed:
  // "next?a=1" seen from /dir/x gives /dir/next?a=1.
  EXPECT_EQ(moved->RedirectURL, s.server.URL() + "/dir/next?a=1");

  // The TCP connection is made but nothing answers the TLS handshake. The context has no deadline,
  // so the transport's own limit of 300 ms has to end the exchange.
  LoopbackServer silent([](ServerConn& c) { c.WaitClosed(); });
  auto got = own->Do(Context::Background(), get(fmt::format("https://board.test:{}/", silent.Port())));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "could not make a secure connection to board.test (no answer in time)");
}

TEST_F(HTTPTransport, AnswerSizeLimit) {
  // 8388608 bytes. The limit is inclusive: a body of this size passes and one byte more fails.
  const size_t limit = 8 << 20;
  // With a Content-Length the size is known from the head, while with chunks it shows only as data
  // arrives. The limit has to hold either way.
  for (std::string_view framing : {"length", "chunked"}) {
    for (size_t size : {limit, limit + 1}) {
      SCOPED_TRACE(fmt::format("{} {}", framing, size));
      std::string body(size, 'x');
      LoopbackServer server([&](ServerConn& c) {
        c.ReadRequest();
        if (framing == "length") {
          c.Send(Answer(200, body));
        } else {
          // The body goes out as a single chunk: its size in hex, 800000 for 8388608 bytes, then
          // the data, then the zero-size chunk that ends it.
          c.Send(fmt::format("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n{:x}\r\n", body.size()));
          c.Send(body);
          c.Send("\r\n0\r\n\r\n");
        }
        // Holds the connection open until the client leaves, so that an answer over the limit
        // cannot show up as a lost connection.
        c.WaitClosed();
      });
      auto got = t->Do(Context::Background(), get(server.URL()));
      if (size == limit) {
        ASSERT_TRUE(got) << got.error().text();
        EXPECT_EQ(got->body.size(), limit);
        EXPECT_GE(got->body.capacity() - got->body.size(), kBodyRoom) << "room for a reader to read ahead";
      } else {
        ASSERT_FALSE(got);
        EXPECT_TRUE(errors::is(got.error(), ErrResponseTooLarge));
        EXPECT_EQ(got.error().text(), "server response too large");
      }
    }
  }
}

TEST_F(HTTPTransport, SinkTakesTheBodyInPiecesAndCanStopIt) {
  std::string body(3 << 20, 'y');  // several pieces, beyond what one read gives
  LoopbackServer server([&](ServerConn& c) {
    for (std::string req; !(req = c.ReadRequest()).empty();) c.Send(Answer(404, body));
  });
  HTTPRequest req = get(server.URL());
  // The body is 3145728 bytes and still arrives whole, so this limit of 10 does not apply when a
  // sink is set.
  req.maxBodyBytes = 10;  // the sink keeps its own limit
  size_t seen = 0, pieces = 0;
  // The head is complete before the first piece, so status, reason and headers can be relied on in
  // every call. An error status does not keep the body from the sink.
  req.sink = [&](const HTTPResponse& head, std::string_view piece) -> Status {
    EXPECT_EQ(head.status, 404);
    EXPECT_EQ(head.reason, "X");  // the loopback server's reason phrase
    EXPECT_EQ(head.Header("Content-Length"), std::to_string(body.size()));
    seen += piece.size();
    ++pieces;
    return {};
  };
  auto got = t->Do(Context::Background(), req);
  ASSERT_TRUE(got) << got.error().text();
  EXPECT_EQ(got->status, 404);
  EXPECT_EQ(got->reason, "X");
  // What went to the sink is not kept a second time in the response.
  EXPECT_TRUE(got->body.empty());
  EXPECT_EQ(seen, body.size());
  EXPECT_GT(pieces, 1u);

  const errors::Error stop = errors::New("enough");
  // An error from the sink ends the exchange and can still be found in the error that Do returns.
  req.sink = [&](const HTTPResponse&, std::string_view) -> Status { return errors::Fail(stop); };
  auto stopped = t->Do(Context::Background(), req);
  ASSERT_FALSE(stopped);
  EXPECT_TRUE(errors::is(stopped.error(), stop));
}

TEST_F(HTTPTransport, ClosedPortIsRefusedAtTheConnectStage) {
  auto got = t->Do(Context::Background(), get(fmt::format("http://127.0.0.1:{}/", closedPort())));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "could not connect to 127.0.0.1 (connection refused)");
  EXPECT_EQ(errors::as<Error>(got.error())->stage, Stage::Connect);

  // For a name, the message shows the name and not the address it resolved to.
  auto byName = t->Do(Context::Background(), get(fmt::format("http://board.test:{}/", closedPort())));
  ASSERT_FALSE(byName);
  EXPECT_EQ(byName.error().text(), "could not connect to board.test (connection refused)");
}

TEST_F(HTTPTransport, ServerThatSaysNothingRunsIntoTheTimeLimit) {
  LoopbackServer silent([](ServerConn& c) { c.WaitClosed(); });
  // The connection is made well within the 1500 ms, so the message has to say that the server was
  // reached and only the answer is missing.
  auto got = t->Do(Context::Background().WithTimeout(milliseconds(1500)), get(silent.URL("board.test") + "/v1/board"));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "connected to board.test, but it did not answer in time");
  EXPECT_TRUE(errors::as<Error>(got.error())->Timeout());
}

TEST_F(HTTPTransport, CancellationComesBackAsItselfAtOnce) {
  LoopbackServer silent([](ServerConn& c) { c.WaitClosed(); });
  Context ctx = Context::Background().WithCancel();
  std::jthread canceller([&] {
    // Waits for the server to count the connection, so that the cancellation meets an exchange
    // under way. After 5 seconds without one it cancels anyway, and the test cannot hang.
    eventually([&] { return silent.Connections() > 0; });
    ctx.Cancel();
  });
  auto start = Clock::now();
  auto got = t->Do(ctx, get(silent.URL()));
  ASSERT_FALSE(got);
  EXPECT_TRUE(errors::is(got.error(), Canceled));
  // Cancellation is not wrapped in an Error with a stage, so a caller can tell it from a network
  // failure.
  EXPECT_EQ(errors::as<Error>(got.error()), nullptr);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST_F(HTTPTransport, ConnectionCutMidAnswerIsLost) {
  LoopbackServer cut([](ServerConn& c) {
    c.ReadRequest();
    // The head promises 100 bytes and 10 follow before the handler returns and the connection
    // closes. A body cut short must be an error, not a shorter success.
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b");
  });
  auto got = t->Do(Context::Background(), get(cut.URL()));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "connected to 127.0.0.1, but the connection was lost");
}

TEST_F(HTTPTransport, InvalidHTTPIsTheHTTPLayersOwnError) {
  LoopbackServer garbage([](ServerConn& c) {
    c.ReadRequest();
    c.Send("SPDY/9 what\r\n\r\n");
    c.WaitClosed();
  });
  auto got = t->Do(Context::Background(), get(garbage.URL()));
  ASSERT_FALSE(got);
  // The connection worked and only the bytes on it were wrong, so there is no Error with a stage;
  // the failure is an HTTPLibError instead.
  EXPECT_EQ(errors::as<Error>(got.error()), nullptr);
  EXPECT_NE(errors::as<HTTPLibError>(got.error()), nullptr);
}

// curl hands a header line over as it came, a stray CR inside included: the value reads it as a
// blank, so "Retry-After: 5<CR> " is 5 and no CR reaches what a header's value is shown in.
TEST_F(HTTPTransport, CarriageReturnInsideAHeaderValueIsABlank) {
  LoopbackServer crs([](ServerConn& c) {
    c.ReadRequest();
    c.Send(
        "HTTP/1.1 426 Upgrade Required\r\nRetry-After: 5\r \r\nX-Nuvrel-Client-Minimum: 2026.12\r1\r\n"
        "Content-Length: 0\r\n\r\n");
    c.WaitClosed();
  });
  auto got = t->Do(Context::Background(), get(crs.URL()));
  ASSERT_TRUE(got) << got.error().text();
  EXPECT_EQ(got->status, 426);
  EXPECT_EQ(got->Header("Retry-After"), "5");
  // Inside the value the blank stays, whereas at the end of Retry-After above it is trimmed
  // together with the blank that follows it.
  EXPECT_EQ(got->Header("X-Nuvrel-Client-Minimum"), "2026.12 1");
}

TEST_F(HTTPTransport, SelfSignedCertificateFailsTheTLSStageUnlessTrustedThroughSSLCertFile) {
  LoopbackServer tls(
      [](ServerConn& c) {
        for (std::string req; !(req = c.ReadRequest()).empty();) c.Send(Answer(200, "secure"));
      },
      &testCert());
  auto got = t->Do(Context::Background(), get(tls.URL("board.test") + "/v1/board"));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "could not make a secure connection to board.test (the certificate did not verify)");

  // The transport is the one that has just failed, so the trusted authorities are fixed neither
  // when it is built nor by that first attempt.
  TrustedThroughEnv trust(testCert());
  auto trusted = t->Do(Context::Background(), get(tls.URL("board.test") + "/v1/board"));
  ASSERT_TRUE(trusted) << trusted.error().text();
  EXPECT_EQ(trusted->body, "secure");
}

// Each new TLS connection is verified against the store read once, not against the bundle read again.
TEST_F(HTTPTransport, TrustedAuthoritiesAreReadOncePerProcess) {
  LoopbackServer tls(
      [](ServerConn& c) {
        // Connection: close forces a new handshake for each exchange. With reuse a single
        // verification would serve all three, and the count of file opens would prove nothing.
        if (!c.ReadRequest().empty()) c.Send(Answer(200, "secure", "Connection: close\r\n"));
      },
      &testCert());
  TrustedThroughEnv trust(testCert());
  // Created after the bundle is written, so the writing is not counted. The path is new to this
  // test, so one open is expected even if other tests have loaded a bundle of their own.
  testutil::FileOpens opens((trust.dir / "ca.pem").string());
  for (int i = 0; i < 3; ++i) {
    auto got = t->Do(Context::Background(), get(tls.URL("board.test") + "/v1/board"));
    ASSERT_TRUE(got) << got.error().text();
  }
  EXPECT_EQ(tls.Connections(), 3);
  EXPECT_EQ(opens.Take(), 1);
}

TEST_F(HTTPTransport, TLSServerThatSaysNothingFailsTheTLSStage) {
  LoopbackServer silent([](ServerConn& c) { c.WaitClosed(); });
  std::string url = fmt::format("https://board.test:{}/", silent.Port());
  // Here the context's deadline ends the handshake, not the transport's TLSHandshakeTimeout, and
  // the message is the same for both.
  auto got = t->Do(Context::Background().WithTimeout(milliseconds(1500)), get(url));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "could not make a secure connection to board.test (no answer in time)");
}

TEST_F(HTTPTransport, NameThatDoesNotExistIsALookupFailure) {
  auto d = std::make_shared<Dialer>();
  d->resolver = std::make_shared<ScriptedResolver>(
      [](const Context&, Family, const std::string& n) -> Result<std::vector<IPAddr>> {
        // The text given here comes back in parentheses at the end of the message.
        return errors::Fail(errors::Make<DNSError>(n, "no such host", true, false));
      });
  auto got = NewTransport(d)->Do(Context::Background(), get("https://nope.test/v1/board"));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "could not look up nope.test (no such host)");
}

// curl 7.88 calls connect() on the socket it was handed. For a socket whose connect the kernel has
// fully confirmed (here: a plain blocking connect) that gives EISCONN, and without the work-around
// the exchange fails. On curl 8 the work-around is inert and the exchange works either way.
TEST_F(HTTPTransport, ConnectWorkaroundIsNeededOnThisCurl) {
  EchoServer s;
  auto d = std::make_shared<Dialer>();
  // Takes the place of the dialer's own connect step and returns a socket whose handshake is
  // complete, the state that brings out EISCONN.
  d->ConnectOne = [](const Context&, const Endpoint& to, Duration) -> Result<Socket> {
    Socket sock(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_storage sa;
    socklen_t len = to.addr.ToSockaddr(to.port, &sa);
    if (::connect(sock.Fd(), reinterpret_cast<sockaddr*>(&sa), len) != 0) return errors::Fail("connect failed");
    return sock;
  };
  auto blocking = NewTransport(d);
  eisconn::SetEnabled(false);
  auto without = blocking->Do(Context::Background(), get(s.server.URL()));
  // The switch is process-wide, so it is turned on again before any assertion can end the test.
  eisconn::SetEnabled(true);
  // curl packs its version as two hex digits each for major, minor and patch, so this is 8.0.0.
  // The question goes to the library loaded at run time, which may differ from the headers.
  if (curl_version_info(CURLVERSION_NOW)->version_num < 0x080000) {
    ASSERT_FALSE(without);
    EXPECT_EQ(without.error().text(), "could not connect to 127.0.0.1 (network error)");
  }
  // Same transport and same dialer as in the failed attempt, so the work-around is the only
  // difference.
  auto with = blocking->Do(Context::Background(), get(s.server.URL()));
  ASSERT_TRUE(with) << with.error().text();
}

}  // namespace
}  // namespace nuvrel::netdial
