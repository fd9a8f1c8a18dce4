// The offer to add an agent after joining, as the welcome card's add-an-agent face shows it. Least
// form: the offer is not opened yet (the add-agent form it leads to is still to come); the face's
// text, buttons, hints, keys and choice are here for the card.
#pragma once

#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "term/key.hpp"

namespace nuvrel::tui {

class Model;
struct welcomeBlock;

// Shows the offer when it is owed; for now only settles the pending flag.
void maybeAgentOffer(Model& m);
std::vector<welcomeBlock> agentOfferBlocks(Model& m);
std::vector<std::string> agentOfferButtons();
std::vector<std::string> agentOfferInfo();
// The notice after "[ Not now ]" for a window w columns wide.
std::string agentOfferLaterText(int w);
term::Cmd agentOfferKey(Model& m, const term::KeyPressMsg& k);
term::Cmd agentOfferChoose(Model& m, int button);

}  // namespace nuvrel::tui
