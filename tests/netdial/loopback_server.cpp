#include "loopback_server.hpp"

#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>

namespace nuvrel::netdial::testing {

namespace {

// The bytes belong to the BIO, so they are copied into the string before it is freed.
std::string pem(int (*write)(BIO*, void*), void* obj) {
  BIO* bio = BIO_new(BIO_s_mem());
  write(bio, obj);
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<size_t>(n));
  BIO_free(bio);
  return out;
}

}  // namespace

SelfSigned SelfSigned::Make() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* x = X509_new();
  // The field counts from zero, so 2 means X.509 version 3, which extensions require.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  // Valid from an hour ago until a day from now, so a certificate must be made afresh for the run.
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 86400);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("board.test"), -1, -1, 0);
  X509_set_issuer_name(x, name);
  X509V3_CTX v3;
  X509V3_set_ctx_nodb(&v3);
  // The certificate is both issuer and subject here, as it signs itself.
  X509V3_set_ctx(&v3, x, x, nullptr, nullptr, 0);
  // Clients match the host against the alternative names, so each name or address a test connects
  // to must be listed. CA:TRUE lets the certificate act as its own trust root.
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, "DNS:board.test,DNS:localhost,IP:127.0.0.1"},
                            std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
    // X509_add_ext stores a copy, so the extension is still ours to free.
    X509_add_ext(x, ext, -1);
    X509_EXTENSION_free(ext);
  }
  // Signing comes last because the signature covers all the fields set above.
  X509_sign(x, key, EVP_sha256());
  SelfSigned out{pem([](BIO* b, void* o) { return PEM_write_bio_X509(b, static_cast<X509*>(o)); }, x),
                 pem(
                     [](BIO* b, void* o) {
                       return PEM_write_bio_PrivateKey(b, static_cast<EVP_PKEY*>(o), nullptr, nullptr, 0, nullptr,
                                                       nullptr);
                     },
                     key)};
  X509_free(x);
  EVP_PKEY_free(key);
  return out;
}

// Both branches return 0 or less on end of stream or failure, which is all the callers test for.
int ServerConn::read(char* buf, int n) {
  if (ssl) return SSL_read(ssl, buf, n);
  return static_cast<int>(::recv(fd, buf, static_cast<size_t>(n), 0));
}

// A write may take only part of the data, so the rest is sent in further rounds. A failure ends it
// silently, as a peer may hang up on purpose in a test.
void ServerConn::Send(std::string_view data) {
  while (!data.empty()) {
    int n = ssl ? SSL_write(ssl, data.data(), static_cast<int>(data.size()))
                : static_cast<int>(::send(fd, data.data(), data.size(), MSG_NOSIGNAL));
    if (n <= 0) return;
    data.remove_prefix(static_cast<size_t>(n));
  }
}

// Returns one whole request, headers and body, or an empty string if the peer goes away first.
// Bytes read beyond it stay in pending_ for the next call, so several requests can share a
// connection.
std::string ServerConn::ReadRequest() {
  char buf[4096];
  size_t end;
  while ((end = pending_.find("\r\n\r\n")) == std::string::npos) {
    int n = read(buf, sizeof buf);
    if (n <= 0) return {};
    pending_.append(buf, static_cast<size_t>(n));
  }
  std::string head = pending_.substr(0, end + 4);
  size_t bodyLen = 0;
  for (const char* key : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
    // 18 is the length of the key: two for the line break, 14 for the name, two for the colon and
    // space. Without the header the body length stays 0.
    if (auto p = head.find(key); p != std::string::npos) bodyLen = std::strtoul(head.c_str() + p + 18, nullptr, 10);
  }
  while (pending_.size() < end + 4 + bodyLen) {
    int n = read(buf, sizeof buf);
    if (n <= 0) return {};
    pending_.append(buf, static_cast<size_t>(n));
  }
  std::string req = pending_.substr(0, end + 4 + bodyLen);
  pending_.erase(0, req.size());
  return req;
}

void ServerConn::WaitClosed() {
  char buf[4096];
  while (read(buf, sizeof buf) > 0) {
  }
}

LoopbackServer::LoopbackServer(Handler h, const SelfSigned* tls) : handler_(std::move(h)) {
  ::signal(SIGPIPE, SIG_IGN);  // OpenSSL writes to peers that may have gone
  if (tls) {
    tls_ = SSL_CTX_new(TLS_server_method());
    // The memory BIOs read straight from the caller's strings, which therefore have to live until
    // the BIOs are freed.
    BIO* cb = BIO_new_mem_buf(tls->certPem.data(), static_cast<int>(tls->certPem.size()));
    BIO* kb = BIO_new_mem_buf(tls->keyPem.data(), static_cast<int>(tls->keyPem.size()));
    X509* cert = PEM_read_bio_X509(cb, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(kb, nullptr, nullptr, nullptr);
    // The context takes its own references to certificate and key, so the local ones can be
    // released below.
    SSL_CTX_use_certificate(tls_, cert);
    SSL_CTX_use_PrivateKey(tls_, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(cb);
    BIO_free(kb);
  }
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  // The port stays 0, so the system picks a free one; getsockname reads it back for URL().
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(listenFd_, 64) != 0) {
    throw std::runtime_error("cannot listen on loopback");
  }
  socklen_t len = sizeof sa;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&sa), &len);
  port_ = ntohs(sa.sin_port);
  // Started last, because the thread uses the listening socket and the TLS context at once.
  acceptor_ = std::jthread([this] { acceptLoop(); });
}

void LoopbackServer::acceptLoop() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // Waits at most 20 ms at a time, so the loop notices stop_ soon even when nobody connects.
    if (::poll(&p, 1, 20) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    std::lock_guard lock(mu_);
    open_.push_back(fd);
    threads_.emplace_back([this, fd] {
      ServerConn c;
      c.fd = fd;
      if (tls_) {
        c.ssl = SSL_new(tls_);
        SSL_set_fd(c.ssl, fd);
        // The handler runs only after a completed handshake. Either way the thread just shuts the
        // socket down; the descriptor stays open until the destructor, so its number cannot be
        // reused while it is still listed in open_.
        if (SSL_accept(c.ssl) == 1) handler_(c);
        SSL_free(c.ssl);
      } else {
        handler_(c);
      }
      ::shutdown(fd, SHUT_RDWR);
    });
  }
}

LoopbackServer::~LoopbackServer() {
  stop_ = true;
  // Assigning an empty jthread joins the old one. After that no connection can be added to open_
  // or threads_.
  acceptor_ = {};
  {
    std::lock_guard lock(mu_);
    for (int fd : open_) ::shutdown(fd, SHUT_RDWR);  // handlers blocked in reads return
  }
  // Waits for the handlers, so it has to follow the shutdown that wakes them and precede the close
  // of their sockets.
  threads_.clear();
  for (int fd : open_) ::close(fd);
  ::close(listenFd_);
  if (tls_) SSL_CTX_free(tls_);
  ERR_clear_error();
}

std::string LoopbackServer::URL(std::string_view host) const {
  return fmt::format("{}://{}:{}", tls_ ? "https" : "http", host, port_);
}

// extraHeaders must be empty or end each header with a line break, as in "A: 1\r\n"; the format
// adds just the blank line before the body.
std::string Answer(int status, std::string_view body, std::string_view extraHeaders) {
  return fmt::format("HTTP/1.1 {} X\r\nContent-Length: {}\r\n{}\r\n{}", status, body.size(), extraHeaders, body);
}

}  // namespace nuvrel::netdial::testing
