/*
 * Turns the board's nonce text into bytes, lays out the message that the device key signs for each
 * login method, and encodes the signature for sending. Both sides must build the same bytes, so a
 * changed tag, order or separator makes signatures fail.
 */
#include "client/signmsg.hpp"

#include <sodium.h>

#include <algorithm>

#include "base/build_settings.hpp"

namespace nuvrel::client {
namespace {

void append(std::vector<unsigned char>& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

}  // namespace

std::optional<Nonce> decodeNonce(std::string_view text) {
  // Room for one byte more than a nonce, so a longer one is seen and refused rather than cut.
  std::array<unsigned char, 33> buf{};
  size_t len = 0;
  // With no ignore set and no end pointer, libsodium refuses stray characters, such as a trailing
  // newline.
  if (sodium_base642bin(buf.data(), buf.size(), text.data(), text.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      len != 32) {
    return std::nullopt;
  }
  Nonce n;
  std::copy_n(buf.begin(), 32, n.begin());
  return n;
}

std::vector<unsigned char> MessageV1(const Nonce& nonce) {
  std::vector<unsigned char> m;
  append(m, settings::AuthTagV1);
  m.insert(m.end(), nonce.begin(), nonce.end());
  return m;
}

// The audience is part of the signed bytes, so a signature made for one audience does not verify
// for another.
std::vector<unsigned char> MessageV2(std::string_view audience, const Nonce& nonce) {
  std::vector<unsigned char> m;
  append(m, settings::AuthTagV2);
  append(m, audience);
  m.push_back('\n');
  m.insert(m.end(), nonce.begin(), nonce.end());
  return m;
}

std::string Base64(std::span<const unsigned char> bytes) {
  // The length macro counts the NUL: 32 bytes need 45, cut to 44 below.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

}  // namespace nuvrel::client
