// The test board's TLS identity, made in memory at start: a throw-away certificate authority and a
// server certificate it signs for the loopback names.
#pragma once

#include <string>
#include <vector>

#include "base/errors.hpp"

namespace nuvrel::testboard {

struct CertOptions {
  // Names the server certificate is valid for: IP literals become IP entries, the rest DNS entries.
  std::vector<std::string> names = {"localhost", "127.0.0.1", "::1"};
  bool expired = false;  // a server certificate whose validity ended yesterday
};

struct Certificates {
  std::string caPem{};    // what a client trusts
  std::string certPem{};  // the server certificate, then the authority's
  std::string keyPem{};   // the server's private key
};

Result<Certificates> MakeCertificates(const CertOptions& opts);

}  // namespace nuvrel::testboard
