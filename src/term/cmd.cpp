/*
 * Builds commands as values without running them: most factories wrap a message in a command that
 * yields it, so the work starts only when the program acts on that message. Batch and Sequence
 * first filter their lists, and the terminal requests all go through Raw as escape sequences.
 */
#include "term/cmd.hpp"

#include <fmt/format.h>

#include <utility>

#include "term/loop_cmd.hpp"

namespace nuvrel::term {

namespace {

std::vector<Cmd> dropNone(std::vector<Cmd> cmds) {
  std::vector<Cmd> out;
  out.reserve(cmds.size());
  for (auto& c : cmds) {
    if (c) out.push_back(std::move(c));
  }
  return out;
}

Cmd constant(Msg m) { return ConstantCmd{std::move(m)}; }

}  // namespace

Cmd Batch(std::vector<Cmd> cmds) {
  // Dropping comes before the size tests, so {none, a, none} gives a itself, not a batch of one.
  cmds = dropNone(std::move(cmds));
  if (cmds.empty()) return {};
  if (cmds.size() == 1) return std::move(cmds[0]);
  return constant(BatchMsg{std::move(cmds)});
}

Cmd Saved(Cmd read) {
  // Wrapping an empty read would give a non-empty Cmd, which dropNone would then keep.
  if (!read) return {};
  return SavedCmd{std::move(read)};
}

Cmd Sequence(std::vector<Cmd> cmds) {
  cmds = dropNone(std::move(cmds));
  if (cmds.empty()) return {};
  if (cmds.size() == 1) return std::move(cmds[0]);
  return constant(SequenceMsg{std::move(cmds)});
}

Cmd Tick(std::chrono::steady_clock::duration d, TickFunc fn) {
  return TickCmd{d, std::move(fn)};
}

Cmd Quit() { return constant(QuitMsg{}); }
Cmd Suspend() { return constant(SuspendMsg{}); }
Cmd Raw(std::string bytes) { return constant(RawMsg{std::move(bytes)}); }
Cmd Bell() { return Raw("\a"); }
// Base64 keeps a BEL or ESC inside the text from ending the sequence early.
Cmd SetClipboard(std::string_view text) { return Raw("\x1b]52;c;" + Base64(text) + "\a"); }
Cmd RequestForegroundColor() { return Raw("\x1b]10;?\a"); }
Cmd RequestBackgroundColor() { return Raw("\x1b]11;?\a"); }
Cmd RequestMode(int mode) { return Raw(fmt::format("\x1b[?{}$p", mode)); }

std::string Base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Going through unsigned char stops a byte from 0x80 up from sign-extending over its neighbours
  // in v.
  auto at = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest == 1) {
    // The missing low bytes count as zero: "M" gives "TQ==", and "Ma" below gives "TWE=".
    unsigned v = at(i) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    unsigned v = (at(i) << 16) | (at(i + 1) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

}  // namespace nuvrel::term
