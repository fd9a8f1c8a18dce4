// A tmux server of the test's own, for what only a real terminal does: with set-clipboard on, tmux
// takes an OSC 52 copy into its paste buffer. Its socket lives in a folder made for it, and the
// server and the folder go when it is dropped (tmux leaves its socket behind when killed).
//
//   if (!e2e::Tmux::Available()) GTEST_SKIP() << "no tmux";
//   auto tmux = e2e::Tmux::Start(program, 100, 30);
//   ASSERT_NE(tmux->WaitPane("Home ›"), "");
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "e2e/terminal.hpp"

namespace nuvrel::e2e {

class Tmux {
 public:
  static bool Available();
  // A detached session of that size running the shell command; nullptr (and err) when it does not start.
  static std::unique_ptr<Tmux> Start(const std::string& command, int cols, int rows, std::string* err = nullptr);
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // tmux send-keys with these arguments ("g v", "Enter", "' '").
  bool SendKeys(std::string_view keys);
  std::string Pane();
  // The pane once it holds want; "" at the deadline.
  std::string WaitPane(std::string_view want, std::chrono::milliseconds timeout = kWait);
  bool WaitPaneLacks(std::string_view text, std::chrono::milliseconds timeout = kWait);
  // Whether the paste buffer came to hold exactly want.
  bool WaitBuffer(std::string_view want, std::chrono::milliseconds timeout = kWait);

 private:
  Tmux() = default;
  std::optional<std::string> run(std::string_view args);

  std::filesystem::path dir_;
  std::string tmux_;  // the command line up to its arguments, socket named
};

}  // namespace nuvrel::e2e
