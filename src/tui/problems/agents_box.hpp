// The "Agents may answer" box of the new-thread form.
#pragma once

#include <string>

namespace nuvrel::tui {

class Model;
class composer;

// The box is offered: the board has agent-question settings, the client can open questions, and
// the district (when listed) lets agents answer.
bool agentsOffered(Model& m, const std::string& district);
// The one-line box.
std::string agentsLine(const composer& c, Model& m, int width);

}  // namespace nuvrel::tui
