// The LISTING picker of one's own listing: who gets it, where it opens, and how the new status
// reaches the reader's head and every list row of the thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/agents/market.hpp"
#include "tui/core/model.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/keypress.hpp"

namespace nuvrel::tui::testing {
namespace {

// The board answers a status change with an empty status.
struct statusBoard : client::testkit::FakeAPI {
  Result<client::BoardInfo> Board(const Context&) override { return client::BoardInfo{}; }
  Result<client::Listing> SetListingStatus(const Context&, int64_t id, std::string_view status) override {
    // Each call is noted as one line of text, so a test can check the thread id, the status and
    // the number of calls together.
    note("SetListingStatus " + std::to_string(id) + " " + std::string(status));
    // The listing returned carries no status, so the caller has to fall back on the one it asked
    // for.
    return client::Listing{};
  }
};

listingRow available() { return {.Kind = "amount", .Minor = 1200, .Currency = "USD", .Status = "available"}; }

// From here on the bare name listingRow means this function and not the type of the same name, so
// available(), which returns that type, has to stand above it.
threadRow listingRow(int64_t id, bool listed) {
  threadRow r{.ID = id, .Title = "Road bike", .Author = "mira"};
  if (listed) r.Listing = available();
  return r;
}

// Signed in as `me`; the reader shows thread 9, a listing by `author` (posted for `forH`), and two
// lists show rows of it.
struct picker : rig {
  explicit picker(std::string me = "mira", std::string author = "mira", std::string forH = "")
      : rig(Deps{.Handle = std::move(me)}, std::make_shared<statusBoard>()) {
    m().offline = false;
    // The reader is filled by hand and marked as loaded, so the tests start with thread 9 on view
    // without fetching it.
    auto& rd = m().reader.emplace();
    rd.id = 9;
    rd.loaded = true;
    rd.head = listingRow(9, true);
    rd.head.Author = std::move(author);
    rd.head.For = std::move(forH);
    m().focus = paneReader;
    // Two lists show that a change reaches more than the top screen. Each holds thread 9 with a
    // listing, thread 9 without one, and thread 10, so a wrong match on any of them is seen.
    for (int i = 0; i < 2; ++i) {
      auto l = newDistrictList(m(), "bazaar", "Bazaar");
      l->rows = {listingRow(9, true), listingRow(9, false), listingRow(10, true)};
      m().stack.push_back(asScreen(l));
      lists.push_back(l);
    }
  }
  // Gives null both when no overlay is open and when the overlay is something other than the
  // picker.
  statusPicker* open() { return dynamic_cast<statusPicker*>(m().overlay.get()); }
  // The cast is unchecked and holds because the constructor hands the rig a statusBoard.
  statusBoard& api() { return *std::static_pointer_cast<statusBoard>(m().d.API); }
  std::vector<std::shared_ptr<threadList>> lists;
};

TEST(StatusPicker, SetsTheStatusEverywhereTheThreadShows) {
  picker p;
  p.run->run(statusKey(p.m(), *p.m().reader));
  ASSERT_NE(p.open(), nullptr);
  EXPECT_EQ(p.open()->cursor, 0);
  EXPECT_THAT(p.run->text(), ::testing::HasSubstr("Set the status of Road bike"));
  // Number keys count from one while the cursor counts from zero: "3" picks the entry at cursor 2,
  // which is "sold".
  p.run->send(key("3"));
  EXPECT_THAT(p.api().calls(), ::testing::ElementsAre("SetListingStatus 9 sold"));
  EXPECT_EQ(p.open(), nullptr);
  EXPECT_EQ(p.m().status.text, "The listing is now sold.");
  for (const auto& l : p.lists) {
    EXPECT_EQ(l->rows[0].Listing->Status, "sold") << "the empty answer takes the status asked for";
    EXPECT_FALSE(l->rows[1].Listing) << "a row without a listing stays without";
    EXPECT_EQ(l->rows[2].Listing->Status, "available") << "another thread";
  }
}

TEST(StatusPicker, AnAnswerAfterThePickerClosedStillCounts) {
  picker p;
  p.run->run(statusKey(p.m(), *p.m().reader));
  // feed passes the key on but leaves the call it starts unanswered, which keeps the picker busy;
  // settle below lets the answer in.
  p.run->feed(key("enter"));
  ASSERT_TRUE(p.open()->busy);
  EXPECT_THAT(p.open()->hints(), ::testing::ElementsAre("esc close"));
  p.run->send(key("esc"));
  EXPECT_EQ(p.open(), nullptr) << "esc closes while busy";
  // The answer arrives with no picker left to take it, so the status text and the list rows must
  // be updated without one.
  p.run->settle();
  EXPECT_EQ(p.m().status.text, "The listing is now available.");
  EXPECT_EQ(p.lists[1]->rows[0].Listing->Status, "available");
}

TEST(StatusPicker, WhoMayChangeTheStatusAndWhereItOpens) {
  struct row {
    std::string me, author, forH, status;
    bool allowed;
    int cursor;
  };
  // Names match whatever their letter case, against the author or the person the thread was posted
  // for. "sold" opens the picker on its own entry, while "on hold" matches none and falls back to
  // the first.
  const std::vector<row> rows = {
      {"mira", "MIRA", "", "sold", true, 2},
      {"mira", "shelf_bot", "Mira", "on hold", true, 0},
      {"teo", "shelf_bot", "mira", "available", false, 0},
      {"teo", "mira", "", "available", false, 0},
  };
  for (const auto& r : rows) {
    picker p(r.me, r.author, r.forH);
    // Only the reader's head gets this status; the list rows still say "available". A cursor of 2
    // therefore comes from the head.
    p.m().reader->head.Listing->Status = r.status;
    EXPECT_EQ(canSetStatus(p.m(), *p.m().reader), r.allowed) << r.me << " " << r.author;
    p.run->run(statusKey(p.m(), *p.m().reader));
    if (r.allowed) {
      ASSERT_NE(p.open(), nullptr);
      EXPECT_EQ(p.open()->cursor, r.cursor) << r.status;
    } else {
      EXPECT_EQ(p.open(), nullptr);
      EXPECT_EQ(p.m().status.text,
                "Only the person who posted this listing, or the sponsor of the agent that posted it, can change "
                "its status.");
    }
  }
  picker p;
  // With no listing at all the refusal is about the thread, not about who may change it, so the
  // text differs.
  p.m().reader->head.Listing.reset();
  p.run->run(statusKey(p.m(), *p.m().reader));
  EXPECT_EQ(p.m().status.text, "This thread is not a listing.");
}

}  // namespace
}  // namespace nuvrel::tui::testing
