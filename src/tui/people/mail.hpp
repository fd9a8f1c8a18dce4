// The MAIL screen: the member's direct-message conversations, saved copy first, then fresh pages,
// live reloads merged in without losing the pages already loaded, and unread counts already read
// on this device hidden.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "client/records_messages.hpp"
#include "term/cmd.hpp"
#include "tui/core/paged_rows.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/columns.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/people/people.hpp"

namespace nuvrel::tui {

class Theme;

// One answer for the conversation list.
struct mailMsg {
  client::ConversationPage page{};
  bool offline = false;  // taken from the cache: the service was unreachable
  Error err{};
  bool fresh = false;
  bool more = false;     // a next page
  bool quiet = false;    // failures are not reported
  bool replace = false;  // the page replaces the list instead of merging with it
};

class mailScreen : public screen,
                   public itemLister,
                   public tapOpener,
                   public pager,
                   public liveReloader,
                   public pagedRows<convRow, &convRow::ID> {
 public:
  std::string name() const override { return "MAIL"; }
  std::string location(const Model&) const override { return "Mail"; }
  term::Cmd init(Model& m) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  void sync(Model& m, int width, int height) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  // No items while an empty text shows.
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;
  // liveReloader: the first page again, while this is the held Mail screen.
  term::Cmd liveVisible(Model& m, bool replace) override;

  // A first page: merged in front of the rows held, or in their place.
  void setRows(std::vector<convRow> rs, std::string nextCursor, bool replace) {
    applyLive(std::move(rs), std::move(nextCursor), replace);
  }
  // A next page: the rows not held yet, at the end.
  void appendRows(std::vector<convRow> rs) { pagedRows::appendRows(std::move(rs), next); }
  // The next page, when the cursor is near the end and none is loading.
  term::Cmd maybeMore(Model& m) override;
  std::vector<std::string> emptyText() const;
  std::vector<std::string> privacyLines(int width) const;
  // A row's lines, its columns sized over the rows and the row itself.
  lines rowLines(const drawCtx& dc, int width, bool sel, const convRow& r) const;

 private:
  void onMail(Model& m, const mailMsg& msg);
  // A row's cells in the columns of its first line.
  std::vector<colCell> cellsOf(const drawCtx& dc, const convRow& r, bool oneLine) const;
  // The rows' columns, and also's where it is not one of them.
  colWidths sizeRows(const drawCtx& dc, int width, const convRow* also) const;
  lines rowLines(const drawCtx& dc, int width, bool sel, const convRow& r, const colWidths& ws) const;
  // The columns, sized again when the rows or the width change.
  struct colsFrom {
    uint64_t rev = 0;
    int w = 0;
    friend bool operator==(const colsFrom&, const colsFrom&) = default;
  };
  keptCols<colsFrom> cols_{};
  // The list area's height: what the privacy lines and the rule leave.
  int listHeight(int width, int height) const;
};

// The held Mail screen, made empty when the model has none: the one instance g m, m and the
// header's mail entry open.
std::shared_ptr<mailScreen> mailOf(Model& m);
// The held Mail screen without making one; nullptr when there is none.
mailScreen* heldMail(Model& m);
// Makes the Mail screen known to the go-to keys and to help; registerPeople calls it.
void registerMail();

// The saved copy ("conversations.json"), then the keyed refresh "mail" with replace off.
term::Cmd cmdMail(Model& m);
// The first page of conversations as a mailMsg: through the cache layer, or straight from the
// service when there is no cache. quiet: failures are not reported.
term::Cmd mailFetch(Model& m, bool quiet, bool replace);
// Clears the unread counts of rows the member has already read on this device.
void maskReadConvs(const Model& m, std::vector<convRow>& rows);
// A read mark was just recorded for the conversation: its row shows no unread count.
void clearConvUnread(Model& m, int64_t id);

}  // namespace nuvrel::tui
