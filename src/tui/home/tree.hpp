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
#include "tui/home/home.hpp"

namespace nuvrel::tui {

class Model;
struct subnuvrelRow;

class homeTree {
 public:
  std::vector<treeRow> rows(const Model& m) const;
  // The row at the cursor; none when the cursor is outside the rows.
  std::optional<treeRow> selected(const Model& m) const;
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
