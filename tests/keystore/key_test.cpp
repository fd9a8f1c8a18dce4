#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "keystore/key.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::keystore {
namespace {

using testutil::TempDir;

std::string hex(std::span<const std::uint8_t> b) {
  std::string out;
  for (auto c : b) out += fmt::format("{:02x}", c);
  return out;
}

// The first test vector of RFC 8032 (section 7.1): an empty message.
constexpr std::string_view rfcSeed = "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
constexpr std::string_view rfcPublic = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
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
  EXPECT_EQ(shown.find(rfcSeedBase64.substr(0, 20)), std::string::npos);
}

// Output of a shell command.
std::string sh(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ::pclose(p);
  return out;
}

// A random seed written as a key file must sign as OpenSSL signs with the same seed.
TEST(Key, SignatureAgreesWithOpenssl) {
  TempDir dir;
  const std::string seed = fsutil::RandomHex(32);
  const std::string d = dir.path.string();
  sh("printf %s " + seed + " | xxd -r -p | base64 > " + d + "/key && chmod 600 " + d + "/key");
  sh("{ echo '-----BEGIN PRIVATE KEY-----'; printf 302e020100300506032b657004220420" + seed +
     " | xxd -r -p | base64; echo '-----END PRIVATE KEY-----'; } > " + d + "/key.pem");
  testutil::WriteFile(dir / "msg", "nuvrel/auth/2 challenge 0123456789");
  const std::string theirs =
      sh("openssl pkeyutl -sign -rawin -inkey " + d + "/key.pem -in " + d + "/msg | xxd -p -c 200");
  ASSERT_EQ(theirs.size(), 129u) << theirs;

  auto key = Load(dir / "key");
  ASSERT_TRUE(key) << key.error().text();
  EXPECT_EQ(hex((*key)->Sign(std::string_view("nuvrel/auth/2 challenge 0123456789"))), theirs.substr(0, 128));
  const std::string theirPublic =
      sh("openssl pkey -in " + d + "/key.pem -pubout -outform DER | tail -c 32 | xxd -p -c 64");
  EXPECT_EQ(hex((*key)->Public()) + "\n", theirPublic);
}

TEST(Key, ForgetWipesSoTheKeyNoLongerSigns) {
  auto key = GenerateEphemeral();
  ASSERT_TRUE(key);
  EXPECT_TRUE((*key)->Ephemeral());
  EXPECT_EQ((*key)->Sign(std::string_view("m")).size(), 64u);
  (*key)->Forget();
  EXPECT_TRUE((*key)->Sign(std::string_view("m")).empty());
  EXPECT_EQ((*key)->Public(), Key::PublicKey{});
}

// A platform store that answers from a fixed key.
struct FakeStore : External, EphemeralExternal, Forgetter {
  Bytes pub = Bytes(32, 7);
  bool failSign = false;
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

  testutil::WriteFile(dir / "key", "external:  store-ref-1 \n\n");
  auto key = Load(dir / "key");
  ASSERT_TRUE(key) << key.error().text();
  EXPECT_EQ((*key)->Sign(std::string_view("m")), Bytes(64, 9));
  ws.store->failSign = true;
  EXPECT_TRUE((*key)->Sign(std::string_view("m")).empty());
  (*key)->Forget();
  EXPECT_EQ(ws.store->forgotten, std::vector<std::string>{"store-ref-1"});
  Key::PublicKey sevens;
  sevens.fill(7);
  EXPECT_EQ((*key)->Public(), sevens);

  testutil::WriteFile(dir / "key", "external:other\n");
  auto bad = Load(dir / "key");
  ASSERT_FALSE(bad);
  EXPECT_TRUE(errors::is(bad.error(), ErrKeyInvalid));

  auto eph = GenerateEphemeral();
  ASSERT_TRUE(eph);
  EXPECT_TRUE((*eph)->Ephemeral() && (*eph)->IsExternal());

  ws.store->forgotten.clear();
  testutil::WriteFile(dir / "key", "external:store-ref-1\n");
  ASSERT_TRUE(Remove(dir / "key"));
  EXPECT_EQ(ws.store->forgotten, std::vector<std::string>{"store-ref-1"});
}

TEST(Key, PlatformStoreWithAShortPublicKeyIsInvalid) {
  WithStore ws;
  ws.store->pub = Bytes(31, 1);
  TempDir dir;
  auto made = Generate(dir / "key");
  ASSERT_FALSE(made);
  EXPECT_TRUE(errors::is(made.error(), ErrKeyInvalid));
  EXPECT_FALSE(Exists(dir / "key"));
  auto eph = GenerateEphemeral();  // falls back to a local key
  ASSERT_TRUE(eph);
  EXPECT_FALSE((*eph)->IsExternal());
}

}  // namespace
}  // namespace nuvrel::keystore
