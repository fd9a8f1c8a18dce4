/*
 * Checks how the current title of a radio station is read from a status document, which addresses
 * the client agrees to connect to, and how a title is cleaned. The fixture runs an HTTP server on
 * the loopback address; a test first sets the answer for a path, then calls the fetch helper and
 * compares the title or the error text. The server also keeps request heads and counts
 * connections, which shows what the client sent and whether it connected at all. The address check
 * and the title cleaning have tests of their own at the end, which need no server.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <mutex>

#include "netdial/addr.hpp"
#include "netdial/error.hpp"
#include "netdial/loopback_server.hpp"
#include "netdial/testutil.hpp"
#include "radio/radio.hpp"

namespace nuvrel::radio {
namespace {

using netdial::testing::Answer;
using netdial::testing::ip;
using netdial::testing::LoopbackServer;
using netdial::testing::ScriptedResolver;
using netdial::testing::ServerConn;

// Whether the text is the error's own or that of an error it wraps.
bool says(const Error& err, std::string_view text) {
  // The walk stops at the first empty error, so an empty err gives false without a comparison. The
  // whole text must be equal; a part of it is not enough.
  for (Error e = err; e; e = e.cause()) {
    if (e.text() == text) return true;
  }
  return false;
}

// A status server: each request gets the answer the test set for its path (404 for any other),
// and the request heads are kept.
struct statusServer {
  // Taken by both the server's handler and set(), because a test changes answers while the server
  // is already running.
  std::mutex mu;
  std::map<std::string, std::string> answers;
  std::vector<std::string> heads;
  // Declared after the members its handler uses: they are built before the server can take a
  // request and destroyed only after it is gone.
  LoopbackServer server{[this](ServerConn& c) {
    // One connection may carry several requests, until ReadRequest gives an empty string. A client
    // that reused its connection would be answered here too, and the connection count would show
    // it.
    for (std::string req; !(req = c.ReadRequest()).empty();) {
      // The offset 4 skips "GET ". In "GET /s HTTP/1.1" the next space is at 6, so 6 - 4 = 2
      // characters are taken: "/s".
      std::string path = req.substr(4, req.find(' ', 4) - 4);
      std::string out;
      {
        std::lock_guard lk(mu);
        heads.push_back(req);
        auto it = answers.find(path);
        out = it != answers.end() ? it->second : Answer(404, "no");
      }
      // Sent after the lock is released, so a large answer on its way does not hold up set() or
      // another connection.
      c.Send(out);
    }
  }};
  void set(const std::string& path, std::string answer) {
    std::lock_guard lk(mu);
    answers[path] = std::move(answer);
  }
  std::string url(const std::string& path) { return server.URL() + path; }
};

// The source goes in as raw JSON, without quotes, so a case can pass an object, a list, a number
// or null. Doubled braces are literal ones to fmt: "null" gives
// {"icestats":{"admin":"x","source":null}}.
std::string doc(std::string_view source) {
  return fmt::format(R"({{"icestats":{{"admin":"x","source":{}}}}})", source);
}

class NowPlaying : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment belongs to the whole process. Clearing both spellings removes the machine's
    // own proxy settings, and also one left behind by a test that stopped at a failed assertion
    // before its own clean-up.
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(v);
    }
  }
  // The default stream has the path /live, which is what the listenurl values in the cases are
  // matched against.
  Result<std::string> fetch(const std::string& status, const std::string& stream = "http://radio.example/live") {
    return FetchNowPlaying(Context::Background(), local, status, stream);
  }
  // The argument true permits local addresses. The test server is on loopback, and a client made
  // with false refuses to connect to it.
  std::shared_ptr<const HTTPClient> local = NowPlayingClient(true);
  statusServer s;
};

// Three outcomes are kept apart: a title, an empty title without an error when no source fits or
// the source is null or absent, and an error when the document cannot be read or has the wrong
// shape.
TEST_F(NowPlaying, StatusDocuments) {
  // Host and port differ from the default stream's address on purpose: only the path has to agree.
  // The braces are left out so that a case can add further keys.
  const std::string live = R"("listenurl":"http://radio.example:8000/live")";
  struct tc {
    std::string name, body, want, wantErr;
  };
  for (const tc& c : std::vector<tc>{
           {"one source", doc("{" + live + R"(,"title":"Song A"})"), "Song A", ""},
           {"first match wins",
            doc(R"([{"listenurl":"http://x/other","title":"No"},{)" + live + R"(,"title":" First "},{)" + live +
                R"(,"title":"Second"}])"),
            "First", ""},
           {"query and fragment cut", doc(R"({"listenurl":"http://x/live?x=1#f","title":"Q"})"), "Q", ""},
           {"path must end the address", doc(R"({"listenurl":"http://x/live2","title":"No"})"), "", ""},
           {"blank title", doc("{" + live + R"(,"title":" \t","yp_currently_playing":"Yp"})"), "Yp", ""},
           {"neither stops the walk", doc("[{" + live + R"(,"title":5},{)" + live + R"(,"title":"Later"}])"), "", ""},
           {"listenurl not a string", doc(R"([{"listenurl":5,"title":"No"},null])"), "", ""},
           {"keys of the outer objects in any case", R"({"IceStats":{"SOURCE":{)" + live + R"(,"title":"Case"}}})",
            "Case", ""},
           {"keys of a source exactly", doc("{" + live + R"(,"Title":"No"})"), "", ""},
           {"source null", doc("null"), "", ""},
           {"source absent", R"({"icestats":{"admin":"x"}})", "", ""},
           {"icestats absent", R"({"other":1})", "", ""},
           {"source a number", doc("5"), "", "radio: status document has an unexpected shape"},
           {"source a list of numbers", doc("[1]"), "", "radio: status document has an unexpected shape"},
           {"not JSON", "<html>", "", "radio: status document is not JSON"},
           {"icestats not an object", R"({"icestats":[]})", "", "radio: status document is not JSON"},
           {"a list at the top", "[]", "", "radio: status document is not JSON"},
           {"trailing bytes", doc("null") + "x", "", "radio: status document is not JSON"},
           {"bytes that are not UTF-8", doc("{" + live + ",\"title\":\"Caf\xe9\"}"), "Caf\xef\xbf\xbd", ""},
           {"an unpaired surrogate", doc("{" + live + R"(,"title":"a\ud800b\ud83d\ude00"})"),
            "a\xef\xbf\xbd"
            "b\xf0\x9f\x98\x80",
            ""},
           {"title cleaned", doc("{" + live + R"(,"title":"A\u001b[31mB\tC\nD"})"), "AB C D", ""},
       }) {
    s.set("/status-json.xsl", Answer(200, c.body, "Content-Type: application/json\r\n"));
    auto got = fetch(s.url("/status-json.xsl"));
    // An empty wantErr means the fetch must succeed, so the rows with an empty title also prove
    // that no error was given.
    if (c.wantErr.empty()) {
      ASSERT_TRUE(got) << c.name << ": " << got.error().text();
      EXPECT_EQ(*got, c.want) << c.name;
    } else {
      ASSERT_FALSE(got) << c.name << ": " << *got;
      EXPECT_EQ(got.error().text(), c.wantErr) << c.name;
    }
  }
}

// A stream address with no path beyond "/" cannot pick out a source. The title is then empty, and
// the body is not even judged: text that is not JSON gives no error here.
TEST_F(NowPlaying, StreamPath) {
  s.set("/s", Answer(200, "not JSON at all"));
  for (const char* stream : {"http://radio.example", "http://radio.example/", "https://radio.example/?x=1"}) {
    auto got = fetch(s.url("/s"), stream);
    ASSERT_TRUE(got) << stream << ": " << got.error().text();
    EXPECT_EQ(*got, "") << stream;
  }
  EXPECT_EQ(s.heads.size(), 3u) << "the document is fetched all the same";

  // The path compared is the escaped one.
  s.set("/s", Answer(200, doc(R"({"listenurl":"http://x/a%7Cb","title":"Pipe"})")));
  // The bar is escaped to %7C before the comparison, so the raw address finds the source listed as
  // /a%7Cb.
  EXPECT_EQ(*fetch(s.url("/s"), "http://radio.example/a|b"), "Pipe");
  // Escapes already present must be left as they are. Escaping them a second time would turn %c3
  // into %25c3 and miss this source.
  s.set("/s", Answer(200, doc(R"({"listenurl":"http://x/caf%c3%a9","title":"Kept"})")));
  EXPECT_EQ(*fetch(s.url("/s"), "http://radio.example/caf%c3%a9"), "Kept");

  // Both addresses are checked, and either one gives the same error: first a status address with
  // another scheme, then a stream that starts with a hyphen, then one with a space.
  for (auto [status, stream] :
       std::vector<std::pair<std::string, std::string>>{{"ftp://radio.example/s", "http://radio.example/live"},
                                                        {s.url("/s"), "-http://radio.example/live"},
                                                        {s.url("/s"), "http://radio.example/a b"}}) {
    auto got = fetch(status, stream);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().text(), "radio: not an http(s) address") << status << " " << stream;
  }
}

TEST_F(NowPlaying, RequestAndAnswer) {
  // A listenurl that is only a path matches as well, since the test is whether the address ends
  // with the stream's path.
  s.set("/s", Answer(200, doc(R"({"listenurl":"/live","title":"T"})")));
  ASSERT_EQ(*fetch(s.url("/s")), "T");
  ASSERT_EQ(*fetch(s.url("/s")), "T");
  EXPECT_EQ(s.server.Connections(), 2) << "a fresh connection each time";
  std::vector<std::string> names;
  std::string head = s.heads[0];
  // Each header starts two bytes after a line end. The head closes with a blank line, so the last
  // header's line end sits four bytes before the end: in a head of 100 bytes it is at 96, and 96 +
  // 4 < 100 is false, which ends the walk.
  for (size_t at = head.find("\r\n"); at + 4 < head.size(); at = head.find("\r\n", at + 2)) {
    // The name runs from at + 2 up to the colon, hence the length colon - at - 2.
    names.push_back(head.substr(at + 2, head.find(':', at) - at - 2));
  }
  std::sort(names.begin(), names.end());
  // Comparing the full sorted list also proves that no further header is sent, whatever the order
  // on the wire.
  EXPECT_EQ(names, (std::vector<std::string>{"Accept", "Host", "User-Agent"})) << head;
  EXPECT_NE(head.find("\r\nAccept: application/json\r\n"), std::string::npos);
  EXPECT_NE(head.find("\r\nUser-Agent: nuvrel-radio\r\n"), std::string::npos);

  // Only 200 counts as an answer; 201 and 204 are errors although they report success in HTTP.
  for (int status : {204, 201, 304, 404, 500}) {
    // HTTP allows no body with 204 and 304. The others carry 100000 bytes, which must not change
    // the error.
    s.set("/s", Answer(status, status == 204 || status == 304 ? "" : std::string(100000, 'x')));
    auto got = fetch(s.url("/s"));
    ASSERT_FALSE(got) << status;
    EXPECT_EQ(got.error().text(), fmt::format("radio: status document answered {}", status));
  }
  s.set("/s", Answer(302, "moved"));
  EXPECT_EQ(fetch(s.url("/s")).error().text(), "radio: status document answered 302") << "a redirect with no target";
}

TEST_F(NowPlaying, SizeLimit) {
  const std::string small = doc(R"({"listenurl":"/live","title":"Fits"})");
  std::string exact = small;
  // Padding goes in after the opening brace and keeps the JSON valid: spaces, then an extra member
  // of 5 bytes. The small document has 72 bytes, so 262144 - 72 - 5 = 262067 spaces bring it
  // exactly to the limit.
  exact.insert(1, std::string(262144 - small.size() - 5, ' ') + R"("":1,)");
  ASSERT_EQ(exact.size(), 262144u);
  s.set("/s", Answer(200, exact));
  auto got = fetch(s.url("/s"));
  ASSERT_TRUE(got) << got.error().text();
  EXPECT_EQ(*got, "Fits");

  // A space at the end is harmless in JSON, so at 262145 bytes the size alone can be the cause of
  // the failure.
  s.set("/s", Answer(200, exact + " "));
  got = fetch(s.url("/s"));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "radio: status document is too large");
}

// Three redirects are followed and a fourth is an error. The hops use different status codes and
// the three forms of a target: an absolute path, a full address, and "r4", which is resolved
// against /r3.
TEST_F(NowPlaying, Redirects) {
  const std::string body = doc(R"({"listenurl":"/live","title":"Moved"})");
  s.set("/r1", Answer(301, "", "Location: /r2\r\n"));
  s.set("/r2", Answer(302, "a hop's own body", "Location: " + s.url("/r3") + "\r\n"));
  s.set("/r3", Answer(307, "", "Location: r4\r\n"));
  s.set("/r4", Answer(200, body));
  auto got = fetch(s.url("/r1"));
  ASSERT_TRUE(got) << got.error().text();
  EXPECT_EQ(*got, "Moved");
  // Four requests, /r1 to /r4, over four connections: a hop does not reuse the one before.
  EXPECT_EQ(s.server.Connections(), 4);
  for (const auto& head : s.heads) EXPECT_NE(head.find("User-Agent: nuvrel-radio"), std::string::npos) << head;

  // One more hop in front makes four redirects, so the fetch fails although /r4 still has a good
  // answer.
  s.set("/r0", Answer(308, "", "Location: /r1\r\n"));
  got = fetch(s.url("/r0"));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "radio: too many redirects");

  // The scheme is checked again for a redirect target, with an error text different from the one
  // for a bad first address.
  s.set("/ftp", Answer(302, "", "Location: ftp://127.0.0.1/x\r\n"));
  got = fetch(s.url("/ftp"));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "radio: redirect to a non-http(s) address");
}

TEST_F(NowPlaying, OnlyPublicAddressesUnlessLocal) {
  s.set("/s", Answer(200, doc(R"({"listenurl":"/live","title":"T"})")));
  auto resolver = std::make_shared<ScriptedResolver>(
      [](const Context&, netdial::Family f, const std::string& name) -> Result<std::vector<netdial::IPAddr>> {
        if (f != netdial::Family::V4) return std::vector<netdial::IPAddr>{};
        return std::vector<netdial::IPAddr>{ip(name == "private.test" ? "10.0.0.5" : "127.0.0.1")};
      });
  auto strict = NowPlayingClient(false, resolver);
  const std::string port = std::to_string(s.server.Port());
  // A proxy would hide the station's address from the check: there is none.
  for (bool proxied : {false, true}) {
    // The proxy is the test server itself, so a client that obeyed the variable would show up in
    // the connection count.
    if (proxied) ::setenv("http_proxy", ("http://127.0.0.1:" + port).c_str(), 1);
    // Three ways to reach a non-public address: directly, through a name that resolves to one, and
    // as an IPv4 address written inside an IPv6 one.
    for (const std::string& status :
         {s.url("/s"), "http://private.test:" + port + "/s", "http://[::ffff:127.0.0.1]:" + port + "/s"}) {
      auto got = FetchNowPlaying(Context::Background(), strict, status, "http://radio.example/live");
      ASSERT_FALSE(got) << status;
      // The refusal may be wrapped in another error, so the chain of causes is searched instead of
      // the outer text.
      EXPECT_TRUE(says(got.error(), "radio: refusing to connect to a non-public address"))
          << status << ": " << got.error().text();
    }
  }
  // The check comes before connecting: none of the six refused fetches reached the server.
  EXPECT_EQ(s.server.Connections(), 0);
  ::unsetenv("http_proxy");
  // With the same resolver and local addresses permitted the fetch succeeds, so the refusals above
  // came from the address rule and not from the name lookup.
  auto allowed = FetchNowPlaying(Context::Background(), NowPlayingClient(true, resolver),
                                 "http://loopback.test:" + port + "/s", "http://radio.example/live");
  ASSERT_TRUE(allowed) << allowed.error().text();
  EXPECT_EQ(*allowed, "T");
}

TEST_F(NowPlaying, WholeRequestWithinFiveSeconds) {
  // Takes the connection but sends no answer, so only the client's own time limit can end the
  // fetch.
  LoopbackServer silent([](ServerConn& c) { c.WaitClosed(); });
  auto before = std::chrono::steady_clock::now();
  auto got = fetch(silent.URL() + "/s");
  ASSERT_FALSE(got);
  const auto* net = errors::as<netdial::Error>(got.error());
  ASSERT_NE(net, nullptr) << got.error().text();
  EXPECT_TRUE(net->Timeout()) << got.error().text();
  // The lower bound is 100 ms under five seconds to leave room for timer tolerance.
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(4900));
}

TEST(PublicIP, OnlyGloballyReachableAddresses) {
  for (const char* a : {"::1",
                        "::ffff:10.0.0.1",
                        "fe80::1",
                        "ff02::1",
                        "224.0.0.1",
                        "0.0.0.0",
                        "172.31.255.255",
                        "100.64.0.1",
                        "198.19.0.1",
                        "255.255.255.255",
                        "fec0::1",
                        "64:ff9b::a00:1",
                        "2002::1",
                        "::",
                        "127.0.0.1",
                        "10.1.2.3",
                        "192.168.1.1",
                        "169.254.169.254",
                        "fd00::1",
                        "192.0.0.8",
                        "192.0.2.1",
                        "2001:db8::1",
                        "ff0e::1",
                        "::ffff:127.0.0.1",
                        "240.0.0.1"}) {
    EXPECT_FALSE(publicIP(ip(a))) << a;
  }
  for (const char* a : {"8.8.8.8", "172.32.0.1", "100.128.0.1", "2001:4860:4860::8888", "172.15.255.255",
                        "::ffff:8.8.8.8", "1.1.1.1", "223.255.255.255"}) {
    EXPECT_TRUE(publicIP(ip(a))) << a;
  }
}

TEST(CleanTitle, FitsTheHeader) {
  // The limit is 100 code points, not bytes: these 200 bytes pass unchanged.
  std::string e100;
  for (int i = 0; i < 100; ++i) e100 += "\xc3\xa9";  // 100 code points, 200 bytes
  EXPECT_EQ(CleanTitle(e100), e100);
  // At 101 characters the text is cut to 99 and the ellipsis takes the last place, which makes 100
  // again.
  EXPECT_EQ(CleanTitle(std::string(101, 'x')), std::string(99, 'x') + "…");
  EXPECT_EQ(CleanTitle(std::string(100, 'x')), std::string(100, 'x'));
  EXPECT_EQ(CleanTitle("  Artist\t-\r\n  Song  "), "Artist - Song");
  // The literal is split because a B right after \x80 would be read as one more hex digit.
  EXPECT_EQ(CleanTitle("A\xc2\xa0\xe3\x80\x80"
                       "B"),
            "A B")
      << "Unicode white space";
  // Whole terminal sequences are dropped, the link target included, while the visible words stay.
  EXPECT_EQ(CleanTitle("\x1b]8;;http://x\x07Link\x1b]8;;\x07 \x1b[1mBold"), "Link Bold");
  EXPECT_EQ(CleanTitle(std::string(300, 'a')), std::string(99, 'a') + "…") << "cut to the title cap first";
  EXPECT_EQ(CleanTitle(" \t "), "");
}

}  // namespace
}  // namespace nuvrel::radio
