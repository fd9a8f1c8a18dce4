// The real program beside a running test board, through the e2e kit.
#include <gtest/gtest.h>

#include "board/fetch.hpp"
#include "clientconfig/config.hpp"
#include "e2e/member.hpp"
#include "keystore/key.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

TEST(Member, StartsTheBoardWithTheMemberAndAFolderTheProgramUses) {
  for (bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "https" : "http");
    std::string err;
    // A fresh member for each scheme: the previous board and its folder are gone once ana leaves
    // the scope of the earlier round.
    auto ana = Member::Start({.tls = tls}, &err);
    ASSERT_NE(ana, nullptr) << err;
    EXPECT_TRUE(ana->URL().starts_with(tls ? "https://127.0.0.1:" : "http://127.0.0.1:")) << ana->URL();

    clientconfig::Loaded cfg = clientconfig::Load(ana->ConfigDir());
    ASSERT_TRUE(cfg.status) << cfg.status.error().text();
    EXPECT_EQ(cfg.config.Server, ana->URL());
    EXPECT_EQ(cfg.config.Handle, "ana");
    // The key on disk must be the one whose public half was given to the board, or the program
    // could not prove that it is this member.
    auto key = keystore::Load(keystore::Path(ana->ConfigDir()));
    ASSERT_TRUE(key) << key.error().text();
    EXPECT_EQ((*key)->PublicBase64(), ana->PublicKey());

    // The board knows the member.
    testboard::FetchOptions o;
    // CaFile is an empty path over http, so it is read only in the https round.
    if (tls) o.caPem = testutil::ReadFile(ana->CaFile());
    o.method = "POST";
    o.body = R"({"handle":"ana"})";
    EXPECT_EQ(testboard::Fetch(ana->URL() + "/v1/auth/challenge", o).status, 200);

    auto t = ana->Run({"version"});
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->WaitForText("nuvrel "));
    EXPECT_EQ(t->WaitExit(10000ms), 0);
  }
}

TEST(Member, ConfigDirGoesWhereTheCommandLineReadsFlags) {
  struct Case {
    std::vector<std::string> args, want;
  };
  // The flag goes first by default, after a command word, or after the argument of link. A bare
  // link has no argument to follow and comes back unchanged.
  std::vector<Case> cases{
      {{}, {"-config-dir", "D"}},
      {{"-server", "S"}, {"-config-dir", "D", "-server", "S"}},
      {{"update", "-check"}, {"update", "-config-dir", "D", "-check"}},
      {{"version"}, {"version", "-config-dir", "D"}},
      {{"link", "nuvrel-link:x", "-temporary"}, {"link", "nuvrel-link:x", "-config-dir", "D", "-temporary"}},
      {{"link"}, {"link"}},
  };
  for (const auto& c : cases) EXPECT_EQ(WithConfigDir(c.args, "D"), c.want);
}

}  // namespace
}  // namespace nuvrel::e2e
