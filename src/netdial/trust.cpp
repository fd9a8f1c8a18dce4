/*
 * Builds one X509_STORE from the default certificate paths and attaches it to each SSL_CTX passed
 * in. A process-wide cache keeps the store beside the two environment values it was built under,
 * and its mutex covers comparing, rebuilding and attaching.
 */
#include "netdial/trust.hpp"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

namespace nuvrel::netdial {
namespace {

std::optional<std::string> env(const char* name) {
  if (const char* v = std::getenv(name)) return v;
  return std::nullopt;
}

struct storeCache {
  std::mutex mu;
  X509_STORE* store = nullptr;  // one reference held here; each SSL_CTX holds its own
  std::optional<std::string> file, dir;
};

storeCache& cache() {
  static storeCache* c = new storeCache;  // never freed: contexts may outlive static destruction
  return *c;
}

}  // namespace

void TrustSystemStore(SSL_CTX* ctx) {
  storeCache& c = cache();
  auto file = env(X509_get_default_cert_file_env());
  auto dir = env(X509_get_default_cert_dir_env());
  std::lock_guard lock(c.mu);
  // Unset (nullopt) and set-but-empty compare as different, so a change between them also
  // rebuilds.
  if (c.store == nullptr || c.file != file || c.dir != dir) {
    X509_STORE* fresh = X509_STORE_new();
    if (fresh == nullptr) return;
    X509_STORE_set_default_paths(fresh);
    // Drops only the cache's reference; contexts using the old store keep it alive.
    X509_STORE_free(c.store);
    c.store = fresh;
    c.file = std::move(file);
    c.dir = std::move(dir);
  }
  SSL_CTX_set1_cert_store(ctx, c.store);
}

}  // namespace nuvrel::netdial
