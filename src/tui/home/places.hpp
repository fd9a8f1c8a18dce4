// The places of a place-scoped district: the loaded levels, the member's own place, the openers
// and the PLACES screen.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "client/records_subnuvrels.hpp"
#include "clientconfig/config.hpp"
#include "term/cmd.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/columns.hpp"
#include "tui/draw/crumbs.hpp"
#include "tui/draw/rows_places.hpp"
#include "tui/home/home.hpp"

namespace nuvrel::tui {

class Model;
class placeList;
class threadList;
struct districtRow;

// Kept for the whole run.
struct placeState {
  std::map<std::string, placeLoad> placeLists{};  // by plKey
  std::map<std::string, std::string> placeTitles{};  // by path: the last title seen
};

struct placesMsg {
  std::string district{}, parent{};
  client::PlaceList list{};
  Error err{};
};

// A child or a hit as the board sent it, cleaned; a level's children keep no trail.
placeItem placeItemOf(const client::PlaceItem& c, bool withTrail);
// The filter line of the places screen and the picker: editing, a kept filter, or the idle text.
styledLine placeFilterLine(const Model& m, int width, bool editing, const std::string& filter, std::string_view idle);
// How the places screen's and the picker's filters take text: cleaned, cut at 60 characters rather
// than dropped, line feeds and tabs as blanks.
void addPlaceFilter(std::string& filter, std::string_view text);

// district + "\n" + path.
std::string plKey(std::string_view district, std::string_view path);
// The level's entry, made empty when missing.
placeLoad& plist(Model& m, std::string_view district, std::string_view path);
// The level's entry for a drawing, which makes nothing: an empty one when missing.
const placeLoad& plist(const Model& m, std::string_view district, std::string_view path);
placeState& placesOf(Model& m);
// The place state for a drawing, which makes nothing: an empty one when missing.
const placeState& placesOf(const Model& m);
void notePlaceTitle(Model& m, const std::string& path, const std::string& title);

term::Cmd onPlaces(Model& m, const placesMsg& msg);

// "" without a home place.
std::string homePlaceTitle(const Model& m);
// An empty path clears it; an invalid one changes nothing. False when config.toml could not be
// saved: its notice is then on the status line and the caller keeps its own confirmation back.
bool setHomePlace(Model& m, const std::string& path, const std::string& title);

// The common road into a district.
term::Cmd openDistrictByPlace(Model& m, const districtRow& d);
// Pushes the levels between `from` and `path` (those at from's depth or above are on the stack), then the place.
term::Cmd openPlaceChain(Model& m, const std::string& district, const std::string& title, const std::string& from,
                         const std::string& path, bool asList);
term::Cmd openPlace(Model& m, const std::string& district, const std::string& title, const std::string& path,
                    bool asList);
// The place's nuvrels when the district has any, else its threads.
term::Cmd openPlaceNuvrels(Model& m, const std::string& district, const std::string& title, const std::string& place);
std::shared_ptr<threadList> newPlaceThreadList(Model& m, std::string district, std::string title, std::string place);

enum placeKind { placeLevel = 0, placeMine = 1, placeChild = 2, placeHit = 3 };

struct placeRow : placeItem {
  placeKind kind = placeLevel;
  std::string label{};
  // False while no loaded level holds the row's figures: it shows none rather than a wrong 0.
  bool counted = true;
  friend bool operator==(const placeRow&, const placeRow&) = default;
};

// The list that asked, by its serial.
struct placeAsker {
  placeAsker() = default;
  // Takes the serial of the list a message names, so that the list may name itself: `.uid = this`.
  placeAsker(const placeList* l);  // NOLINT(google-explicit-constructor)
  serialNo serial = 0;
};

// What a search of the places below a level answered; `uid` is the asking list.
struct placeSearchMsg {
  placeAsker uid{};
  std::string query{};
  client::PlaceList list{};
  Error err{};
};

// The PLACES screen: the places of a district under one parent place.
class placeList : public screen, public textFocuser, public itemLister, public tapOpener, public crumbGiver {
 public:
  std::string name() const override { return "PLACES"; }
  std::string location(const Model& m) const override;
  term::Cmd init(Model& m) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  term::Cmd typed(Model& m, const term::Msg& msg) override;
  bool capturing() const override { return editing; }
  bool textFocus() const override { return editing; }
  void sync(Model& m, int width, int height) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;
  std::vector<crumb> crumbs(const drawCtx& dc) const override;

  std::vector<placeCrumb> trail(const Model& m) const;
  std::string placeTitle(const Model& m) const;
  std::vector<placeRow> rows(const Model& m) const;
  std::optional<placeRow> selected(const Model& m) const;
  bool matches(std::string_view title) const;
  // Sends the search for the trimmed filter when it changed; none under 2 characters.
  term::Cmd startSearch(Model& m);
  // Appends text to the filter as addPlaceFilter does.
  void addFilter(std::string_view text) { addPlaceFilter(filter, text); }
  // Clears the filter and the search.
  void clearFilter();
  std::string emptyText(const Model& m) const;
  // Keeps an answer only for the current query.
  void takeSearch(const placeSearchMsg& msg);
  // The answer is this list's, to its current query.
  bool asked(const placeSearchMsg& msg) const;

  std::string district{};
  std::string title{};
  std::string parent{};  // empty: the top level
  int cursor = 0;
  int offset = 0;
  int fit = 1;
  int gap = 0;
  std::string filter{};
  bool editing = false;
  struct {
    std::string query{};
    std::vector<placeItem> items{};
    bool loading = false;
  } search{};

 private:
  struct colsFrom {
    int w = 0;
    std::vector<placeRow> rows;
    std::string home;  // marks its row "(mine)"
    friend bool operator==(const colsFrom&, const colsFrom&) = default;
  };
  keptCols<colsFrom> cols_{};
};

std::shared_ptr<placeList> newPlaceList(std::string district, std::string title, std::string parent);

const screen* placeNuvrelsOnStack(const Model& m, std::string_view district, std::string_view place);

}  // namespace nuvrel::tui
