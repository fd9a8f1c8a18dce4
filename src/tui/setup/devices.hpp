// DEVICES: the account's device keys, one per device, and removing the key of a device no longer
// used. The list lives in the model (Model.dev), so a second visit shows it at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "client/records_board.hpp"
#include "term/cmd.hpp"
#include "tui/core/deps.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/columns.hpp"
#include "tui/setup/setup.hpp"

namespace nuvrel::tui {

class Model;
struct paletteCmd;

struct deviceRow {
  int64_t ID = 0;
  std::string Label;  // cleaned, one line
  int64_t Added = 0;
  bool Current = false;
  int64_t Expires = 0;  // 0: a permanent key
  friend bool operator==(const deviceRow&, const deviceRow&) = default;
};

struct deviceState {
  bool loaded = false;
  bool failed = false;
  bool offline = false;
  std::string errText;
  Time at{};
  std::vector<deviceRow> rows;
};

class devicesScreen : public screen, public itemLister, public prompter {
 public:
  std::string name() const override { return "DEVICES"; }
  std::string location(const Model&) const override { return "Devices"; }
  term::Cmd init(Model& m) override;
  bool capturing() const override { return confirm; }
  std::string prompt(const drawCtx& dc) const override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  term::Cmd typed(Model& m, const term::Msg& msg) override;
  void sync(Model& m, int width, int height) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  lines head(const Model& m, int width) const;
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;
  std::optional<deviceRow> selected(const Model& m) const;

  int cursor = 0;
  int off = 0;
  int fit = 1;
  bool confirm = false;
  deviceRow target{};
  bool removing = false;

 private:
  const colWidths& widths(const Model& m, int w) const;
  keptCols<colsOver<deviceRow>> cols_{};
};

struct devicesMsg {
  std::vector<client::KeyInfo> keys;
  Error err{};
};

struct deviceRemovedMsg {
  int64_t id = 0;
  std::string shown;
  Error err{};
};

std::vector<deviceRow> rowDevices(const std::vector<client::KeyInfo>& keys);
std::string deviceName(const deviceRow& r);
std::string tempMark(const deviceRow& r);
// When a temporary key stops working: "until 07:03 UTC"; empty for a key that does not expire.
std::string tempUntil(const deviceRow& r);
int permanentKeys(const Model& m);
std::string removeRefusal(const Model& m, const deviceRow& r);

term::Cmd cmdDevices(Model& m);
void onDevices(Model& m, const std::vector<client::KeyInfo>& keys, const Error& err);
term::Cmd onDeviceRemoved(Model& m, int64_t id, const std::string& shown, const Error& err);
std::vector<paletteCmd> deviceCommands(Model& m);
// Message handlers, help context and palette; registerSetup calls it.
void registerDevices();

}  // namespace nuvrel::tui
