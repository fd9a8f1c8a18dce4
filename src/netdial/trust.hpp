// The system's trusted certificate authorities, shared by every TLS connection of the process.
#pragma once

typedef struct ssl_ctx_st SSL_CTX;

namespace nuvrel::netdial {

// Makes `ctx` trust the system's store: SSL_CERT_FILE and SSL_CERT_DIR when set, else OpenSSL's
// default paths. The store is read once and shared, since reading a distribution's whole bundle
// costs more processor time than the rest of a TLS handshake; it is read again only when one of
// those two variables has changed.
void TrustSystemStore(SSL_CTX* ctx);

}  // namespace nuvrel::netdial
