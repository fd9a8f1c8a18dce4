// The Social feed of Home: what the people the member follows have written lately, newest first;
// the saved first page, then the fresh one; older pages as the cursor nears the end; live pages
// merged in without losing the member's place; a find-as-you-type filter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "client/records_social.hpp"
#include "term/cmd.hpp"
#include "tui/core/paged_rows.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/rows_people.hpp"

namespace nuvrel::tui {

// A page of the list: a first page (saved or fresh) or a next page (fresh and more).
struct activityMsg {
  int64_t uid = 0;
  int64_t gen = 0;
  client::ActivityPage page{};
  bool offline = false;
  Error err{};
  bool fresh = false;
  bool more = false;
};
// The first page again, merged into or replacing what is loaded.
struct liveActivityMsg {
  int64_t uid = 0;
  int64_t gen = 0;
  client::ActivityPage page{};
  bool offline = false;
  Error err{};
  bool replace = false;
};

// The text the filter looks in: the fields joined by blanks so a filter may span two of them.
std::string activityText(const actRow& r);

class followList : public screen,
                   public itemLister,
                   public textFocuser,
                   public pagedRows<actRow, &actRow::PostID, &activityText>,
                   public std::enable_shared_from_this<followList> {
 public:
  explicit followList(int64_t id) : uid(id) { rowH = 2; }

  std::string name() const override { return "FOLLOWING"; }
  std::string location(const Model&) const override { return "Following"; }
  term::Cmd init(Model& m) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  term::Cmd typed(Model& m, const term::Msg& msg) override;
  bool capturing() const override { return editing; }
  bool textFocus() const override { return editing; }
  std::vector<std::string> hints(const drawCtx& dc) const override;
  void sync(Model& m, int width, int height) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;

  term::Cmd reload(Model& m);
  // The keyed refresh "fol:<uid>"; only marks the list stale while it cannot take a live page.
  term::Cmd refresh(Model& m, bool replace);
  term::Cmd maybeMore(Model& m);
  term::Cmd loadMore(Model& m);
  term::Cmd fetchMore(Model& m);


  std::vector<std::string> emptyText(const Model& m) const;
  styledLine filterLine(const Model& m, int width) const;
  lines rowLines(const drawCtx& dc, int width, bool sel, const actRow& r) const;

  int64_t uid = 0;
  std::string filter{};
  bool editing = false;
  bool blur = false;

 private:
  term::Cmd onPage(Model& m, const activityMsg& msg);
  term::Cmd onLive(Model& m, const liveActivityMsg& msg);
  std::string needle() const override;
};

// The refresh key of a Social feed.
std::string socialKey(int64_t uid);

}  // namespace nuvrel::tui
