/*
 * Tests signing keys through their whole life: loaded from a file or generated, used to sign,
 * forgotten and removed. Local keys are checked against a published vector and against the openssl
 * command, which must be on the path. Keys held by a platform store are checked with a fake store
 * that WithStore installs for the length of one test; there the key file holds only a reference,
 * and signing goes through the store.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "keystore/key.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::keystore {
namespace {

using testutil::TempDir;

// Lowercase, two digits a byte, to match the constants below and keep failures readable.
std::string hex(std::span<const std::uint8_t> b) {
  std::string out;
  for (auto c : b) out += fmt::format("{:02x}", c);
  return out;
}

// The first test vector of RFC 8032 (section 7.1): an empty message.
constexpr std::string_view rfcSeed = "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
constexpr std::string_view rfcPublic = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
// Ed25519 signatures are deterministic, so a signature can be compared whole instead of only
// verified.
constexpr std::string_view rfcSignature =
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe2465"
    "5141438e7a100b";
// The seed above in standard base64.
constexpr std::string_view rfcSeedBase64 = "nWGxne/9WmC6hEr0kuwsxERJxWl7MmkZcDusAxyuf2A=";

TEST(Key, RfcVectorLoadsSignsAndPrintsOnlyItsPublicHalf) {
  TempDir dir;
  testutil::WriteFile(dir / "key", std::string(rfcSeedBase64) + "\n");
  auto key = Load(dir / "key");
  ASSERT_TRUE(key) << key.error().text();
  EXPECT_EQ(hex((*key)->Public()), rfcPublic);
  EXPECT_EQ(hex((*key)->Sign(std::string_view())), rfcSignature);
  EXPECT_FALSE((*key)->Ephemeral());
  const std::string shown = fmt::format("{}", **key);
  EXPECT_EQ(shown, "keystore.Key{public:11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=}");
  EXPECT_EQ(shown, (*key)->String());
  EXPECT_EQ((*key)->PublicBase64(), "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=");
  // Twenty characters of the seed are enough to catch it leaking into printed output, even if cut
  // short.
  EXPECT_EQ(shown.find(rfcSeedBase64.substr(0, 20)), std::string::npos);
}

// The seed as a PKCS#8 DER private key, the form openssl reads without any other tool.
std::string pkcs8(std::span<const std::uint8_t> seed) {
  static constexpr std::uint8_t prefix[] = {0x30, 0x2e, 0x02, 0x01, 0x00, 0x30, 0x05, 0x06, 0x03, 0x2b, 0x65, 0x70,
                                            0x04, 0x22, 0x04, 0x20};
  // The length is passed because the prefix contains a zero byte, where a plain C string would
  // end.
  std::string der(reinterpret_cast<const char*>(prefix), sizeof prefix);
  der.append(reinterpret_cast<const char*>(seed.data()), seed.size());
  return der;
}

std::string base64(std::span<const std::uint8_t> b) {
  // The encoded length counts the terminating NUL that sodium writes: 32 bytes need 45 characters,
  // and the resize below drops the last to leave 44.
  std::string text(sodium_base64_ENCODED_LEN(b.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  ::sodium_bin2base64(text.data(), text.size(), b.data(), b.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);
  return text;
}

// A random seed written as a key file must sign as OpenSSL signs with the same seed.
TEST(Key, SignatureAgreesWithOpenssl) {
  // Must come before any other sodium call. It returns 1 when the library was already initialised,
  // so only a negative result is a failure.
  ASSERT_GE(::sodium_init(), 0);
  std::array<std::uint8_t, 32> seed{};
  ::randombytes_buf(seed.data(), seed.size());
  TempDir dir;
  testutil::WriteFile(dir / "key", base64(seed) + "\n");
  testutil::WriteFile(dir / "key.der", pkcs8(seed));
  const std::string message = "nuvrel/auth/2 challenge 0123456789";
  testutil::WriteFile(dir / "msg", message);
  const std::string d = dir.path.string() + "/";
  // The message goes in unhashed (-rawin), since Ed25519 does its own hashing; a digest signed
  // here would not match Sign.
  ASSERT_EQ(std::system(("openssl pkeyutl -sign -rawin -keyform DER -inkey " + d + "key.der -in " + d + "msg -out " +
                         d + "sig")
                            .c_str()),
            0);
  ASSERT_EQ(std::system(("openssl pkey -inform DER -in " + d + "key.der -pubout -outform DER -out " + d + "pub.der")
                            .c_str()),
            0);
  const std::string theirs = testutil::ReadFile(dir / "sig");
  const std::string theirPublic = testutil::ReadFile(dir / "pub.der");
  ASSERT_EQ(theirs.size(), 64u);
  // The DER public key is a 12-byte header and then the 32 key bytes, which is why only the last
  // 32 are compared below.
  ASSERT_EQ(theirPublic.size(), 44u);

  auto key = Load(dir / "key");
  ASSERT_TRUE(key) << key.error().text();
  // A view without a copy: the string passed in must outlive the span.
  const auto bytes = [](std::string_view s) {
    return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };
  EXPECT_EQ(hex((*key)->Sign(std::string_view(message))), hex(bytes(theirs)));
  EXPECT_EQ(hex((*key)->Public()), hex(bytes(theirPublic).last(32)));
}

TEST(Key, ForgetWipesSoTheKeyNoLongerSigns) {
  auto key = GenerateEphemeral();
  ASSERT_TRUE(key);
  EXPECT_TRUE((*key)->Ephemeral());
  EXPECT_EQ((*key)->Sign(std::string_view("m")).size(), 64u);
  (*key)->Forget();
  // Signing with a forgotten key gives an empty signature, not an error, so callers have to check
  // for empty.
  EXPECT_TRUE((*key)->Sign(std::string_view("m")).empty());
  EXPECT_EQ((*key)->Public(), Key::PublicKey{});
}

// A platform store that answers from a fixed key.
struct FakeStore : External, EphemeralExternal, Forgetter {
  // Tests change this to make the store hand out a key of the wrong length; Generate, Open and
  // Ephemeral all return it.
  Bytes pub = Bytes(32, 7);
  bool failSign = false;
  // References passed to Forget, in call order, so tests can see what was released.
  std::vector<std::string> forgotten;
  Result<ExtGenerated> Generate() override { return ExtGenerated{"store-ref-1", pub}; }
  Result<Bytes> Open(std::string_view ref) override {
    if (ref != "store-ref-1") return errors::Fail("no such key");
    return pub;
  }
  Result<Bytes> Sign(std::string_view, std::span<const std::uint8_t>) override {
    if (failSign) return errors::Fail("store refused");
    return Bytes(64, 9);
  }
  Result<ExtGenerated> Ephemeral() override { return ExtGenerated{"eph-ref", pub}; }
  Status Forget(std::string_view ref) override {
    forgotten.emplace_back(ref);
    return {};
  }
};

// The store is set globally, so the destructor takes it out again; otherwise later tests would get
// store keys where they expect local ones. The shared pointer lets a test alter the store after it
// is installed.
struct WithStore {
  std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
  WithStore() { UseExternal(store); }
  ~WithStore() { UseExternal(nullptr); }
};

TEST(Key, PlatformStoreKeysAreWrittenLoadedSignedAndForgotten) {
  WithStore ws;
  TempDir dir;
  auto made = Generate(dir / "key");
  ASSERT_TRUE(made) << made.error().text();
  EXPECT_EQ(testutil::ReadFile(dir / "key"), "external:store-ref-1\n");
  EXPECT_TRUE((*made)->IsExternal());

  // Spaces around the reference and blank lines after it are ignored: Open accepts only the exact
  // text store-ref-1.
  testutil::WriteFile(dir / "key", "external:  store-ref-1 \n\n");
  auto key = Load(dir / "key");
  ASSERT_TRUE(key) << key.error().text();
  EXPECT_EQ((*key)->Sign(std::string_view("m")), Bytes(64, 9));
  // A refusal by the store reaches the caller as an empty signature, just as with a forgotten
  // local key.
  ws.store->failSign = true;
  EXPECT_TRUE((*key)->Sign(std::string_view("m")).empty());
  (*key)->Forget();
  EXPECT_EQ(ws.store->forgotten, std::vector<std::string>{"store-ref-1"});
  // Unlike a local key, a store key keeps its public half after Forget.
  Key::PublicKey sevens;
  sevens.fill(7);
  EXPECT_EQ((*key)->Public(), sevens);

  // The store does not know this reference, and its own error comes back as ErrKeyInvalid.
  testutil::WriteFile(dir / "key", "external:other\n");
  auto bad = Load(dir / "key");
  ASSERT_FALSE(bad);
  EXPECT_TRUE(errors::is(bad.error(), ErrKeyInvalid));

  auto eph = GenerateEphemeral();
  ASSERT_TRUE(eph);
  EXPECT_TRUE((*eph)->Ephemeral() && (*eph)->IsExternal());

  // Forget above already recorded this same reference, so without the clear the check could not
  // tell what Remove did.
  ws.store->forgotten.clear();
  testutil::WriteFile(dir / "key", "external:store-ref-1\n");
  ASSERT_TRUE(Remove(dir / "key"));
  EXPECT_EQ(ws.store->forgotten, std::vector<std::string>{"store-ref-1"});
}

TEST(Key, PlatformStoreWithAShortPublicKeyIsInvalid) {
  WithStore ws;
  // One byte short of the 32 that a public key needs.
  ws.store->pub = Bytes(31, 1);
  TempDir dir;
  auto made = Generate(dir / "key");
  ASSERT_FALSE(made);
  EXPECT_TRUE(errors::is(made.error(), ErrKeyInvalid));
  // A rejected key must leave no file behind, or a later Load would find a reference to a key that
  // was never accepted.
  EXPECT_FALSE(Exists(dir / "key"));
  auto eph = GenerateEphemeral();  // falls back to a local key
  ASSERT_TRUE(eph);
  EXPECT_FALSE((*eph)->IsExternal());
}

}  // namespace
}  // namespace nuvrel::keystore
