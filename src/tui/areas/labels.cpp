/*
 * Builds short labels for display, by cleaning a slug as a tag or by turning a thread list's
 * filter into nothing, a fixed word or a crumb.
 */
#include "tui/areas/labels.hpp"

#include "tui/draw/crumbs.hpp"
#include "tui/draw/rows.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

std::string nuvrelTitleOf(Model&, std::string_view, std::string_view nuvrel) { return cleanTag(nuvrel); }

std::string subLabel(const threadList& l) {
  if (l.subnuvrel.empty()) return {};
  if (l.subnuvrel == "none") return "general";
  return subnuvrelCrumb(l.subnuvrel);
}

}  // namespace nuvrel::tui
