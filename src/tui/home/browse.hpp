// The BROWSE screen: the zones with the member's subscriptions above them, or one zone's districts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "term/style.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/crumbs.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home.hpp"

namespace nuvrel::tui {

// One row of the list, rebuilt on every use.
struct browseItem {
  std::string slug{};
  std::string title{};
  bool subscribed = false;
  int64_t threads = 0;
  int64_t last = 0;  // Unix ms; 0 for none
  bool isZone = false;
  bool sponsored = false;
  districtRow district{};  // a zone's district rows only
  int64_t districtsN = 0;
  std::string via{};  // the bigger subscription that covers it
  bool head = false;
  bool unknown = false;  // no count column
  bool mine = false;     // a row of the subscription group
  std::string gDistrict{}, gNuvrel{}, gSub{};
};

class browse : public screen, public crumbGiver {
 public:
  std::string name() const override { return "BROWSE"; }
  std::string location(const Model& m) const override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  void sync(Model& m, int width, int height) override;
  std::vector<crumb> crumbs(const drawCtx& dc) const override;

  std::vector<browseItem> items(const Model& m) const;
  // Subnuvrels, nuvrels, districts, then the "Zones" header; only at the top level, without a
  // reader column, once the store has loaded.
  std::vector<browseItem> subscribedGroup(const Model& m) const;
  term::Style nameStyle(const Model& m, const browseItem& it, bool quiet, const term::Style& base) const;
  // Moves the cursor off a header, upwards after an upward key.
  void skipHead(const std::vector<browseItem>& its, bool up);
  // The cursor stands on a zone or district rather than a header or past the rows.
  bool onItem(const std::vector<browseItem>& its) const;

  std::string zone{};  // empty: the top level
  std::string title{};
  int cursor = 0;
  int offset = 0;
  int fit = 1;
  bool placed = false;
  // The row the cursor stood on at the last sync, so that rows coming in above it (the
  // subscriptions answering after the zones) do not slide another row under it.
  std::string atKey{};
  int atIndex = -1;
};

// The districts with any activity, latest first; ties keep their order.
std::vector<districtRow> districtsByActivity(const std::vector<districtRow>& in);
// [home, Browse], the reader and the overlay closed; the zones and districts load.
term::Cmd goBrowse(Model& m);

}  // namespace nuvrel::tui
