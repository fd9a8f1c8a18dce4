/*
 * Makes a P-256 certificate authority and a server certificate signed by it, all in memory, and
 * returns them with the server's key as PEM text. Each certificate is filled in first, then given
 * its issuer and extensions, and signed last, because the signature covers everything set before
 * it. OpenSSL failures caught by the checks travel as an exception, so the owning pointers free
 * what was built, and become an error result at the public function. The authority's private key
 * is not part of the result.
 */
#include "board/certs.hpp"

#include <memory>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fmt/format.h>

namespace nuvrel::testboard {

namespace {

// Free must return void to fit this template, which is why BIO uses BIO_free_all: BIO_free returns
// an int.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

struct SslError : std::runtime_error {
  explicit SslError(const std::string& what) : std::runtime_error(what) {}
};

// Takes the oldest entry off OpenSSL's error queue for the message, so call it straight after the
// step it judges.
void check(bool ok, const char* what) {
  if (ok) return;
  char buf[256] = {0};
  ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
  throw SslError(fmt::format("{}: {}", what, buf));
}

KeyPtr newKey() {
  KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  check(key != nullptr, "key generation");
  return key;
}

void addExt(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Values such as "hash" and "keyid:always" are worked out from these two certificates. The
  // subject's public key must be set already, and the authority needs its key identifier before
  // the server certificate can refer to it.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  check(ext != nullptr, "certificate extension");
  X509_add_ext(cert, ext, -1);
  // X509_add_ext stores a copy, so this one is still ours to free.
  X509_EXTENSION_free(ext);
}

CertPtr newCert(EVP_PKEY* key, const char* commonName, long fromSeconds, long toSeconds) {
  CertPtr cert(X509_new());
  check(cert != nullptr, "certificate");
  // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  check(RAND_bytes(serial, sizeof serial) == 1, "serial");
  // With the top bit clear (0xff becomes 0x7f) the serial encodes without an extra leading zero
  // byte.
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), fromSeconds);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), toSeconds);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("nuvrel test board"), -1,
                             -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  return cert;
}

std::string pemOf(X509* cert) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  check(PEM_write_bio_X509(bio.get(), cert) == 1, "certificate PEM");
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  // data points into the BIO's own buffer, so the text is copied out before bio is freed.
  return std::string(data, static_cast<std::size_t>(n));
}

std::string pemOf(EVP_PKEY* key) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(n));
}

std::string altNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ",";
    const bool ip = n.find(':') != std::string::npos || n.find_first_not_of("0123456789.") == std::string::npos;
    out += (ip ? "IP:" : "DNS:") + n;
  }
  return out;
}

}  // namespace

Result<Certificates> MakeCertificates(const CertOptions& opts) {
  constexpr long day = 24 * 3600;
  try {
    KeyPtr caKey = newKey();
    CertPtr ca = newCert(caKey.get(), "nuvrel test board authority", -day, 30 * day);
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    addExt(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExt(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExt(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "signing the authority");

    KeyPtr key = newKey();
    // The expired window runs from two days ago to one day ago. The authority stays valid, so the
    // server certificate's dates are the only thing wrong.
    CertPtr leaf = opts.expired ? newCert(key.get(), "nuvrel test board", -2 * day, -day)
                                : newCert(key.get(), "nuvrel test board", -day, 30 * day);
    X509_set_issuer_name(leaf.get(), X509_get_subject_name(ca.get()));
    addExt(leaf.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExt(leaf.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
    addExt(leaf.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    addExt(leaf.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    if (!opts.names.empty()) addExt(leaf.get(), ca.get(), NID_subject_alt_name, altNames(opts.names));
    check(X509_sign(leaf.get(), caKey.get(), EVP_sha256()) > 0, "signing the server certificate");

    Certificates out;
    out.caPem = pemOf(ca.get());
    // The server certificate has to come first, as TLS expects of a chain.
    out.certPem = pemOf(leaf.get()) + out.caPem;
    out.keyPem = pemOf(key.get());
    return out;
  } catch (const SslError& e) {
    return errors::Fail(fmt::format("test board certificate: {}", e.what()));
  }
}

}  // namespace nuvrel::testboard
