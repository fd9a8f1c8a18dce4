/*
 * Runs the update command against a board and a download site on loopback https and checks which
 * build ends up in place. Small shell scripts play the programs, and SetUp points the global
 * programFile at exe, so a swap touches a file in a temporary folder. run() passes a test's flags
 * to runUpdate together with the board's address; answer() supplies the reply to the download
 * question through stdinIsTerminal and updateInput. Tests then read exe, its .prev copy and the
 * site's request counts to see what was changed or fetched. TearDown resets the globals for the
 * next test.
 */
#include "cmd/nuvrel/update.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "base/build_settings.hpp"
#include "board/board.hpp"
#include "board/dlsite.hpp"
#include "selfupdate/selfupdate.hpp"
#include "testutil/capture.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::cmd {
namespace {

namespace fs = std::filesystem;
using testutil::ReadFile;
using testutil::WriteFile;

using testutil::Capture;

struct Outcome {
  int code;
  std::string out, err;
};

// The version in the echoed line is what the tests expect to see in the "Updated nuvrel" message.
// Any change to the body also changes the file's checksum.
std::string script(std::string_view body) { return fmt::format("#!/bin/sh\n{}\n", body); }

// A board on loopback https whose document names a download site, the site itself, and a program
// file of our own in place of this test's.
class UpdateCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    board = testboard::Board::Start({.tls = true}).value();
    site = testboard::DownloadSite::Start().value();
    // SSL_CERT_FILE names a single file, so the CA certificates of both servers are joined in it;
    // with one missing, connections to that server would fail verification.
    WriteFile(dir / "ca.pem", board->CaPem() + site->CaPem());
    setenv("SSL_CERT_FILE", (dir / "ca.pem").c_str(), 1);
    WriteFile(exe, script("echo nuvrel dev"), fs::perms::owner_all);
    site->PutFile("nuvrel-linux-amd64", newBuild);
    // The sums have to be published after the file is put there. A later PutFile without a new
    // PublishSums leaves the list describing the old bytes, which AChecksumMismatchNamesBothSums
    // relies on.
    ASSERT_TRUE(site->PublishSums());
    // Doubled braces are literal ones in the format string. The slash added behind the address
    // does not appear in the messages the tests expect.
    ASSERT_TRUE(board->PatchBoard(fmt::format(R"({{"client":{{"download_base":"{}/"}}}})", site->URL())));
    programFile = [this]() -> Result<std::string> { return exe.string(); };
  }
  void TearDown() override {
    unsetenv("SSL_CERT_FILE");
    programFile = selfupdate::Executable;
    stdinIsTerminal = [] { return ::isatty(STDIN_FILENO) == 1; };
    updateInput = STDIN_FILENO;
  }

  // The board and a private configuration folder are added behind the test's own flags, so the
  // caller must not end on a flag that still waits for its value. A test that needs another board
  // calls runUpdate itself.
  Outcome run(std::vector<std::string> args) {
    args.insert(args.end(), {"-server", board->URL(), "-config-dir", (dir / "cfg").string()});
    Capture out, err;
    int code = runUpdate(args, out.f, err.f);
    return {code, out.text(), err.text()};
  }

  // The member's answer to the question, on a pipe that says it is a terminal.
  void answer(std::string_view line) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The line fits in the pipe's buffer, so the write finishes before anyone reads. Closing the
    // write end afterwards lets the reader see end of file behind the line instead of waiting for
    // more.
    ASSERT_EQ(::write(fds[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ::close(fds[1]);
    // The fixture owns the read end. A second answer() overwrites this field, so the earlier
    // descriptor has to be closed first.
    pipeIn = fds[0];
    updateInput = fds[0];
    stdinIsTerminal = [] { return true; };
  }
  // Runs after TearDown, which has already pointed updateInput back at standard input, so the
  // descriptor is no longer in use when it is closed. A value of -1 means there is nothing to
  // close.
  ~UpdateCommand() override {
    if (pipeIn >= 0) ::close(pipeIn);
  }

  testutil::TempDir dir{"updcmd"};
  testutil::TempDir bin{"updcmd-bin"};
  fs::path exe = bin / "nuvrel";
  std::string newBuild = script("echo nuvrel 1a2b3c4+20270101");
  std::unique_ptr<testboard::Board> board;
  std::unique_ptr<testboard::DownloadSite> site;
  int pipeIn = -1;
};

TEST_F(UpdateCommand, UsageErrors) {
  Capture out, err;
  // A stray word gives the one-line usage and -h the longer help; both go to the error stream with
  // code 2.
  EXPECT_EQ(runUpdate({"now"}, out.f, err.f), 2);
  EXPECT_EQ(err.text(),
            "nuvrel: usage: nuvrel update [-check] [-force] [-base URL] [-yes] [-config-dir DIR] [-server URL]\n");
  Capture out2, err2;
  EXPECT_EQ(runUpdate({"-h"}, out2.f, err2.f), 2);
  EXPECT_NE(err2.text().find("Usage of nuvrel update:"), std::string::npos);
}

TEST_F(UpdateCommand, DevelopmentBuildIsReplacedOnlyWhenAsked) {
  // Declining to replace a development build is not a failure: the code is 0 and the advice goes
  // to standard output.
  auto plain = run({});
  EXPECT_EQ(plain.code, 0);
  EXPECT_EQ(plain.out,
            "This is a development build (dev); it is not replaced unless you ask. Run: nuvrel update -force\n");
  auto check = run({"-check", "-base", site->URL()});
  EXPECT_EQ(check.code, 0) << check.err;
  EXPECT_EQ(check.out, "The published build differs from this one (dev). Run: nuvrel update -force\n");
  // The check gets its answer without fetching the build itself.
  EXPECT_EQ(site->Count("/dl/nuvrel-linux-amd64"), 0);
}

// A site named by host: "localhost" is this machine's loopback without a lookup, so the check answers on
// a machine with no hosts file (or one that names localhost for IPv4 alone) as well.
TEST_F(UpdateCommand, CheckReachesASiteByName) {
  const std::string numeric = "https://127.0.0.1:";
  ASSERT_TRUE(site->URL().starts_with(numeric)) << site->URL();
  const std::string byName = "https://localhost:" + site->URL().substr(numeric.size());
  auto check = run({"-check", "-base", byName});
  EXPECT_EQ(check.code, 0) << check.err;
  EXPECT_EQ(check.out, "The published build differs from this one (dev). Run: nuvrel update -force\n");
  EXPECT_EQ(site->Count("/dl/SHA256SUMS"), 1);
}

TEST_F(UpdateCommand, BoardNamedSiteAsksOnATerminalAndAdvisesOnAPipe) {
  stdinIsTerminal = [] { return false; };
  // Without a terminal the question cannot be put, so the command fails and names both ways on:
  // the board's site or the built-in one.
  auto pipe = run({"-force"});
  EXPECT_EQ(pipe.code, 1);
  const std::string question = fmt::format("The board at {} names {} as its download site, not {}.", board->URL(),
                                           site->URL(), settings::DownloadSite);
  EXPECT_EQ(pipe.err, fmt::format("nuvrel: {} Run nuvrel update -base {} to use it, or nuvrel update -base {} for the "
                                  "built-in one.\n",
                                  question, site->URL(), settings::DownloadSite));

  // A bare Enter takes the default, which is no. The typed newline is not echoed on a pipe, so the
  // expected output has "Nothing was changed." right behind the prompt.
  answer("\n");
  auto declined = run({"-force"});
  EXPECT_EQ(declined.code, 1);
  EXPECT_EQ(declined.out, question + " Download nuvrel from there? [y/N] Nothing was changed.\n");
  EXPECT_EQ(ReadFile(exe), script("echo nuvrel dev"));

  ::close(std::exchange(pipeIn, -1));
  // Blanks around the word and its capitals do not matter. The first pipe's read end was closed
  // just before, because this call replaces pipeIn.
  answer("  YeS \n");
  auto agreed = run({"-force"});
  EXPECT_EQ(agreed.code, 0) << agreed.err;
  EXPECT_NE(agreed.out.find("Downloading nuvrel-linux-amd64 from " + site->URL() + " ...\n"), std::string::npos);
  EXPECT_NE(agreed.out.find("Updated nuvrel: dev -> 1a2b3c4+20270101\nThe previous version is kept as " + exe.string() +
                            ".prev.\n"),
            std::string::npos)
      << agreed.out;
  EXPECT_EQ(ReadFile(exe), newBuild);
  EXPECT_EQ(ReadFile(exe.string() + ".prev"), script("echo nuvrel dev"));

  // The file on disk now matches the published sum, so there is nothing to swap. The message still
  // says dev because that is the version of the running test program, not of the script at exe.
  auto again = run({"-force", "-yes"});
  EXPECT_EQ(again.code, 0);
  EXPECT_NE(again.out.find("nuvrel dev is already the published build.\n"), std::string::npos) << again.out;
}

// Another file that names the same version is still a swap, with the old file kept: it is said so.
TEST_F(UpdateCommand, AnotherFileOfTheSameVersionIsReportedAsSwappedIn) {
  // The added "; true" changes the bytes, and so the checksum, while the printed version stays
  // dev. This shows that the checksum decides on the swap, not the version.
  const std::string sameVersion = script("echo nuvrel dev; true");
  site->PutFile("nuvrel-linux-amd64", sameVersion);
  ASSERT_TRUE(site->PublishSums());
  auto got = run({"-force", "-base", site->URL()});
  EXPECT_EQ(got.code, 0) << got.err;
  EXPECT_NE(got.out.find("Updated nuvrel: dev -> dev\nThe previous version is kept as " + exe.string() + ".prev.\n"),
            std::string::npos)
      << got.out;
  EXPECT_EQ(got.out.find("up to date"), std::string::npos) << got.out;
  EXPECT_EQ(ReadFile(exe), sameVersion);
  EXPECT_EQ(ReadFile(exe.string() + ".prev"), script("echo nuvrel dev"));

  // The file was swapped in by the run above, so this call finds the published build in place and
  // still succeeds, giving the version as its value.
  auto self = selfUpdate(Context::Background(), site->URL());
  ASSERT_TRUE(self) << self.error().text();
  EXPECT_EQ(*self, "dev");
}

TEST_F(UpdateCommand, PackageManagerFolderGivesTheInstallHint) {
  // The path alone leads to the refusal, and the zero count below shows that it comes before the
  // site is asked for its sums.
  programFile = []() -> Result<std::string> { return std::string("/nix/store/abc-nuvrel/bin/nuvrel"); };
  auto got = run({"-force", "-yes"});
  EXPECT_EQ(got.code, 1);
  EXPECT_EQ(got.err, fmt::format("nuvrel: cannot update /nix/store/abc-nuvrel/bin/nuvrel: it looks like a package "
                                 "manager installed it (nix/store); update it with that package manager.\nInstall the "
                                 "newest version with:\n  curl -fsSL {}/install | sh\n",
                                 settings::DownloadSite));
  EXPECT_EQ(site->Count("/dl/SHA256SUMS"), 0);

  // The same refusal through selfUpdate, with the install hint on the one line instead of on lines
  // of its own.
  auto self = selfUpdate(Context::Background(), site->URL());
  ASSERT_FALSE(self);
  EXPECT_TRUE(self.error().text().ends_with(
      fmt::format(". Install the newest version with: curl -fsSL {}/install | sh", settings::DownloadSite)));
}

// A site the board names is shown and advised whole, however long a host DNS allows.
TEST_F(UpdateCommand, ALongSiteIsAdvisedWhole) {
  std::string host;
  // Builds the longest host DNS allows: three labels of 63 and one of 61, plus three dots, make
  // 189 + 61 + 3 = 253. Nothing has to answer there, since without a terminal the command stops at
  // the advice.
  for (int i = 0; i < 4; ++i) host += (i ? "." : "") + std::string(i < 3 ? 63 : 61, 'a' + i);
  ASSERT_EQ(host.size(), 253u);
  const std::string far = "https://" + host + "/builds";
  ASSERT_TRUE(board->PatchBoard(fmt::format(R"({{"client":{{"download_base":"{}"}}}})", far)));
  stdinIsTerminal = [] { return false; };
  auto advised = run({"-force"});
  EXPECT_EQ(advised.code, 1);
  EXPECT_EQ(advised.err,
            fmt::format("nuvrel: The board at {} names {} as its download site, not {}. Run nuvrel update -base {} to "
                        "use it, or nuvrel update -base {} for the built-in one.\n",
                        board->URL(), far, settings::DownloadSite, far, settings::DownloadSite));
}

// A download that differs from the published list names both sums whole, so they can be compared.
TEST_F(UpdateCommand, AChecksumMismatchNamesBothSums) {
  // The sums are not published again, so the list still holds the checksum of the build from
  // SetUp.
  site->PutFile("nuvrel-linux-amd64", script("echo nuvrel 1a2b3c4+20270101; true"));
  auto got = run({"-force", "-base", site->URL()});
  EXPECT_EQ(got.code, 1);
  std::smatch sums;
  // The whole error text has to match, so a shortened sum would fail here. A SHA-256 is 256 bits,
  // which makes 64 hex digits at four bits each.
  ASSERT_TRUE(std::regex_match(got.err, sums,
                               std::regex("nuvrel: update failed: checksum mismatch; nothing was changed "
                                          "\\(nuvrel-linux-amd64 has SHA-256 ([0-9a-f]{64}), but SHA256SUMS says "
                                          "([0-9a-f]{64})\\)\n")))
      << got.err;
  EXPECT_NE(sums[1], sums[2]);
  EXPECT_EQ(ReadFile(exe), script("echo nuvrel dev"));
}

// Accepts newline and the range from space to tilde. Bytes of 0x80 and up fail whether char is
// signed or not: they are negative and below space, or they are above 0x7e. Empty text passes.
bool printableLines(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c == '\n' || (c >= ' ' && c < 0x7f); });
}

// The site is refused at the check, before anything is asked of it or shown, whoever names it: the
// refusal leads with its reason and writes nothing but printable text.
TEST_F(UpdateCommand, SiteIsRefusedAtTheCheck) {
  struct Case {
    std::string site, why;
  };
  // The first three hide characters of the host behind percent escapes: %31 stands for 1, %30x30
  // for 0x30 and %7F for the delete control. The next two hold a control character, a text
  // direction override and a Cyrillic letter that looks like a Latin o; the message must spell
  // these out as escapes. The last host is one label of 300, over both limits.
  for (const Case& c : std::vector<Case>{
           {"https://%31", "the download site \"https://%31\" is not a valid URL\n"},
           {"https://%30x30", "the download site \"https://%30x30\" is not a valid URL\n"},
           {"https://%7Fx.example", "the download site \"https://%7Fx.example\" is not a valid URL\n"},
           {"https://get.example/\u009b2J\u202eexe",
            "the download site \"https://get.example/\\x9b2J\\u202eexe\" must be printable ASCII\n"},
           {"https://l\u043ecalhost", "the download site \"https://l\\u043ecalhost\" must be printable ASCII\n"},
           {"https://" + std::string(300, 'a'),
            "the download site names a host longer than DNS allows (253 characters, 63 between dots): "},
       }) {
    auto given = run({"-force", "-base", c.site});
    EXPECT_EQ(given.code, 1) << c.site;
    EXPECT_TRUE(given.err.starts_with("nuvrel: " + c.why)) << given.err;
    EXPECT_EQ(given.out, "");

    // The same address now comes from the board. With -yes the run cannot stop at the question, so
    // an error here is the refusal itself.
    ASSERT_TRUE(board->PatchBoard(fmt::format(R"({{"client":{{"download_base":"{}"}}}})", c.site)));
    auto named = run({"-force", "-yes"});
    EXPECT_EQ(named.code, 1) << c.site;
    EXPECT_TRUE(named.err.starts_with("nuvrel: " + c.why)) << named.err;
    EXPECT_EQ(named.out, "");

    // Without -yes or a terminal a valid site would bring the advice to use -base; a refused one
    // must give the same error as before.
    stdinIsTerminal = [] { return false; };
    auto advised = run({"-force"});
    EXPECT_EQ(advised.err, named.err) << "refused, not advised";
    EXPECT_TRUE(printableLines(given.err + named.err + advised.out)) << c.site;
    EXPECT_EQ(ReadFile(exe), script("echo nuvrel dev"));
  }
}

TEST_F(UpdateCommand, BoardOutOfReachIsAWarning) {
  Capture out, err;
  // Calls runUpdate directly because run() would name the fixture's board. Port 1 on loopback is
  // expected to have no listener, and the site given with -base is enough for the check to
  // succeed.
  int code = runUpdate({"-server", "https://127.0.0.1:1", "-config-dir", (dir / "cfg").string(), "-check", "-base",
                        site->URL()},
                       out.f, err.f);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(err.text().starts_with("nuvrel: could not ask the board at https://127.0.0.1:1 which build is newest ("))
      << err.text();
  // The reason between the brackets depends on the system, so just the two ends of the message are
  // compared.
  EXPECT_TRUE(err.text().ends_with("); comparing checksums instead.\n"));
}

}  // namespace
}  // namespace nuvrel::cmd
