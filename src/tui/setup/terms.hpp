// The changed-terms notice: the board's terms kept beside the version the member acknowledged, the
// card face that shows once per run when they differ, and the acknowledgement.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "client/records_board.hpp"
#include "term/cmd.hpp"
#include "term/key.hpp"
#include "tui/setup/setup.hpp"

namespace nuvrel::tui {

class Model;
struct welcomeBlock;

struct termsState {
  std::optional<client::BoardTerms> board{};  // Version as sent; the rest made safe
  std::string acked{};
  bool meKnown = false;
  bool shown = false;
};

struct termsAckMsg {
  std::string version{};
  Error err{};
};

// Keeps the board's terms notice; none without a version that shows as text.
void noteBoardTerms(Model& m, const std::optional<client::BoardTerms>& terms);
// Opens the changed-terms face once, when it is owed and nothing else covers the screen.
void termsWatch(Model& m);
std::vector<welcomeBlock> termsBlocks(const Model& m);
std::vector<std::string> termsHints(int maxScroll);
term::Cmd termsKey(Model& m, const term::KeyPressMsg& k);
term::Cmd termsAcknowledge(Model& m, const std::string& version);
term::Cmd onTermsAck(Model& m, const termsAckMsg& msg);

}  // namespace nuvrel::tui
