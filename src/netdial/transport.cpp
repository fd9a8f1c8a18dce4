// The shared transport on libcurl. Our dialer makes every connection: each host name is pinned with
// CURLOPT_RESOLVE to a placeholder address so curl never resolves a name itself, and the open-socket
// callback maps the placeholder back to the name and hands curl a socket the dialer has connected
// (see eisconn.cpp for the connect() work-around this needs on curl 7.88). Each exchange runs on the
// caller's thread in a multi handle of its own, so a cancellation wakes curl_multi_poll at once;
// connections and TLS sessions are pooled across exchanges through one share handle.
#include "netdial/transport.hpp"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "base/strutil.hpp"
#include "netdial/dialer.hpp"
#include "netdial/eisconn.hpp"
#include "netdial/error.hpp"
#include "netdial/proxy.hpp"
#include "netdial/trust.hpp"

namespace nuvrel::netdial {

const errors::Error ErrResponseTooLarge = errors::New("server response too large");

namespace {

using namespace std::chrono;
using Clock = steady_clock;

constexpr Duration defaultTLSHandshakeLimit = seconds(10);
constexpr long idleConnectionSeconds = 90;
constexpr long maxIdleConnections = 100;
// Never connected to: curl is told a pinned name lives here, and our open-socket callback dials the
// real name instead. From TEST-NET-1, so it can never be a real peer.
constexpr std::string_view targetPlaceholder = "192.0.2.1";
constexpr std::string_view proxyPlaceholder = "192.0.2.2";

// ---- URL parts

struct URLParts {
  std::string scheme, host;  // host without brackets
  std::string port;          // explicit or the scheme's default
  bool literal = false;
};

std::optional<URLParts> parseURL(const std::string& url, unsigned flags, std::string_view defaultPort = {}) {
  CURLU* u = curl_url();
  struct guard {
    CURLU* u;
    ~guard() { curl_url_cleanup(u); }
  } g{u};
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), flags) != CURLUE_OK) return std::nullopt;
  auto get = [&](CURLUPart part, unsigned f = 0) -> std::string {
    char* out = nullptr;
    if (curl_url_get(u, part, &out, f) != CURLUE_OK || out == nullptr) return {};
    std::string s = out;
    curl_free(out);
    return s;
  };
  URLParts p{get(CURLUPART_SCHEME), get(CURLUPART_HOST), get(CURLUPART_PORT), false};
  if (p.port.empty()) p.port = defaultPort.empty() ? get(CURLUPART_PORT, CURLU_DEFAULT_PORT) : std::string(defaultPort);
  if (p.host.size() >= 2 && p.host.front() == '[') p.host = p.host.substr(1, p.host.size() - 2);
  p.literal = ParseIP(p.host).has_value();
  if (p.host.empty() || p.port.empty()) return std::nullopt;
  return p;
}

// The proxy the environment names for a scheme, as curl would read it, made to resolve names at the
// proxy (socks5h, socks4a) since our placeholders must never leave the machine.
struct Proxy {
  std::string url;
  URLParts parts;
};
std::optional<Proxy> proxyFromEnv(const std::string& scheme) {
  std::string url = ProxyURLFromEnv(scheme);
  if (url.empty()) return std::nullopt;
  // curl's default proxy ports: 443 for an https proxy, 1080 for the others.
  auto parts = parseURL(url, CURLU_NON_SUPPORT_SCHEME, url.starts_with("https://") ? "443" : "1080");
  if (!parts) return std::nullopt;
  return Proxy{url, *parts};
}

// ---- the share handle: one connection pool and TLS session cache per transport

class sharedPool {
 public:
  sharedPool() : sh_(curl_share_init()) {
    curl_share_setopt(sh_, CURLSHOPT_LOCKFUNC, &sharedPool::lock);
    curl_share_setopt(sh_, CURLSHOPT_UNLOCKFUNC, &sharedPool::unlock);
    curl_share_setopt(sh_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(sh_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(sh_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  ~sharedPool() { curl_share_cleanup(sh_); }
  CURLSH* handle() const { return sh_; }

 private:
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* p) {
    static_cast<sharedPool*>(p)->mu_[static_cast<size_t>(data) % lockCount].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* p) {
    static_cast<sharedPool*>(p)->mu_[static_cast<size_t>(data) % lockCount].unlock();
  }
  static constexpr size_t lockCount = CURL_LOCK_DATA_LAST;
  CURLSH* sh_;
  std::array<std::mutex, lockCount> mu_;
};

// ---- one exchange

struct exchange {
  Context ctx;  // carries the progress tracker
  Progress* progress = nullptr;
  const Dialer* dialer = nullptr;
  URLParts target;
  std::optional<Proxy> proxy;
  size_t maxBody = 0;
  const BodySink* sink = nullptr;

  HTTPResponse resp;
  bool tooLarge = false;
  errors::Error sinkFailed;
  errors::Error dialFailed;
  std::optional<Clock::time_point> tlsStartedAt;
  bool connected = false;
  // A write (any method but GET and HEAD) goes out once: the board may have acted on it even when
  // the connection died before an answer.
  bool write = false;
  int sends = 0;
  bool resendRefused = false;
};

// The exchange whose transfer this thread is driving; the TLS info callback has no other way back.
thread_local exchange* driving = nullptr;

void tlsInfo(const SSL*, int where, int) {
  exchange* x = driving;
  if (x == nullptr || x->connected) return;
  if (where & SSL_CB_HANDSHAKE_START) {
    x->progress->TLSStart();
    if (!x->tlsStartedAt) x->tlsStartedAt = Clock::now();
  }
  if (where & SSL_CB_HANDSHAKE_DONE) x->progress->TLSDone(true);
}

CURLcode onSSLContext(CURL*, void* sslctx, void*) {
  auto* ctx = static_cast<SSL_CTX*>(sslctx);
  // curl would read only its compiled-in bundle, and again for each connection: the shared store
  // honours SSL_CERT_FILE / SSL_CERT_DIR and is read once.
  TrustSystemStore(ctx);
  SSL_CTX_set_info_callback(ctx, tlsInfo);
  return CURLE_OK;
}

curl_socket_t onOpenSocket(void* p, curlsocktype purpose, curl_sockaddr* addr) {
  auto* x = static_cast<exchange*>(p);
  if (purpose != CURLSOCKTYPE_IPCXN) return CURL_SOCKET_BAD;
  uint16_t port = 0;
  auto ip = IPAddr::FromSockaddr(&addr->addr, &port);
  if (!ip) return CURL_SOCKET_BAD;
  std::string host = ip->String();
  if (!x->target.literal && host == targetPlaceholder) host = x->target.host;
  if (x->proxy && !x->proxy->parts.literal && host == proxyPlaceholder) host = x->proxy->parts.host;
  auto conn = x->dialer->DialContext(x->ctx, "tcp", JoinHostPort(host, std::to_string(port)));
  if (!conn) {
    x->dialFailed = conn.error();
    return CURL_SOCKET_BAD;
  }
  int fd = conn->Release();
  eisconn::HandOver(fd);
  return fd;
}

int onSockopt(void*, curl_socket_t, curlsocktype) { return CURL_SOCKOPT_ALREADY_CONNECTED; }

// Runs before each sending of the request. curl sends a request again by itself when a reused
// connection dies before any answer byte: harmless for a read, a duplicate for a write.
int onPrereq(void* p, char*, char*, int, int) {
  auto* x = static_cast<exchange*>(p);
  if (x->sends++ > 0 && x->write) {
    x->resendRefused = true;
    return CURL_PREREQFUNC_ABORT;
  }
  x->connected = true;
  x->progress->GotConn();
  return CURL_PREREQFUNC_OK;
}

size_t onBody(char* data, size_t, size_t n, void* p) {
  auto* x = static_cast<exchange*>(p);
  if (x->sink != nullptr) {
    if (Status st = (*x->sink)(x->resp, std::string_view(data, n)); !st) {
      x->sinkFailed = st.error();
      return 0;
    }
    return n;
  }
  if (x->resp.body.size() + n > x->maxBody) {
    x->tooLarge = true;
    return 0;  // aborts the transfer (CURLE_WRITE_ERROR)
  }
  x->resp.body.reserve(x->resp.body.size() + n + kBodyRoom);  // grows by doubling, as append does
  x->resp.body.append(data, n);
  return n;
}

// "HTTP/1.1 404 Not Found" into status and reason.
void parseStatusLine(std::string_view line, HTTPResponse& resp) {
  auto sp = line.find(' ');
  if (sp == std::string_view::npos) return;
  std::string_view rest = line.substr(sp + 1);
  int status = 0;
  size_t i = 0;
  for (; i < rest.size() && i < 3 && rest[i] >= '0' && rest[i] <= '9'; ++i) status = status * 10 + (rest[i] - '0');
  if (i != 3) return;
  resp.status = status;
  rest.remove_prefix(i);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  resp.reason = std::string(rest);
}

size_t onHeader(char* data, size_t, size_t n, void* p) {
  ReadHeaderLine(std::string_view(data, n), static_cast<exchange*>(p)->resp);
  return n;
}

// What a curl failure was, for the classifiers of error.hpp.
errors::Error curlFailure(CURLcode code, const char* errbuf) {
  std::string text = errbuf && *errbuf ? errbuf : curl_easy_strerror(code);
  errors::Error kind;
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      kind = errors::Make<OpError>("read", "", text, true);
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      kind = errors::Make<CertError>(text);
      break;
    case CURLE_GOT_NOTHING:
      kind = ErrEOF;
      break;
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2_STREAM:
      kind = ErrUnexpectedEOF;
      break;
    case CURLE_SEND_ERROR:
      kind = errors::Make<OpError>("write", "", text, false);
      break;
    case CURLE_RECV_ERROR:
      kind = errors::Make<OpError>("read", "", text, false);
      break;
    default:
      break;
  }
  return errors::Make<HTTPLibError>(static_cast<int>(code), std::move(text), kind);
}

struct curlList {
  curl_slist* list = nullptr;
  ~curlList() { curl_slist_free_all(list); }
  void add(const std::string& s) { list = curl_slist_append(list, s.c_str()); }
};

// Wakes a multi handle from another thread, safely against the handle going away.
struct waker {
  std::mutex mu;
  CURLM* multi = nullptr;
  void wake() {
    std::lock_guard lock(mu);
    if (multi) curl_multi_wakeup(multi);
  }
  void detach() {
    std::lock_guard lock(mu);
    multi = nullptr;
  }
};

class curlTransport final : public Transport {
 public:
  curlTransport(std::shared_ptr<const Dialer> dialer, TransportOptions opts)
      : dialer_(std::move(dialer)),
        opts_(opts),
        tlsLimit_(opts.TLSHandshakeTimeout > Duration::zero() ? opts.TLSHandshakeTimeout : defaultTLSHandshakeLimit) {}

  Result<HTTPResponse> Do(const Context& ctx, const HTTPRequest& req) override {
    HTTPRequest hop = req;
    for (int redirects = 0;; ++redirects) {
      auto got = once(ctx, hop);
      if (!got || req.maxRedirects <= 0 || got->RedirectURL.empty()) return got;
      const std::string location = got->RedirectURL;
      if (redirects >= req.maxRedirects) return errors::Fail(fmt::format("stopped after {} redirects", redirects));
      if (!location.starts_with("https://")) return errors::Fail("redirect to a non-https address refused");
      if (got->status != 307 && got->status != 308) {
        hop.method = "GET";
        hop.body.clear();
      }
      hop.url = location;
    }
  }

 private:
  Result<HTTPResponse> once(const Context& parent, const HTTPRequest& req) {
    auto target = parseURL(req.url, 0);
    if (!target || (target->scheme != "http" && target->scheme != "https")) {
      return errors::Fail(fmt::format("unsupported or malformed URL {:?}", req.url));
    }
    std::shared_ptr<Progress> tracked = ProgressFrom(parent);
    Context ctx = parent;
    if (!tracked) std::tie(ctx, tracked) = Track(parent);

    exchange x;
    x.ctx = ctx;
    x.progress = tracked.get();
    x.dialer = dialer_.get();
    x.target = *target;
    if (opts_.EnvProxy) x.proxy = proxyFromEnv(target->scheme);
    x.maxBody = req.maxBodyBytes;
    if (req.sink) x.sink = &req.sink;
    x.write = req.method != "GET" && req.method != "HEAD";

    CURL* easy = curl_easy_init();
    struct easyGuard {
      CURL* e;
      ~easyGuard() { curl_easy_cleanup(e); }
    } eg{easy};
    char errbuf[CURL_ERROR_SIZE] = {};
    curlList headers, pins;
    configure(easy, req, x, errbuf, headers, pins);

    auto result = drive(ctx, easy, x);
    // A cancelled exchange is no network failure, whatever stage it stopped in.
    if (auto e = parent.Err(); e && errors::is(e, Canceled) && !(result && *result == CURLE_OK)) {
      return errors::Fail(e);
    }
    if (x.tooLarge) return errors::Fail(ErrResponseTooLarge);
    if (x.sinkFailed) return errors::Fail(x.sinkFailed);
    if (!result) return errors::Fail(result.error());
    if (*result != CURLE_OK) {
      errors::Error cause = x.dialFailed      ? x.dialFailed
                            : x.resendRefused ? errors::Make<HTTPLibError>(static_cast<int>(*result),
                                                                           "connection closed before an answer", ErrEOF)
                                              : curlFailure(*result, errbuf);
      return errors::Fail(Explain(tracked.get(), target->host, cause));
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    x.resp.status = static_cast<int>(status);
    if (char* loc = nullptr; x.resp.status >= 300 && x.resp.status <= 399 &&
                             curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &loc) == CURLE_OK && loc) {
      x.resp.RedirectURL = loc;
    }
    return std::move(x.resp);
  }

  void configure(CURL* easy, const HTTPRequest& req, exchange& x, char* errbuf, curlList& headers, curlList& pins) {
    curl_easy_setopt(easy, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(easy, CURLOPT_SHARE, pool_.handle());
    curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, idleConnectionSeconds);
    if (!opts_.KeepAlive) {
      curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
      curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    }
    // No CURLOPT_PIPEWAIT: the exchange would wait for a connection another exchange's multi handle is
    // still setting up, and nothing in its own multi handle would wake it.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    if (opts_.Compression) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // TLS: 1.2 at least, peer and host verified.
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CAINFO, static_cast<char*>(nullptr));
    curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<char*>(nullptr));
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, onSSLContext);
    // Connections come from our dialer.
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &x);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, onSockopt);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, onPrereq);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &x);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &x);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &x);
    if (!x.target.literal) {
      pins.add(fmt::format("{}:{}:{}", x.target.host, x.target.port, targetPlaceholder));
      // curl may look a name up with or without its trailing dot: pin both.
      if (x.target.host.ends_with('.')) {
        pins.add(fmt::format("{}:{}:{}", std::string_view(x.target.host).substr(0, x.target.host.size() - 1),
                             x.target.port, targetPlaceholder));
      }
    }
    if (x.proxy) {
      curl_easy_setopt(easy, CURLOPT_PROXY, x.proxy->url.c_str());
      if (auto no = NoProxyFromEnv(); !no.empty())
        curl_easy_setopt(easy, CURLOPT_NOPROXY, no.c_str());
      if (!x.proxy->parts.literal) {
        pins.add(fmt::format("{}:{}:{}", x.proxy->parts.host, x.proxy->parts.port, proxyPlaceholder));
      }
    } else {
      curl_easy_setopt(easy, CURLOPT_PROXY, "");  // curl would read the environment itself
    }
    curl_easy_setopt(easy, CURLOPT_RESOLVE, pins.list);

    bool hasBody = !req.body.empty() || req.method == "POST" || req.method == "PUT" || req.method == "PATCH";
    if (req.method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (req.method != "GET" || hasBody) {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, req.method.c_str());
    }
    bool hasContentType = false;
    for (const auto& h : req.headers) {
      hasContentType |= strutil::EqualFold(h.name, "Content-Type");
      headers.add(h.value.empty() ? h.name + ";" : h.name + ": " + h.value);
    }
    if (hasBody) {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req.body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
      if (!hasContentType) headers.add("Content-Type:");
    }
    headers.add("Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list);
  }

  // Runs the transfer on this thread until it ends, the context ends, or the TLS handshake overruns.
  Result<CURLcode> drive(const Context& ctx, CURL* easy, exchange& x) {
    CURLM* multi = curl_multi_init();
    // The pool's size is the multi handle's setting (by default four per transfer in it, so one).
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, maxIdleConnections);
    auto w = std::make_shared<waker>();
    w->multi = multi;
    Registration reg = ctx.OnCancel([w] { w->wake(); });
    curl_multi_add_handle(multi, easy);
    std::optional<CURLcode> done;
    errors::Error stopped;
    while (!done) {
      int running = 0;
      driving = &x;
      curl_multi_perform(multi, &running);
      driving = nullptr;
      eisconn::Done();
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg == CURLMSG_DONE && m->easy_handle == easy) done = m->data.result;
      }
      if (done) break;
      if (auto e = ctx.Err()) {
        stopped = e;
        break;
      }
      Duration wait = ctx.Remaining(seconds(1));
      if (x.tlsStartedAt && !x.connected) {
        Duration tlsLeft = *x.tlsStartedAt + tlsLimit_ - Clock::now();
        if (tlsLeft <= Duration::zero()) {
          stopped = errors::Make<OpError>("tls", "", "TLS handshake timeout", true);
          break;
        }
        wait = std::min(wait, tlsLeft);
      }
      int ms = static_cast<int>(std::clamp<int64_t>(duration_cast<milliseconds>(wait).count() + 1, 0, 1000));
      curl_multi_poll(multi, nullptr, 0, ms, nullptr);
    }
    reg.reset();
    w->detach();
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    if (stopped) {
      if (errors::is(stopped, Canceled)) return errors::Fail(stopped);
      return errors::Fail(Explain(x.progress, x.target.host, stopped));
    }
    return *done;
  }

  std::shared_ptr<const Dialer> dialer_;
  TransportOptions opts_;
  Duration tlsLimit_;
  sharedPool pool_;
};

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

void ReadHeaderLine(std::string_view line, HTTPResponse& resp) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    resp.headers.clear();  // an interim or redirect answer's headers do not count
    parseStatusLine(line, resp);
    return;
  }
  auto colon = line.find(':');
  if (colon == std::string_view::npos) return;
  // A CR, LF or NUL inside a value is read as a blank, as HTTP asks of a recipient: curl hands such
  // a line over as it came.
  std::string value(line.substr(colon + 1));
  std::replace_if(
      value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
  const size_t first = value.find_first_not_of(" \t");
  value = first == std::string::npos ? std::string() : value.substr(first, value.find_last_not_of(" \t") - first + 1);
  resp.headers.push_back({std::string(line.substr(0, colon)), std::move(value)});
}

std::string HTTPResponse::Header(std::string_view name) const { return strutil::HeaderValue(headers, name); }

std::shared_ptr<Transport> NewTransport(std::shared_ptr<const Dialer> dialer, TransportOptions opts) {
  globalInit();
  return std::make_shared<curlTransport>(std::move(dialer), opts);
}

std::shared_ptr<Transport> SharedTransport() {
  static const std::shared_ptr<Transport> t = NewTransport(DefaultDialer(), {});
  return t;
}

}  // namespace nuvrel::netdial
