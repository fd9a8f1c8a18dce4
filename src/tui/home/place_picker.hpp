// The place picker: an overlay that walks one district's place tree, level by level or by name.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "term/cmd.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"
#include "tui/home/places.hpp"

namespace nuvrel::tui {

enum pickKind { pickNone = 0, pickThis = 1, pickChild = 2, pickHit = 3 };

struct pickRow {
  pickKind kind = pickNone;
  std::string path{};
  std::string label{};
  int64_t under = 0;  // places under this one
  std::vector<placeCrumb> trail{};  // search hits only
};

// Letters filter at once, as "/" and then letters do; only named keys move, choose and back out.
class placePicker : public overlay, public named, public overlayWheeler, public textFocuser {
 public:
  std::string title() const override { return head; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  std::string screenName() const override { return "PICK A PLACE"; }
  int wheelStep() const override { return 1; }
  // Every letter is the filter's, q too.
  bool textFocus() const override { return true; }

  // Shows the level afresh; loads it unless it is loaded.
  term::Cmd goTo(Model& m, const std::string& level);
  std::vector<placeCrumb> trail(const Model& m) const;
  std::vector<pickRow> rows(const Model& m) const;

  std::string district{};
  std::string head{};
  std::string parent{};
  bool noPlace = false;
  // An empty path: no place.
  std::function<term::Cmd(Model&, const std::string&, const std::vector<placeCrumb>&)> pick{};
  // Backing out of the top level; none closes the overlay.
  std::function<term::Cmd(Model&)> cancel{};
  int cursor = 0;
  drawn<int> offset;     // what the last drawing left: the first row it showed
  std::string filter{};  // the list's too: set there at every change
  bool editing = false;
  std::shared_ptr<placeList> list{};

 private:
  term::Cmd choose(Model& m);
  term::Cmd back(Model& m);
  term::Cmd search(Model& m);
  // Backspace or a key's text changes the filter: the first row selected, the search asked. A key
  // without text does nothing.
  term::Cmd edit(Model& m, const term::Msg& key);
  void clearFilter();
  void clamp(int n);
};

// A picker at the start level with its load; the caller sets pick (and cancel) and shows it.
std::pair<std::shared_ptr<placePicker>, term::Cmd> newPlacePicker(Model& m, std::string district, std::string head,
                                                                 const std::string& start, bool noPlace);

}  // namespace nuvrel::tui
