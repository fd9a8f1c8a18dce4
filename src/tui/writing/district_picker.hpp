// The "New thread" district picker: the districts the member may post in, led by the last one in
// context, the zone in context and the subscriptions, with a filter that also finds subnuvrels.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/areas/areas.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

// One row of the picker: a district, or a subnuvrel in it.
struct ntPickRow {
  districtRow nuv{};
  std::string tag{};  // "last", "this zone", "subscribed" or empty
  std::optional<subnuvrelRow> sub{};
};

class districtPicker : public overlay,
                       public named,
                       public textFocuser,
                       public overlayWheeler,
                       public overlayClicker,
                       public areaHoverer {
 public:
  std::string title() const override { return "New thread"; }
  std::string screenName() const override { return "NEW THREAD"; }
  bool textFocus() const override { return true; }
  int wheelStep() const override { return 1; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  std::optional<tui::hoverArea> hoverArea(Model& m, int x, int y, int width, int height) override;

  // The rows for the current filter, rebuilt from the model every time.
  std::vector<ntPickRow> rows(const Model& m) const;
  void addText(std::string_view text);
  term::Cmd updateInput(Model& m, const term::Msg& msg);
  // Opens the composer for the row at index i; nothing outside the rows.
  term::Cmd pick(Model& m, int i);

  std::string input{};
  int cursor = 0;
  // What the last drawing left: the first row it showed and the rows it had.
  struct lastDrawn {
    int offset = 0;
    int fit = 1;
  };
  drawn<lastDrawn> last;
  bool asked = false;
  std::string zone{};
  // The sentence of the last failed district load while none are loaded, so the picker does not
  // wait for what will not come; "" when none failed.
  std::string failed{};
};

struct districtsMsg;
// Tells the open picker how the district list load ended (the core reports the failure too).
void onPickerDistricts(Model& m, const districtsMsg& msg);

// The picker as the overlay, with the zone in context; the district list load when none is loaded.
term::Cmd openDistrictPicker(Model& m);

}  // namespace nuvrel::tui
