// The bytes a device signs to sign in, and the encodings of the exchange.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::client {

using Nonce = std::array<unsigned char, 32>;

// The nonce as the board sends it: standard base64 of exactly 32 bytes; absent otherwise.
std::optional<Nonce> decodeNonce(std::string_view text);

// "v1": the older method's 13-byte tag, then the nonce.
std::vector<unsigned char> MessageV1(const Nonce& nonce);
// "v2": the newer method's 13-byte tag, the audience, a line feed, then the nonce.
std::vector<unsigned char> MessageV2(std::string_view audience, const Nonce& nonce);

// Standard base64 with padding.
std::string Base64(std::span<const unsigned char> bytes);

}  // namespace nuvrel::client
