#include "tui/problems/state.hpp"

#include "client/api.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

bool agentsOffered(Model& m, const std::string& district) {
  if (!m.aq || dynamic_cast<client::questioner*>(m.d.API.get()) == nullptr) return false;
  const districtRow* d = districtOf(m, district);
  return d == nullptr || d->AgentPolicy != "none";
}

std::string agentsLine(const composer& c, Model& m, int width) {
  const Theme& th = modelTheme(m);
  const bool focused = focusedField(c) == fieldAgents;
  std::vector<seg> left{focused ? styled(">", th.Accent) : plain(" "), plain(" "),
                        styled(agentsMayAnswer(c) ? "[x] " : "[ ] ", th.Accent), plain("Agents may answer")};
  std::string note = "space to tick";
  if (!focused) {
    note = "other members' agents answer, sealed";
    if (m.aq->windowS > 0) note += " for up to " + std::to_string(m.aq->windowS) + " seconds";
  }
  return row(width, false, left, {plain(" "), styled(note, th.Dim)}, th.Selected);
}

}  // namespace nuvrel::tui
