/*
 * Builds the bytes a device key signs at login and wraps the libsodium calls for base64, random
 * bytes, Ed25519 keys and signatures. The output of SignedMessage is what TestKey::Sign signs and
 * VerifyEd25519 checks, so both sides must pass the same method, audience and nonce. libsodium has
 * to be initialised first: most helpers do it themselves, and Sign relies on FromSeed having done
 * it when the key was made.
 */
#include "board/signin.hpp"

#include <sodium.h>

#include <stdexcept>

#include "base/build_settings.hpp"

namespace nuvrel::testboard {

namespace {

void initSodium() {
  // The static runs sodium_init once, even with several threads. It returns 1 when the library was
  // already started, so only a negative result is a failure, and that result is kept for later
  // calls.
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw std::runtime_error("libsodium failed to start");
}

}  // namespace

Bytes SignedMessage(std::string_view method, std::string_view audience, std::span<const unsigned char> nonce) {
  // Any method other than "v2" gets the v1 tag, and its audience is ignored.
  const std::string_view tag = method == "v2" ? settings::AuthTagV2 : settings::AuthTagV1;
  Bytes msg(tag.begin(), tag.end());
  if (method == "v2") {
    msg.insert(msg.end(), audience.begin(), audience.end());
    msg.push_back('\n');
  }
  msg.insert(msg.end(), nonce.begin(), nonce.end());
  return msg;
}

std::string AudienceOf(std::string_view scheme, std::string_view host, std::uint16_t port) {
  std::string out(scheme);
  out += "://";
  const bool v6 = host.find(':') != std::string_view::npos && host.front() != '[';
  if (v6) out += '[';
  out += host;
  if (v6) out += ']';
  const bool defaultPort = (scheme == "https" && port == 443) || (scheme == "http" && port == 80);
  if (!defaultPort) out += ":" + std::to_string(port);
  return out;
}

std::string Base64(std::span<const unsigned char> bytes) {
  initSodium();
  // The length includes a terminating NUL: three bytes need 5 here and leave 4 characters after
  // the resize.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

std::optional<Bytes> FromBase64(std::string_view text) {
  initSodium();
  // Four characters decode to at most three bytes, so the text's own size is always room enough;
  // len then gives the real size.
  Bytes out(text.size());
  std::size_t len = 0;
  // No end pointer: with one libsodium accepts trailing garbage and even an empty parse.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(len);
  return out;
}

bool VerifyEd25519(std::span<const unsigned char> pub, std::span<const unsigned char> msg,
                   std::span<const unsigned char> sig) {
  initSodium();
  // libsodium takes bare pointers and reads fixed lengths, so a key or signature of the wrong size
  // must be turned away before the call.
  if (pub.size() != crypto_sign_PUBLICKEYBYTES || sig.size() != crypto_sign_BYTES) return false;
  return crypto_sign_verify_detached(sig.data(), msg.data(), msg.size(), pub.data()) == 0;
}

TestKey TestKey::FromSeed(std::span<const unsigned char> seed32) {
  initSodium();
  if (seed32.size() != crypto_sign_SEEDBYTES) throw std::invalid_argument("a device key seed has 32 bytes");
  TestKey k;
  k.seed.assign(seed32.begin(), seed32.end());
  k.pub.resize(crypto_sign_PUBLICKEYBYTES);
  k.secret.resize(crypto_sign_SECRETKEYBYTES);
  // The pair follows from the seed alone, so the same seed gives the same key on every run.
  crypto_sign_seed_keypair(k.pub.data(), k.secret.data(), k.seed.data());
  return k;
}

TestKey TestKey::Random() { return FromSeed(RandomBytes(crypto_sign_SEEDBYTES)); }

std::string TestKey::PublicBase64() const { return Base64(pub); }

Bytes TestKey::Sign(std::span<const unsigned char> msg) const {
  Bytes sig(crypto_sign_BYTES);
  crypto_sign_detached(sig.data(), nullptr, msg.data(), msg.size(), secret.data());
  return sig;
}

Bytes RandomBytes(std::size_t n) {
  initSodium();
  Bytes out(n);
  randombytes_buf(out.data(), out.size());
  return out;
}

std::string RandomHex(std::size_t bytes) {
  const Bytes raw = RandomBytes(bytes);
  // sodium_bin2hex also writes a NUL: 24 bytes need 49 characters, and pop_back leaves 48.
  std::string out(raw.size() * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), raw.data(), raw.size());
  out.pop_back();
  return out;
}

}  // namespace nuvrel::testboard
