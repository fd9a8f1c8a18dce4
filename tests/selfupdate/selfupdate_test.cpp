/*
 * Tests the self-update from its parts up to a full run. Plain tables cover asset names, download
 * addresses, checksum lists and the paths of kept copies. The fixture then starts a local HTTPS
 * site that offers a shell script as the new program, and each test changes something on the site
 * or in the options, calls Update, and looks at the error, the request counts and the files left
 * in the program's directory. The final tests run small scripts through InstalledVersion,
 * including ones that outlast their time limit.
 */
#include "selfupdate/selfupdate.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "board/dlsite.hpp"
#include "netdial/dialer.hpp"
#include "netdial/transport.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::selfupdate {
namespace {

using testutil::Listing;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;
namespace fs = std::filesystem;

// Only the Windows name gets an .exe ending. For a pair that has no build the error lists the ones
// there are.
TEST(SelfUpdateNames, AssetNames) {
  EXPECT_EQ(AssetName("windows", "arm64").value(), "nuvrel-windows-arm64.exe");
  EXPECT_EQ(AssetName("linux", "amd64").value(), "nuvrel-linux-amd64");
  auto none = AssetName("linux", "386");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text(),
            "no published build for linux/386 (there are: darwin/arm64, darwin/amd64, linux/amd64, linux/arm64, "
            "windows/amd64, windows/arm64)");
}

// A host name of n characters in labels of 63 or fewer.
std::string dnsName(size_t n) {
  // Every 64th character is a dot, so each label has at most 63. For 253 the dots are at 63, 127
  // and 191 and the last label has 61 characters; for 254 it has 62. All labels stay legal, so
  // only the total length can cause a refusal.
  std::string out;
  while (out.size() < n) out += out.size() % 64 == 63 ? '.' : 'a';
  return out;
}

// Starts with the same "error: " that the test loop puts before a refusal, so the result can stand
// in the want column.
std::string longHost(const std::string& host) {
  return "error: the download site names a host longer than DNS allows (253 characters, 63 between dots): \"https://" +
         host + "\"";
}

TEST(SelfUpdateNames, DownloadSites) {
  struct Case {
    std::string site, want;
  };
  for (const Case& c : std::vector<Case>{
           {"https://get.example///", "https://get.example"},
           {"HTTPS://get.example/sub/", "https://get.example/sub"},
           {"http://get.example", "error: the download site \"http://get.example\" must use https"},
           {"https://get.example/?x=1",
            "error: the download site \"https://get.example/?x=1\" must not have credentials, a query or a fragment"},
           {"https://me:pw@get.example",
            "error: the download site \"https://me:pw@get.example\" must not have credentials, a query or a fragment"},
           {"https://get.example#top",
            "error: the download site \"https://get.example#top\" must not have credentials, a query or a fragment"},
           {"get.example", "error: the download site \"get.example\" is not a valid URL"},
           {"https:get.example", "error: the download site \"https:get.example\" is not a valid URL"},
           {"https://", "error: the download site \"https://\" is not a valid URL"},
           {"https:///get.example", "error: the download site \"https:///get.example\" is not a valid URL"},
           // Numeric shorthand is shown as the address it is dialled as.
           {"https://1/", "https://0.0.0.1"},
           {"https://0x30", "https://0.0.0.48"},
           {"https://[::1]:8443/", "https://[::1]:8443"},
           // An escaped host would be shown decoded ("https://1") and dialled as another (0.0.0.1).
           {"https://%31", "error: the download site \"https://%31\" is not a valid URL"},
           {"https://%30x30", "error: the download site \"https://%30x30\" is not a valid URL"},
           {"https://%7Fx.example", "error: the download site \"https://%7Fx.example\" is not a valid URL"},
           {"https://%67et.example", "error: the download site \"https://%67et.example\" is not a valid URL"},
           // Controls, direction marks and any byte from 0x80 up, in the host or the path: what would be
           // shown cleaned is not what would be used.
           {"https://x\x7f.example", "error: the download site \"https://x\\x7f.example\" must be printable ASCII"},
           {"https://get.example\u0085",
            "error: the download site \"https://get.example\\x85\" must be printable ASCII"},
           {"https://\u202Eelpmaxe.teg",
            "error: the download site \"https://\\u202eelpmaxe.teg\" must be printable ASCII"},
           // A letter of another script is escaped too, or it would read as the letter it imitates.
           {"https://g\u0435t.example",
            "error: the download site \"https://g\\u0435t.example\" must be printable ASCII"},
           {"https://get.example/d\u00fcn/",
            "error: the download site \"https://get.example/d\\xfcn/\" must be printable ASCII"},
           {"https://get.example/\U0001F600\"\\\t",
            "error: the download site \"https://get.example/\\U0001f600\\\"\\\\\\t\" must be printable ASCII"},
           {"https://get.example/\xff\xc3",
            "error: the download site \"https://get.example/\\xff\\xc3\" must be printable ASCII"},
           {"https://get.example/\u009b2J\u202eexe",
            "error: the download site \"https://get.example/\\x9b2J\\u202eexe\" must be printable ASCII"},
           {"https://get.example/\x1b[2J",
            "error: the download site \"https://get.example/\\x1b[2J\" must be printable ASCII"},
           {"https://get.example/a b", "error: the download site \"https://get.example/a b\" is not a valid URL"},
           {"https://get.example/d%C3%BCn", "https://get.example/d%C3%BCn"},
           // A host DNS can carry, and one past it.
           {"https://" + dnsName(253) + "/", "https://" + dnsName(253)},
           {"https://" + dnsName(253) + "./", "https://" + dnsName(253) + "."},
           {"https://" + dnsName(254), longHost(dnsName(254))},
           {"https://" + std::string(63, 'a') + ".example", "https://" + std::string(63, 'a') + ".example"},
           {"https://" + std::string(64, 'a') + ".example", longHost(std::string(64, 'a') + ".example")},
           {"https://" + std::string(300, 'a'), longHost(std::string(300, 'a'))},
           // A site is shown and advised whole: one longer than that line allows is refused.
           {"https://get.example/" + std::string(maxSiteBytes - 20, 'p'),
            "https://get.example/" + std::string(maxSiteBytes - 20, 'p')},
           {"https://get.example/" + std::string(maxSiteBytes - 19, 'p'),
            fmt::format("error: the download site is longer than {} characters: \"https://get.example/{}\"",
                        maxSiteBytes, std::string(maxSiteBytes - 19, 'p'))},
           // The transport dials an IPv6 address without its zone.
           {"https://[fe80::1%25eth0]", "error: the download site \"https://[fe80::1%25eth0]\" is not a valid URL"},
       }) {
    auto got = ValidateBase(c.site);
    EXPECT_EQ(got ? *got : "error: " + got.error().text(), c.want) << c.site;
    if (got) {
      // An accepted address must be its own canonical form, or validating a stored one again could
      // change or refuse it. "refused" can never equal an accepted address, so a refusal fails
      // here too.
      EXPECT_EQ(ValidateBase(*got).value_or("refused"), *got) << "not its own canonical form: " << c.site;
    }
  }
}

TEST(SelfUpdateNames, ChecksumLists) {
  // 64 hex digits are the 32 bytes of a SHA-256.
  const std::string a(64, 'a'), upper(64, 'B');
  struct Case {
    std::string list, want;
  };
  // One '*' before the name is the mark for binary mode and is removed; with two, the second stays
  // part of the name and nothing matches. Capital digits come back in lower case, and a CR at the
  // line end does no harm. A line for the right name with a sum of 63 digits is an error of its
  // own, and the good sum of another file is not used in its place.
  for (const Case& c : std::vector<Case>{
           {a + " *nuvrel-linux-amd64\n", a},
           {upper + "  nuvrel-linux-amd64\r\n", std::string(64, 'b')},
           {"x y nuvrel-linux-amd64\n" + a + " nuvrel-linux-amd64", a},  // three fields: not an entry
           {a + " nuvrel-linux-arm64\n" + std::string(63, 'c') + " nuvrel-linux-amd64\n",
            "error: SHA256SUMS: the sum for nuvrel-linux-amd64 is not a SHA-256"},
           {a + " **nuvrel-linux-amd64\n", "error: SHA256SUMS has no line for nuvrel-linux-amd64"},
       }) {
    auto got = ParseSums(c.list, "nuvrel-linux-amd64");
    EXPECT_EQ(got ? *got : "error: " + got.error().text(), c.want) << c.list;
  }
}

TEST(SelfUpdateNames, KeptCopies) {
  // The system is an argument, so Windows rules can be tested anywhere. There .exe is found in any
  // case and written again after .prev, which keeps the copy runnable; on Linux .exe is just part
  // of the name.
  EXPECT_EQ(PrevPath("C:\\x\\NUVREL.ExE", "windows"), "C:\\x\\NUVREL.prev.exe");
  EXPECT_EQ(PrevPath("C:\\x\\nuvrel", "windows"), "C:\\x\\nuvrel.prev");
  EXPECT_EQ(PrevPath("/opt/nuvrel.exe", "linux"), "/opt/nuvrel.exe.prev");
  EXPECT_EQ(OldPath("/x/nuvrel"), "/x/nuvrel.old");
}

// The body is an argument and not the format string, so braces in it are copied as they are.
std::string script(std::string_view body) { return fmt::format("#!/bin/sh\n{}\n", body); }

// A download site on loopback that the shared transport trusts while the test runs.
class SelfUpdateSite : public ::testing::Test {
 protected:
  // The order matters: the site must be running before it can give its certificate, and the
  // variable must be set before a test builds a transport. The sums are published last so that
  // they cover the file just put there.
  void SetUp() override {
    site = testboard::DownloadSite::Start().value();
    WriteFile(dir / "ca.pem", site->CaPem());
    // The 1 replaces a value that is already set. The variable belongs to the whole process, hence
    // the reset in TearDown.
    setenv("SSL_CERT_FILE", (dir / "ca.pem").c_str(), 1);
    WriteFile(exe, script("echo nuvrel old+20260101"), fs::perms::owner_all);
    site->PutFile("nuvrel-linux-amd64", newBuild);
    ASSERT_TRUE(site->PublishSums());
  }
  void TearDown() override { unsetenv("SSL_CERT_FILE"); }

  // Builds a new transport on each call. Fields not named here, such as MaxBytes, keep their
  // defaults, and tests change them on their own copy.
  Options options() const {
    return {.Base = site->URL(), .OS = "linux", .Arch = "amd64", .Exe = exe.string(),
            .HTTPClient = netdial::NewTransport(netdial::DefaultDialer())};
  }

  TempDir dir{"selfupdate"};
  // Kept apart from the directory with the certificate, so that a listing shows nothing but what
  // the update left behind.
  TempDir bin{"selfupdate-bin"};
  // Initialised from bin, so it must be declared after it.
  fs::path exe = bin / "nuvrel";
  std::string newBuild = script("echo nuvrel 1a2b3c4+20270101");
  std::unique_ptr<testboard::DownloadSite> site;
};

TEST_F(SelfUpdateSite, GoodUpdateSwapsTheFileAndKeepsThePreviousOne) {
  // Read before the update, which replaces the file; the kept copy is compared with it below.
  const std::string old = ReadFile(exe);
  auto got = Update(Context::Background(), options());
  ASSERT_TRUE(got) << got.error().text();
  EXPECT_FALSE(got->Unchanged);
  EXPECT_EQ(got->Asset, "nuvrel-linux-amd64");
  EXPECT_EQ(got->Prev, exe.string() + ".prev");
  EXPECT_EQ(ReadFile(exe), newBuild);
  EXPECT_EQ(ReadFile(got->Prev), old);
  // The old program was written for its owner alone, so 0755 is not simply carried over from it.
  EXPECT_EQ(testutil::ModeOf(exe), 0755u);
  EXPECT_EQ(Listing(bin.path), "nuvrel nuvrel.prev");
  EXPECT_EQ(got->Sum, FileSum(exe).value());
  // Runs the file that was just installed, which shows that it can be executed as well as that its
  // bytes are right.
  EXPECT_EQ(InstalledVersion(Context::Background(), got->Exe), "1a2b3c4+20270101");

  // Already the published build: nothing is downloaded or written.
  auto again = Update(Context::Background(), options());
  ASSERT_TRUE(again) << again.error().text();
  // The installed file already has the sum in the list, so the list alone settles it. The count of
  // one below is the download from the first run, and the .prev file is that run's copy; this run
  // made none, hence the empty Prev.
  EXPECT_TRUE(again->Unchanged);
  EXPECT_EQ(again->Prev, "");
  EXPECT_EQ(site->Count("/dl/nuvrel-linux-amd64"), 1);
  EXPECT_EQ(Listing(bin.path), "nuvrel nuvrel.prev");
}

TEST_F(SelfUpdateSite, WrongSumChangesNothingAndLeavesNoTemporaryFile) {
  // The sums are not published again, so the list still holds the sum of the file from SetUp.
  site->PutFile("nuvrel-linux-amd64", script("echo nuvrel tampered"));
  const std::string old = ReadFile(exe);
  auto got = Update(Context::Background(), options());
  ASSERT_FALSE(got);
  EXPECT_TRUE(errors::is(got.error(), ErrChecksumMismatch));
  EXPECT_TRUE(got.error().text().starts_with("checksum mismatch; nothing was changed (nuvrel-linux-amd64 has SHA-256 "))
      << got.error().text();
  EXPECT_NE(got.error().text().find(", but SHA256SUMS says "), std::string::npos);
  EXPECT_EQ(ReadFile(exe), old);
  // Neither a partial download nor a .prev copy may be left after a refusal.
  EXPECT_EQ(Listing(bin.path), "nuvrel");
}

TEST_F(SelfUpdateSite, SizeLimitsOfTheListAndTheProgram) {
  // A list may be 65,536 bytes, padded with lines that are no entries; one byte more is refused.
  auto sums = [&](size_t size) {
    // Uses the sum of the installed program, so a list that is accepted ends in Unchanged without
    // a download.
    std::string entry = fmt::format("{} *nuvrel-linux-amd64\n", FileSum(exe).value());
    // The entry is 85 bytes (64 digits, space and star, 18 for the name, line feed) and the filler
    // ends in a line feed of its own. A size of 65,536 therefore takes 65,450 '#'.
    return entry + std::string(size - entry.size() - 1, '#') + "\n";
  };
  site->Put("/dl/SHA256SUMS", {.body = sums(65536)});
  auto fits = Update(Context::Background(), options());
  ASSERT_TRUE(fits) << fits.error().text();
  EXPECT_TRUE(fits->Unchanged);
  site->Put("/dl/SHA256SUMS", {.body = sums(65537)});
  auto big = Update(Context::Background(), options());
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().text(), site->URL() + "/dl/SHA256SUMS is larger than 65536 bytes");

  // Puts the real list back; with the oversized one the next update would stop before it got to
  // the program.
  ASSERT_TRUE(site->PublishSums());
  Options small = options();
  // The new build is 39 bytes, so the limit is 38. The list is longer than that and still gets
  // through, as this limit is for the program alone.
  small.MaxBytes = static_cast<int64_t>(newBuild.size()) - 1;
  auto tooBig = Update(Context::Background(), small);
  ASSERT_FALSE(tooBig);
  EXPECT_EQ(tooBig.error().text(), fmt::format("{}/dl/nuvrel-linux-amd64 is larger than {} bytes", site->URL(), small.MaxBytes));
  EXPECT_EQ(Listing(bin.path), "nuvrel");
}

TEST_F(SelfUpdateSite, RedirectsOnlyToHTTPSAndAtMostFour) {
  // Lays out a chain of exactly hops redirects: the checksum list leads to /hop1, that to /hop2,
  // and the last one to the given target. With 4 hops, /hop3 leads to the target; a later call
  // with 5 overwrites it to lead to /hop4.
  auto chain = [&](int hops, std::string_view last) {
    for (int i = 0; i < hops; ++i) {
      std::string to = i + 1 < hops ? fmt::format("/hop{}", i + 1) : std::string(last);
      site->Put(i == 0 ? "/dl/SHA256SUMS" : fmt::format("/hop{}", i), {.status = 302, .headers = {{"Location", to}}});
    }
  };
  // Holds the sum of the installed program, so following the chain to its end shows as Unchanged.
  site->Put("/sums", {.body = fmt::format("{} nuvrel-linux-amd64\n", FileSum(exe).value())});
  chain(4, "/sums");
  auto four = Update(Context::Background(), options());
  ASSERT_TRUE(four) << four.error().text();
  EXPECT_TRUE(four->Unchanged);

  chain(5, "/sums");
  auto five = Update(Context::Background(), options());
  ASSERT_FALSE(five);
  EXPECT_NE(five.error().text().find("too many redirects"), std::string::npos) << five.error().text();

  // The message must be the refusal itself and not a failed connection to that port.
  chain(1, "http://127.0.0.1:1/sums");
  auto plain = Update(Context::Background(), options());
  ASSERT_FALSE(plain);
  EXPECT_NE(plain.error().text().find("refusing a redirect away from https"), std::string::npos) << plain.error().text();
}

TEST_F(SelfUpdateSite, RefusalsBeforeAnythingIsFetched) {
  // The path alone decides here: the files need not exist, and the Scoop path is refused although
  // the options say linux.
  for (std::string path : {"/nix/store/abc-nuvrel/bin/nuvrel", "C:\\Users\\me\\scoop\\apps\\nuvrel\\nuvrel.exe",
                           "/usr/bin/nuvrel"}) {
    Options o = options();
    o.Exe = path;
    auto got = Update(Context::Background(), o);
    ASSERT_FALSE(got);
    EXPECT_TRUE(errors::is(got.error(), ErrNotWritable)) << path;
    EXPECT_NE(got.error().text().find(": it looks like a package manager installed it ("), std::string::npos);
  }
  // Checked before the cases below, since the last of them does ask for the list.
  EXPECT_EQ(site->Count("/dl/SHA256SUMS"), 0);
  Options folder = options();
  folder.Exe = bin.path.string();
  EXPECT_EQ(Update(Context::Background(), folder).error().text(), bin.path.string() + ": it is not a regular file");
  site->Put("/dl/SHA256SUMS", {.status = 404});
  EXPECT_EQ(Update(Context::Background(), options()).error().text(), site->URL() + "/dl/SHA256SUMS: 404 Not Found");
}

TEST(SelfUpdateProbe, InstalledVersionReadsOnlyAVersionLine) {
  TempDir dir{"probe"};
  struct Case {
    std::string body, want;
  };
  // Only the first line counts, with the blanks around it trimmed. The name must match in case,
  // and a single word has to follow it. A good line is worth nothing if the program then fails
  // with exit status 3, and a version with an escape sequence gives an empty result, so it cannot
  // reach a terminal.
  for (const Case& c : std::vector<Case>{
           {"echo '  nuvrel abc+20270101  '; echo more", "abc+20270101"},
           {"echo 'NUVREL abc+20270101'", ""},
           {"echo 'nuvrel abc 20270101'", ""},
           {"echo nuvrel abc+20270101; exit 3", ""},
           {"printf 'nuvrel \\033[31m'", ""},
       }) {
    WriteFile(dir / "p", script(c.body), fs::perms::owner_all);
    EXPECT_EQ(InstalledVersion(Context::Background(), (dir / "p").string()), c.want) << c.body;
  }
  // A program that cannot be started gives an empty version, the same as one that gives no usable
  // answer.
  EXPECT_EQ(InstalledVersion(Context::Background(), (dir / "missing").string()), "");
  WriteFile(dir / "slow", script("sleep 30; echo nuvrel late"), fs::perms::owner_all);
  // The limit is a hundredth of the script's sleep, so the answer would come far too late.
  auto ctx = Context::Background().WithTimeout(std::chrono::milliseconds(300));
  EXPECT_EQ(InstalledVersion(ctx, (dir / "slow").string()), "");
}

// The limit bounds the whole run: a program that answers, closes its output and runs on is given up
// at the deadline, not waited for.
TEST(SelfUpdateProbe, AProgramThatClosesItsOutputAndRunsOnIsGivenUp) {
  TempDir dir{"probe"};
  // exec >&- closes the script's own output, so a reader sees the end of it while the process
  // sleeps on. A good line has been printed by then, yet the result must be empty because the
  // program did not finish in time.
  WriteFile(dir / "lingers", script("echo nuvrel abc+20270101; exec >&-; sleep 20"), fs::perms::owner_all);
  // The steady clock is not moved when the system time is set.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(InstalledVersion(Context::Background().WithTimeout(std::chrono::milliseconds(300)),
                             (dir / "lingers").string()),
            "");
  // Three seconds leave a slow machine ample room over the 300 ms limit, and are still far below
  // the 20 seconds that waiting for the script would take.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

}  // namespace
}  // namespace nuvrel::selfupdate
