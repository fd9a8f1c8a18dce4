/*
 * Holds the key object in its two forms: a private key in memory, or a reference into the
 * process-wide platform store. The factories fill in one form, and ext_ then decides which way
 * Public, Sign and Forget go. Store-backed keys fetch the current store at each use, so
 * UseExternal has to run before they sign.
 */
#include "keystore/key.hpp"

#include <sodium.h>

#include <cstdlib>
#include <mutex>

#include "keystore/detail.hpp"

namespace nuvrel::keystore {

const Error ErrNoKey = errors::New("keystore: no key file");
const Error ErrKeyExists = errors::New("keystore: key file already exists");
const Error ErrKeyReadable =
    errors::New("keystore: key file can be read by other users (its access list must let in only you)");
const Error ErrKeyInvalid = errors::New("keystore: key file is not valid");

namespace {

std::mutex storeMu;
std::shared_ptr<External> store;

}  // namespace

void ensureSodium() {
  // The static initialiser runs once even when threads race here; sodium_init returns 1 when the
  // library was already set up, which also counts as ready.
  static const bool ready = [] { return ::sodium_init() >= 0; }();
  if (!ready) std::abort();  // no safe random source: nothing here can go on
}

void UseExternal(std::shared_ptr<External> s) {
  std::lock_guard lock(storeMu);
  store = std::move(s);
}

// The lock covers only the copy of the pointer; the copy keeps the store alive while the caller
// uses it outside the lock.
std::shared_ptr<External> platformStore() {
  std::lock_guard lock(storeMu);
  return store;
}

Key::~Key() { ::sodium_memzero(priv_.data(), priv_.size()); }

KeyPtr Key::fromSeed(std::span<const std::uint8_t, 32> seed, bool ephemeral) {
  ensureSodium();
  KeyPtr k(new Key());
  PublicKey pub{};
  ::crypto_sign_seed_keypair(pub.data(), k->priv_.data(), seed.data());
  k->hasPriv_ = true;
  k->ephemeral_ = ephemeral;
  return k;
}

KeyPtr Key::fromExternal(std::string ref, const Bytes& pub, bool ephemeral) {
  KeyPtr k(new Key());
  ExtKey ext{std::move(ref), {}};
  // Copies 32 bytes without looking at the size of pub, so callers must have checked it.
  std::copy(pub.begin(), pub.begin() + static_cast<std::ptrdiff_t>(ext.pub.size()), ext.pub.begin());
  k->ext_ = std::move(ext);
  k->ephemeral_ = ephemeral;
  return k;
}

Key::PublicKey Key::Public() const {
  if (ext_) return ext_->pub;
  PublicKey pub{};
  // libsodium keeps the seed in bytes 0 to 31 and the public key in bytes 32 to 63.
  std::copy(priv_.begin() + 32, priv_.end(), pub.begin());
  return pub;
}

std::string Key::PublicBase64() const {
  PublicKey pub = Public();
  char text[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_ORIGINAL)];
  ::sodium_bin2base64(text, sizeof text, pub.data(), pub.size(), sodium_base64_VARIANT_ORIGINAL);
  return text;
}

Bytes Key::Sign(std::span<const std::uint8_t> msg) const {
  if (ext_) {
    auto s = platformStore();
    if (!s || ext_->ref.empty()) return {};
    auto sig = s->Sign(ext_->ref, msg);
    if (!sig || sig->size() != crypto_sign_BYTES) return {};
    return *sig;
  }
  if (!hasPriv_ || forgotten_) return {};
  Bytes sig(crypto_sign_BYTES);
  ::crypto_sign_detached(sig.data(), nullptr, msg.data(), msg.size(), priv_.data());
  return sig;
}

Bytes Key::Sign(std::string_view msg) const {
  return Sign(std::span(reinterpret_cast<const std::uint8_t*>(msg.data()), msg.size()));
}

void Key::Forget() {
  if (ext_) {
    if (auto s = platformStore(); s && !ext_->ref.empty()) {
      if (auto* f = dynamic_cast<Forgetter*>(s.get())) (void)f->Forget(ext_->ref);
    }
    // An empty reference marks the key as forgotten: Sign then returns nothing, even if the store
    // failed to forget it or cannot.
    ext_->ref.clear();
    return;
  }
  ::sodium_memzero(priv_.data(), priv_.size());
  forgotten_ = true;
}

std::string Key::String() const { return "keystore.Key{public:" + PublicBase64() + "}"; }

}  // namespace nuvrel::keystore
