// The NUVRELS and SUBNUVRELS screens and the nuvrel picker of a district list.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "client/records_subnuvrels.hpp"
#include "term/cmd.hpp"
#include "term/msg.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/columns.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

// One row of the NUVRELS screen.
enum nuvrelKind : int { nuvrelAll = 0, nuvrelGeneral = 1, nuvrelOne = 2 };
struct nuvrelItem {
  int kind = nuvrelAll;
  std::string slug{};  // the nuvrel's; empty for the other kinds
  std::string title{}, blurb{};
  int64_t threads = 0;
  int64_t last = 0;  // Unix ms; 0 none
  bool own = false;
  std::string via{};  // the bigger subscription that covers the row
  friend bool operator==(const nuvrelItem&, const nuvrelItem&) = default;
};

// The NUVRELS screen of one district, or of one place of it. It keeps no rows: every call works
// them out from the district's nuvrel state, the district list and the place levels.
class nuvrelList : public screen, public itemLister, public liveReloader, public crumbGiver {
 public:
  std::string name() const override { return "NUVRELS"; }
  std::string location(const Model& m) const override;
  term::Cmd init(Model& m) override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  void sync(Model& m, int width, int height) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;
  // The district's nuvrels and the districts again, quietly.
  term::Cmd uncovered(Model& m) override;
  // On top: its district ("zones:<district>") and the district list ("nuvrels") reload.
  term::Cmd liveNuvrels(Model& m) override;
  // The district's zone and the district.
  std::vector<crumb> crumbs(const drawCtx& dc) const override;

  std::vector<nuvrelItem> items(const Model& m) const;
  std::optional<nuvrelItem> selected(const Model& m) const;

  std::string district{};
  std::string title{};
  std::string place{};  // empty: the whole district
  int cursor = 0, offset = 0, fit = 1, rowH = 2, gap = 0;

 private:
  term::Cmd open(Model& m);
  term::Cmd subscribe(Model& m);
  // A row's cells in the list's columns.
  std::vector<colCell> cellsOf(const drawCtx& dc, const nuvrelItem& it) const;
  // The columns, sized again when the rows or the width change.
  keptCols<colsOver<nuvrelItem>> cols_{};
};
std::shared_ptr<nuvrelList> newNuvrelList(std::string district, std::string title, std::string place = {});

// One answered page of a SUBNUVRELS screen.
struct subListMsg {
  std::string district{}, nuvrel{};
  int64_t gen = 0;
  client::SubnuvrelPage page{};
  bool more = false;  // asked with a cursor: appended
  Error err{};
};

// One drawn item of a SUBNUVRELS screen.
enum subItemKind : int { subAll = 0, subGeneral = 1, subOne = 2, subButton = 3 };
struct subItem {
  int kind = subAll;
  subnuvrelRow row{};  // for a subnuvrel
  std::string title{}, blurb{};
  int64_t threads = 0;
  int64_t last = 0;
  friend bool operator==(const subItem&, const subItem&) = default;
};

// Every subnuvrel of one nuvrel, page by page, with a sort, a typed filter and the button row.
class subnuvrelList : public screen, public itemLister, public textFocuser, public tapOpener, public crumbGiver,
                      public headerSuffixer {
 public:
  std::string name() const override { return "SUBNUVRELS"; }
  std::string location(const Model& m) const override;
  term::Cmd init(Model& m) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  bool capturing() const override { return editing; }
  bool textFocus() const override { return editing; }
  term::Cmd typed(Model& m, const term::Msg& msg) override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  void sync(Model& m, int width, int height) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;
  // The district's zone, the district (back to its NUVRELS screen) and the nuvrel.
  std::vector<crumb> crumbs(const drawCtx& dc) const override;
  // " · " and the sort's label.
  std::string headerSuffix(const drawCtx& dc) const override;

  // A new first page: a new generation, so answers of earlier loads are dropped.
  term::Cmd reload(Model& m);
  term::Cmd fetch(Model& m, const std::string& cursor);
  // The rows the filter keeps.
  std::vector<subnuvrelRow> visible() const;
  std::vector<subItem> items(const Model& m) const;
  std::optional<subItem> selected(const Model& m) const;
  std::string emptyText() const;

  std::string district{}, title{}, nuvrel{}, sort{};
  std::string filter{};
  bool editing = false;
  std::vector<subnuvrelRow> rows{};
  std::string next{};
  int64_t gen = 0;
  bool loaded = false, loading = false, failed = false, offline = false, more = false;
  int cursor = 0, offset = 0, fit = 1, rowH = 2, gap = 0;

 private:
  term::Cmd open(Model& m);
  term::Cmd subscribe(Model& m);
  void cycleSort(Model& m);
  // The lines above the items' end that the filter line leaves.
  bool filterShown() const { return editing || !filter.empty(); }
  // subFindText of the rows so far, in order: made by sync, before the frame filters with them.
  std::vector<std::string> findTexts_{};
  // An item's cells in the row's columns; titles: the first line holds the subnuvrel's title.
  std::vector<colCell> cellsOf(const drawCtx& dc, const subItem& it, bool titles) const;
  // The columns, sized again when the items or the width change.
  struct colsFrom {
    int w = 0;
    bool titles = false;
    std::vector<subItem> items;
    friend bool operator==(const colsFrom&, const colsFrom&) = default;
  };
  keptCols<colsFrom> cols_{};
};
std::shared_ptr<subnuvrelList> newSubnuvrelList(std::string district, std::string title, std::string nuvrel,
                                                std::string sort);
// The label of a sort: "most active", "newest", "by name"; "" for any other.
std::string subSortLabel(const std::string& sort);
// Whether and how much the member may start subnuvrels, from the last eligibility answer.
lines eligibilityLines(const Model& m, int width);
// No eligibility answer yet, eligible or exempt.
bool mayStartSubnuvrel(const Model& m);
// The button row's second line.
std::string newSubnuvrelLine(const Model& m);

// Picks the nuvrel of a district list: all, the general threads, or one nuvrel.
class nuvrelPicker : public overlay, public overlayWheeler, public overlayClicker, public areaHoverer {
 public:
  // The cursor starts on the list's own choice, as the model offers the choices when it opens.
  nuvrelPicker(const Model& m, std::shared_ptr<threadList> list);
  std::string title() const override { return "Switch nuvrel"; }
  std::vector<std::string> hints() const override { return {"enter pick", "↑↓ move", "esc cancel"}; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  int wheelStep() const override { return 1; }
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  std::optional<tui::hoverArea> hoverArea(Model& m, int x, int y, int width, int height) override;
  // The choice drawn on body line y, if any.
  std::optional<int> choiceAt(const Model& m, int y, int height) const;

  std::shared_ptr<threadList> tl;
  int cursor = 0;
  drawn<int> offset{};  // what the last drawing left: the first choice it showed

 private:
  // Body lines above the first choice: the title, a blank, and the status line until loaded.
  int top(const Model& m) const;
};

}  // namespace nuvrel::tui
