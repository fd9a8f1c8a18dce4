// A member of a running test board, for end-to-end tests of the real program: starts
// nuvrel-testboard (http or https) with the member's account, makes the member's configuration
// folder (a device key made here, config.toml naming the board and the handle) and runs nuvrel
// in a terminal with that folder and, over https, the board's authority trusted.
//
//   auto ana = e2e::Member::Start({.tls = true});
//   auto t = ana->Run({"version"});
//   ASSERT_TRUE(t->WaitForText("nuvrel "));
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/terminal.hpp"

namespace nuvrel::e2e {

struct MemberOptions {
  std::string handle = "ana";
  bool tls = false;
  std::vector<std::string> boardArgs{};  // more nuvrel-testboard flags ("--auth", "v2", "--seed", FILE)
};

class Member {
 public:
  // nullptr with the reason in err when the board does not start or the folder cannot be made.
  static std::unique_ptr<Member> Start(const MemberOptions& opts = {}, std::string* err = nullptr);
  // Stops the board and removes every file made for it.
  ~Member();
  Member(const Member&) = delete;
  Member& operator=(const Member&) = delete;

  const std::string& URL() const { return url_; }
  const std::string& Handle() const { return handle_; }
  const std::string& PublicKey() const { return publicKey_; }  // standard base64
  const std::filesystem::path& ConfigDir() const { return configDir_; }
  // Over https: the board's certificate authority (PEM), which the program trusts; else empty.
  const std::filesystem::path& CaFile() const { return caFile_; }
  // The folder that holds the configuration folder; HOME of the program.
  const std::filesystem::path& Home() const { return root_; }

  // nuvrel with these arguments (-config-dir placed where its command line reads it) in a
  // terminal of opts' size; opts.args and opts.configDir are set here.
  std::unique_ptr<Terminal> Run(const std::vector<std::string>& args = {}, TerminalOptions opts = {},
                                std::string* err = nullptr) const;

 private:
  Member() = default;
  std::string startBoard(const MemberOptions& opts);

  std::filesystem::path root_, configDir_, caFile_;
  std::string url_, handle_, publicKey_;
  pid_t board_ = -1;
};

}  // namespace nuvrel::e2e
