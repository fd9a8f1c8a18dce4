// The Home feed strip: the feed options, the open node's label and "[ Browse ]".
#pragma once

#include <string>
#include <vector>

namespace nuvrel::tui {

class Model;
class homePanes;

// opt 0..3 a feed option, 4 the open node's label, 5 "[ Browse ]"; x from the strip's left edge.
struct stripItem {
  int opt = 0;
  int x = 0;
  int w = 0;
  std::string text{};
};
inline constexpr int stripNode = 4;
inline constexpr int stripBrowse = 5;

// The feed options and the node label for a strip of that width.
std::vector<stripItem> optionParts(const Model& m, const homePanes& hp, int width);
// The same with "[ Browse ]" when it fits and the strip stands on a row of its own.
std::vector<stripItem> barParts(const Model& m, const homePanes& hp, int width);
// The item drawn selected: the node label while the node is shown, else the feed option.
int barSelected(const homePanes& hp);
// The list pane's width while the strip is inside it, else the screen's.
int barAvail(const Model& m);
// The open node's crumbs joined with " › ", then " · " and its list's listing filter when one is set.
std::string nodeLabel(const Model& m, const homePanes& hp);
// The same in brackets within room cells. The place names give way first, as the header's crumbs do
// (leading ones dropped, the rest shortened), so the filter stays while the last name fits beside it.
std::string nodeLabelIn(const Model& m, const homePanes& hp, int room);
// Ends a filter being typed in the feed shown; the filter stays.
void finishFilter(Model& m, homePanes& hp);

}  // namespace nuvrel::tui
