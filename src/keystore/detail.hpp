// Inside the key store: the process-wide platform store and the way files turn into keys.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "keystore/key.hpp"

namespace nuvrel::keystore {

std::shared_ptr<External> platformStore();

// Makes libsodium ready; safe to call any number of times from any thread.
void ensureSodium();

struct KeyAccess {
  static KeyPtr fromSeed(std::span<const std::uint8_t, 32> seed, bool ephemeral) {
    return Key::fromSeed(seed, ephemeral);
  }
  static KeyPtr fromExternal(std::string ref, const Bytes& pub, bool ephemeral) {
    return Key::fromExternal(std::move(ref), pub, ephemeral);
  }
};

}  // namespace nuvrel::keystore
