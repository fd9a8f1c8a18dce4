#include "tui/writing/pickers.hpp"

#include "tui/writing/composer.hpp"

namespace nuvrel::tui {

// Least forms: the new-thread form fills these in.
void tagKey(composer&, Model&, const std::string&) {}
lines tagLines(composer&, Model&, int, bool) { return {}; }
std::vector<nuvrelChoice> nuvrelOpts(const composer&, Model&) { return {{"", "general"}}; }
std::string nuvrelName(const composer&, Model&) { return "general"; }
term::Cmd nuvrelKey(composer&, Model&, const std::string&) { return {}; }
term::Cmd setNuvrel(composer& c, Model&, const std::string& slug) {
  if (slug == c.nuvrel) return {};
  c.nuvrel = slug;
  c.subnuvrel.clear();
  c.subFilter.clear();
  return {};
}
lines nuvrelLines(composer&, Model&, int, int) { return {}; }
std::vector<nuvrelChoice> subOpts(const composer&, Model&) { return {{"", "none (the nuvrel itself)"}}; }
std::string subnuvrelName(const composer& c) { return c.subnuvrel.empty() ? "none" : "s/" + c.subnuvrel; }
void subKey(composer&, Model&, const term::Key&) {}
lines subnuvrelLines(composer&, Model&, int, int) { return {}; }
std::string nuvrelSlug(const composer& c) { return c.mode == modeThread ? c.nuvrel : std::string(); }

}  // namespace nuvrel::tui
