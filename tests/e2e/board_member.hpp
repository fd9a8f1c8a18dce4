// The real program signed in as a member of an in-process test board, whose faults, request log and
// live stream the test drives: a device key made and registered here, config.toml naming the board,
// the handle and a cache under `root`.
//
//   auto board = testboard::Board::Start({}).value();
//   auto t = e2e::RunAs(*board, home.path, {.extraConfig = "[ui]\nhome = \"classic\"\n"});
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/terminal.hpp"

namespace nuvrel::testboard {
class Board;
struct Request;
}

namespace nuvrel::e2e {

struct RunAsOptions {
  std::string handle = "mira";
  std::string extraConfig{};  // appended to config.toml
  bool trustBoard = true;     // over https: the board's authority trusted
  bool welcomed = true;       // the welcome card already seen on this device, so it does not open
  TerminalOptions terminal{};
  std::string stderrFile{};   // when set: the program's standard error goes there, not to the terminal
};

// Makes root/cfg: the device key registered with the board, config.toml. False (and a test failure)
// when it cannot.
bool MakeMemberFolder(testboard::Board& board, const std::filesystem::path& root, const RunAsOptions& opts = {});
// nuvrel on the folder MakeMemberFolder made; nullptr (and a test failure) when it cannot start.
std::unique_ptr<Terminal> RunIn(testboard::Board& board, const std::filesystem::path& root, RunAsOptions opts = {});
// Both.
std::unique_ptr<Terminal> RunAs(testboard::Board& board, const std::filesystem::path& root, RunAsOptions opts = {});

// A request arrives after the key that sends it, so a test waits for it as for a text: the last
// request to the path (any method when empty), once there is one; nullopt when none came in time.
std::optional<testboard::Request> WaitForRequest(const testboard::Board& board, std::string_view method,
                                                 std::string_view path,
                                                 std::chrono::milliseconds timeout = std::chrono::seconds(15));

// What shapes a screen before a click or a key lands on it: the loads whose answers can still move its
// rows, its selection or what is on top, and the texts those answers bring. An answer the board has
// written is not yet drawn; the texts are, so each load that changes the screen names what it shows
// once drawn (a load whose answer shows as its stand-in did moves nothing, but must not come later).
struct Settled {
  // "GET /v1/radio", or "/v1/districts/*/threads" for any method: the path as a pattern ("*" any run),
  // with "?..." the query too. Every request for it so far must have been answered, and at least as
  // many as it is listed.
  std::vector<std::string> loads;
  std::vector<std::string> shows;
};

// The info rail beside the wide layout's lists, whose parts grow and shrink as their answers come:
// who is on, the active districts (the directory's stand-in until the board's own come), the unread
// counts and notices, the invites, the subscriptions and the stations. `shows` names what those
// answers bring here.
Settled RailSettled(std::vector<std::string> shows);

// Waits until the board has answered the loads and the screen shows the texts; false at the
// deadline, saying what was missing.
bool Settle(Terminal& t, const testboard::Board& board, const Settled& s,
            std::chrono::milliseconds timeout = std::chrono::seconds(15));
// Settles, then clicks the text's first cell (moved right by dx) on the screen as it stands then.
bool ClickSettled(Terminal& t, const testboard::Board& board, const Settled& s, std::string_view text, int dx = 0,
                  std::chrono::milliseconds timeout = std::chrono::seconds(15));

// The body's list pane: each row's columns from the left edge to the first column separator.
std::vector<std::string> ListPaneRows(const VTScreen& s);
// Its words read top to bottom as running text: a sentence that wraps over lines reads whole.
std::string ListPaneWords(const VTScreen& s);
// A screen whose list pane has the text in its row with the cursor mark ("> ").
std::function<bool(const VTScreen&)> ListPaneSelects(std::string_view text);

// Runs a palette command typed whole. The palette gathers its commands when it opens, so one opened
// before the districts have loaded offers none of theirs: once it is seen to hold the whole command
// without offering it, it is closed (and seen closed, or esc and the next ":" would arrive as one alt
// key) and opened again. False when it never offered the command within the timeout.
bool RunPaletteCommand(Terminal& t, const std::string& command,
                       std::chrono::milliseconds timeout = std::chrono::seconds(15));

// Narrows the list that has the keys to the thread with this title, keeps the filter and opens the
// thread; false when a step is not seen within kWait.
bool OpenFiltered(Terminal& t, const std::string& title);

}  // namespace nuvrel::e2e
