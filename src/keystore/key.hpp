// The device key: an Ed25519 key kept as a small file in the configuration folder (or held by a
// platform key store), loaded, made, removed and wiped here. A key prints only its public half.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "base/errors.hpp"

namespace nuvrel::keystore {

// Fixed errors, recognised with errors::is.
extern const Error ErrNoKey;        // "keystore: no key file"
extern const Error ErrKeyExists;    // "keystore: key file already exists"
extern const Error ErrKeyReadable;  // "keystore: key file can be read by other users (...)"
extern const Error ErrKeyInvalid;   // "keystore: key file is not valid"

using Bytes = std::vector<std::uint8_t>;

// A key held by a platform key store: its reference there and its public key.
struct ExtGenerated {
  std::string ref;
  Bytes pub;
};

// A platform key store. The optional abilities are separate interfaces a store may also implement.
class External {
 public:
  virtual ~External() = default;
  virtual Result<ExtGenerated> Generate() = 0;
  virtual Result<Bytes> Open(std::string_view ref) = 0;
  virtual Result<Bytes> Sign(std::string_view ref, std::span<const std::uint8_t> msg) = 0;
};
class EphemeralExternal {
 public:
  virtual ~EphemeralExternal() = default;
  virtual Result<ExtGenerated> Ephemeral() = 0;
};
class Forgetter {
 public:
  virtual ~Forgetter() = default;
  virtual Status Forget(std::string_view ref) = 0;
};

// Sets the process-wide platform key store (nullptr for none), once per pass before any key is used.
void UseExternal(std::shared_ptr<External> store);

class Key {
 public:
  using PublicKey = std::array<std::uint8_t, 32>;

  ~Key();
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  PublicKey Public() const;
  std::string PublicBase64() const;
  // The 64-byte Ed25519 signature, or an empty one when the key cannot sign (a platform store that
  // fails, or a key already forgotten); the service then rejects the proof.
  Bytes Sign(std::span<const std::uint8_t> msg) const;
  Bytes Sign(std::string_view msg) const;
  // Wipes the private key, or asks the platform store to forget it (the public key then stays).
  void Forget();
  bool Ephemeral() const { return ephemeral_; }
  bool IsExternal() const { return ext_.has_value(); }
  // "keystore.Key{public:<base64>}"
  std::string String() const;

 private:
  struct ExtKey {
    std::string ref;
    PublicKey pub{};
  };
  Key() = default;
  static std::shared_ptr<Key> fromSeed(std::span<const std::uint8_t, 32> seed, bool ephemeral);
  static std::shared_ptr<Key> fromExternal(std::string ref, const Bytes& pub, bool ephemeral);

  std::array<std::uint8_t, 64> priv_{};  // seed followed by the public key
  bool hasPriv_ = false;
  bool forgotten_ = false;
  std::optional<ExtKey> ext_;
  bool ephemeral_ = false;

  friend struct KeyAccess;
};

using KeyPtr = std::shared_ptr<Key>;

// The key file in a configuration folder.
std::filesystem::path Path(const std::filesystem::path& dir);
// Whether anything (file, folder or link) is at the path; links are not followed.
bool Exists(const std::filesystem::path& path);

Result<KeyPtr> Load(const std::filesystem::path& path);
// A new key written to a path where nothing exists yet; the file never exists half-written and
// never replaces another.
Result<KeyPtr> Generate(const std::filesystem::path& path);
// A new key for a temporary device, kept in memory only.
Result<KeyPtr> GenerateEphemeral();
Status Remove(const std::filesystem::path& path);

}  // namespace nuvrel::keystore

template <>
struct fmt::formatter<nuvrel::keystore::Key> : fmt::formatter<std::string_view> {
  auto format(const nuvrel::keystore::Key& key, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(key.String(), ctx);
  }
};
