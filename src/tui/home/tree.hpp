// The directory tree of the wide Home layout: zones, districts, nuvrels and subnuvrels as folds.
// The rows are rebuilt from the model on every call; the tree keeps only which nodes are open.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "tui/core/bindings.hpp"

namespace nuvrel::tui {

class Model;
struct subnuvrelRow;

enum treeKind : int {
  treeZone = 0,
  treeDistrict = 1,
  treeNuvrel = 2,
  treeSubnuvrel = 3,
  treeGeneral = 4,  // a district's threads outside its nuvrels
  treeMore = 5,     // further subnuvrels of a nuvrel
  treePlaceholder = 6,
};

struct treeRow {
  int kind = treePlaceholder;
  std::string zone{}, district{}, nuvrel{}, subnuvrel{};
  std::string title{};
  bool fresh = false;
  int64_t more = 0;
  int depth = 0;
  bool kids = false;
  bool open = false;
  bool sub = false;
  std::string via{};  // the bigger subscription that covers the node
  int64_t threads = 0;
  int64_t last = 0;  // Unix ms
  int hue = 0;       // the zone's index in the zone list
  // The node's key in the open map and as the feed's node; empty for placeholders.
  std::string key() const;
};

class homeTree {
 public:
  std::vector<treeRow> rows(Model& m) const;
  // The row at the cursor; none when the cursor is outside the rows.
  std::optional<treeRow> selected(Model& m) const;
  void sync(Model& m, int fitRows);
  // Cursor keys; false for any other key.
  bool move(Model& m, keyID id);
  // Opening a district loads its nuvrels quietly; opening a nuvrel asks for its subnuvrels.
  term::Cmd setOpen(Model& m, bool on, const treeRow& r);
  // The row index under line y of the tree block (line 0 is the header).
  std::optional<int> rowAt(Model& m, int y) const;

  std::map<std::string, bool> open{};  // written on every fold, never pruned
  int cursor = 0;
  int offset = 0;
  int fit = 1;
};

// At most the first 6 subnuvrels under a parent row, and a row for the rest of the total.
std::vector<treeRow> subnuvrelTreeRows(const std::vector<subnuvrelRow>& listed, int64_t total, const treeRow& parent);
// Blanks per level: 1 below a width of 28, else 2.
int treeIndent(int width);

}  // namespace nuvrel::tui
