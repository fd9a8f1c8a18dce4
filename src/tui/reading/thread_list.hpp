// The one thread-list screen: the home feed, a district's threads (whole, or narrowed to a nuvrel,
// the general area, a subnuvrel, a place, a tag or a listing search), hot, a zone, the mix.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "client/records_threads.hpp"
#include "term/style.hpp"
#include "term/width.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/paged_rows.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/columns.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows_threads.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

class Theme;
struct listMsg;
struct vocabMsg;

// A live reload of one thread list's first page.
struct liveListMsg {
  int64_t uid = 0, gen = 0;
  std::string sort{}, tag{}, nuvrel{};
  client::ThreadPage page{};
  bool offline = false;
  Error err{};
  bool replace = false;  // drop the rows not in the page
};

// The bounds the width rules give the columns of one drawing, worked out once over all rows (lists
// grow without bound).
struct listCols {
  int placeW = 0, nuvrelW = 0, forW = 0, listingW = 0;
  int authorW = 0, distW = 0;
  bool operator==(const listCols&) const = default;
};

// Everything a row's lines are made of besides the row itself: a row drawn in the same look is
// not laid out again.
struct rowLook {
  int w = 0;
  listCols c{};
  colWidths cw{};  // the row's columns as the list sized them
  bool sel = false, blur = false, covered = false, placeRows = false;
  std::string age{};
  std::string nuvrel{}, subnuvrel{};  // the list's own, left out of its rows' second line
  const Theme* theme = nullptr;
  term::Profile profile{};
  term::WidthMode mode{};
  bool operator==(const rowLook&) const = default;
};

// The row's search text: title, author, district and tags joined by blanks, lower-cased.
std::string searchText(const threadRow& r);

class threadList : public screen,
                   public textFocuser,
                   public buttonScreen,
                   public button2Screen,
                   public tapOpener,
                   public itemLister,
                   public pager,
                   public threadRows,
                   public liveReloader,
                   public contextTeller,
                   public nuvrelSwitcher,
                   public crumbGiver,
                   public headerSuffixer,
                   public listScope,
                   public awaiter,
                   public itemHinter,
                   public pagedRows<threadRow, &threadRow::ID, &searchText> {
 public:
  threadList(int64_t uid, listKind kind, std::string slug, std::string title);

  // screen
  std::string name() const override;
  std::string location(const Model& m) const override;
  // The zone, district, places, nuvrel and subnuvrel, each leading back to its list when stacked.
  std::vector<crumb> crumbs(const drawCtx& dc) const override;
  // The sort, and the tag filtered on.
  std::string headerSuffix(const drawCtx& dc) const override;
  term::Cmd init(Model& m) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  // A list marked stale while covered reloads its first page in place.
  term::Cmd uncovered(Model& m) override;
  void sync(Model& m, int width, int height) override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  term::Cmd typed(Model& m, const term::Msg& msg) override;
  bool capturing() const override { return editing; }
  bool textFocus() const override { return editing; }
  // contextTeller: a district's list, else Home's.
  helpCtx helpContext() const override { return kind == listDistrict ? ctxThreadList : ctxHome; }
  std::vector<std::string> hints(const drawCtx& dc) const override;
  // itemHinter: a marketplace's listing filters, the feedback district's bug report, the pin.
  std::vector<std::string> itemHints(const drawCtx& dc) const override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  // buttonScreen: "[ New thread ]" on a district list.
  std::optional<buttonSpan> button(Model& m, int width) override;
  term::Cmd pressButton(Model& m) override;
  // itemLister: the rows as drawn, below the button line and the lines above the rows.
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;

  std::string curSort(const Model& m) const;
  term::Cmd reload(Model& m);
  term::Cmd fetchMore(Model& m);
  term::Cmd maybeMore(Model& m) override;
  term::Cmd loadMore(Model& m);

  term::Cmd toggleSort(Model& m);
  term::Cmd setNuvrel(Model& m, const std::string& to);
  term::Cmd setTag(Model& m, const std::string& to);
  // threadRows
  void setBoost(int64_t id, bool boosted) override;
  void clearUnread(int64_t id, int64_t last) override;
  // liveReloader: on top through "list:<uid>", else marked stale.
  term::Cmd liveLists(Model& m, bool onTop, bool replace) override;

  std::vector<std::string> emptyText(const Model& m) const;
  bool awaiting() const override { return !loaded && loading; }
  std::string secondButton(const Model& m) const;
  std::optional<buttonSpan> button2(Model& m, int width) const override;
  term::Cmd pressButton2(Model& m) override;
  int btnRows() const { return kind == listDistrict ? 1 : 0; }
  // nuvrelSwitcher: a district's list narrowed to a nuvrel, or whose district has nuvrels.
  bool hasNuvrels(const Model& m) const override;
  bool nuvrelScoped() const;
  std::string nuvrelLabel(const Model& m) const;
  std::string what() const;

  // Drawing (list_rows.cpp).
  bool spans() const { return kind != listDistrict; }
  int oneLineFrom() const { return spans() ? 80 : 56; }
  bool placeRows(const Model& m) const;
  // The foot lines under the rows: the listing search's lines, then the filter line.
  int footLines(int w) const;
  // The listing search wrapped as a sentence wraps, so that a filter the member set always shows
  // whole, with the keys that change it whole after it, on its last line or the next; none when
  // nothing is set.
  std::vector<std::string> searchLines(int w) const;
  int placeColW(const Model& m, int w) const;
  int nuvrelColW(const drawCtx& dc, int w) const;
  int forColW(int w) const;
  int listingColW(int w) const;
  listCols colsFor(const drawCtx& dc, int w) const;
  // A row's cells at w cells within the bounds c: in its look, or to be measured (no look).
  std::vector<colCell> cellsOf(const threadRow& r, int w, const listCols& c, const rowLook* look,
                               const Theme& th) const;
  // The columns of a row's (first) line sized over the loaded rows, and `also`, a row drawn that is not
  // among them.
  colWidths sizeRows(const Model& m, const listCols& c, int w, const threadRow* also) const;
  rowLook lookOf(const drawCtx& dc, int w, bool sel, const threadRow& r, const listCols& c, const colWidths& cw) const;
  // A row as this list draws it at w cells, its columns sized over the list's rows and this one.
  lines rowLines(const drawCtx& dc, int w, bool sel, const threadRow& r) const;
  lines rowLines(const Model& m, const threadRow& r, const rowLook& look) const;
  // The row on one line, or the first line of a row on two: the marks, then the columns in the list's
  // widths, the title taking the room the others leave.
  styledLine firstLine(const threadRow& r, const rowLook& look, const Theme& th) const;
  styledLine filterLine(const Model& m, int w) const;

  // uid, kind, slug, title, nuvrel, subnuvrel and place are the listScope's.
  std::string sort{}, tag{}, okSort{}, okTag{};
  std::string okNuvrel{};
  listSearch ls{}, okLs{};
  std::vector<std::string> vocab{};
  bool vocabLoaded = false;
  std::string filter{};
  bool editing = false;
  bool blur = false, pane = false;
  std::vector<client::MovePointer> moved{};
  std::optional<client::SlowMode> slow{};
  // The lines above the rows at the width of the last sync; 0 before any.
  int brigN = 0;
  // A thread the member just started while this list had the keys: its row stands at the top,
  // selected, until a page holds the thread itself or comes after the cursor moved off it.
  std::optional<threadRow> written{};
  // The row at the top, selected; the filter goes when it would hide the row.
  void pinWritten(threadRow r);
  // The rows hold the thread written.
  bool holdsWritten(const std::vector<threadRow>& rs) const;
  // After the rows changed, given the row the cursor was on before and whether the new rows hold the
  // thread written.
  void keepWritten(int64_t was, bool held);

 private:
  term::Cmd onPage(Model& m, const listMsg& msg);
  term::Cmd onLive(Model& m, const liveListMsg& msg);
  term::Cmd onVocab(Model& m, const vocabMsg& msg);
  term::Cmd firstPageCmd(Model& m, const std::string& cursor, bool more);
  // The filter's text, lower-cased; none while a listing search holds the query.
  std::string needle() const override;
  // The last good query's rows and next cursor, while a changed query's cached page shows.
  struct goodRows {
    std::vector<threadRow> rows;
    std::string next;
  };
  std::optional<goodRows> good_{};
  // A drawn row with the row and look it was laid out from.
  struct drawnRow {
    threadRow from;
    rowLook look;
    tui::lines lines;
    bool taken = false;
  };
  // The rows' columns, sized again when the rows, the width, the bounds or (Hot) what the
  // subscriptions cover change.
  struct colsFrom {
    uint64_t rev = 0;
    int w = 0;
    listCols c{};
    int64_t cover = 0;
    bool operator==(const colsFrom&) const = default;
  };
  keptCols<colsFrom> cols_{};
  // What the last drawing left: a cache of its rows, which the next drawing takes again.
  struct lastDrawn {
    // The rows of the last drawing with the row and look each was laid out from.
    std::vector<drawnRow> drawn_{};
    // Holds the theme the kept rows were drawn in, so that its address is not another theme's.
    std::shared_ptr<const Theme> drawnTheme_{};
  };
  drawn<lastDrawn> last;
  friend struct threadListTest;
};

// The model's own handle on a list: on the stack, the classic home, or one of the Home panes'.
std::shared_ptr<threadList> heldList(Model& m, const threadList* l);

// Sets one row's boost state; a row already in that state is left alone.
void boostRow(threadRow& r, bool boosted);

// Width helpers of the list's rows.
std::pair<int, int> oneLineCols(int w, bool spans, int nuvrelW, int extra);
std::string placeShort(const threadRow& r);
std::string fitPlace(const std::string& s, const std::string& a, const std::string& b, int room);
std::vector<seg> authorCellFor(const std::string& name, bool bot, const std::string& ad, const std::string& forH, int w,
                               const Theme& th);
std::string forText(const std::string& handle);
int forCells(const std::string& handle);
std::string nuvrelCell(const threadRow& r);
std::string metaHead(const std::vector<seg>& segs);

}  // namespace nuvrel::tui
