// The REPLIES screen: the replies other members wrote to the member's posts, saved first page first,
// then the fresh one; older pages on demand; live pages merged in while it is on top, each fresh
// page told to the service as seen, and the replies that came in unread marked "new" for the visit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "client/records_social.hpp"
#include "term/cmd.hpp"
#include "tui/core/paged_rows.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/rows_people.hpp"

namespace nuvrel::tui {

// A first page (saved or fresh) or an older page (fresh and more).
struct repliesMsg {
  int64_t gen = 0;
  client::RepliesPage page{};
  bool offline = false;
  Error err{};
  bool fresh = false;
  bool more = false;
};
// The first page again, asked for by a live reply.
struct liveRepliesMsg {
  int64_t gen = 0;
  client::RepliesPage page{};
  bool offline = false;
  Error err{};
};
// The service's answer to the seen mark: the replies it still counts unread.
struct repliesSeenMsg {
  int64_t n = 0;
  Error err{};
};

class repliesScreen : public screen,
                      public itemLister,
                      public tapOpener,
                      public pager,
                      public pagedRows<repRow, &repRow::PostID> {
 public:
  repliesScreen() { rowH = 3; }
  std::string name() const override { return "REPLIES"; }
  std::string location(const Model&) const override { return "Replies"; }
  term::Cmd init(Model& m) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  void sync(Model& m, int width, int height) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;

  term::Cmd reload(Model& m);
  term::Cmd maybeMore(Model& m) override;
  term::Cmd fetchMore(Model& m);
  // The seen mark up to the page's newest reply; on success the saved page no longer reads unread.
  term::Cmd markSeen(Model& m, const client::RepliesPage& page) const;
  // The build step of the keyed refresh "replies"; marks the list stale when none can start.
  term::Cmd refreshLive(Model& m);
  lines rowLines(const drawCtx& dc, int width, bool sel, const repRow& r) const;
  std::string emptyText() const;
  bool isNew(const repRow& r) const { return newIDs.contains(r.PostID); }
  // A live first page, always merged over the older pages held.
  void applyLive(std::vector<repRow> rs, std::string nextCursor) {
    pagedRows::applyLive(std::move(rs), std::move(nextCursor), false);
  }
  void noteNew(const std::vector<repRow>& rs);

  std::unordered_set<int64_t> newIDs{};

 private:
  term::Cmd onReplies(Model& m, const repliesMsg& msg);
  term::Cmd onLive(Model& m, const liveRepliesMsg& msg);
};

// Any item of the page still unread.
bool hasUnread(const client::RepliesPage& page);
// " under rule N", or nothing for a rule of 0.
std::string hiddenRuleText(int64_t rule);

// The held screen, made on the first visit.
std::shared_ptr<repliesScreen> repScr(Model& m);
// The held screen without making one; nullptr when there is none.
repliesScreen* heldReplies(Model& m);
// Goes to the held screen (made when there is none).
term::Cmd goReplies(Model& m);
// The keyed refresh "replies" of the held screen.
term::Cmd refreshReplies(Model& m);
// Makes the screen known to the go-to keys, help and the keyed refreshes; registerReading calls it.
void registerReplies();

}  // namespace nuvrel::tui
