// The device-key proof as the board checks it: the signed message of each login method, audiences,
// standard base64 and Ed25519. Tests that sign by hand use the same helpers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::testboard {

using Bytes = std::vector<unsigned char>;

// "v1": tag v1 then the nonce bytes; "v2": tag v2, the audience, a line feed, the nonce bytes.
Bytes SignedMessage(std::string_view method, std::string_view audience, std::span<const unsigned char> nonce);

// scheme "://" host (bracketed when it holds ":") and ":" port unless it is the scheme's default.
std::string AudienceOf(std::string_view scheme, std::string_view host, std::uint16_t port);

std::string Base64(std::span<const unsigned char> bytes);
// Strict standard base64 (padding required, nothing after it); nullopt when it does not decode.
std::optional<Bytes> FromBase64(std::string_view text);

bool VerifyEd25519(std::span<const unsigned char> pub, std::span<const unsigned char> msg,
                   std::span<const unsigned char> sig);

// A device key for tests: the 32-byte seed, its public key, and signing.
struct TestKey {
  static TestKey FromSeed(std::span<const unsigned char> seed32);
  static TestKey Random();
  std::string PublicBase64() const;
  Bytes Sign(std::span<const unsigned char> msg) const;

  Bytes seed;
  Bytes pub;
  Bytes secret;  // libsodium's 64-byte form
};

Bytes RandomBytes(std::size_t n);
std::string RandomHex(std::size_t bytes);

}  // namespace nuvrel::testboard
