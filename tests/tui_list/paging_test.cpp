// Lists driven through the whole model, as the program drives them: keys in, every command run and
// its answer fed back through the message switch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "term/messages.hpp"
#include "tui/core/stack.hpp"
#include "tui_list/list_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// A board of 25 garden threads served in pages of 20; thread 3 and 7 carry the tag "roses".
struct pagedBoard : client::testkit::FakeAPI {
  // Threads run from 25 down to 1, and the tag is applied before the paging, so a cursor is an
  // offset into the matching threads only. Without a tag the first page is 25 to 6 with the cursor
  // "20", and the second is 5 to 1 with none; with "roses" a single page holds 7 and 3.
  static client::ThreadPage serve(const client::ListOpts& o) {
    std::vector<client::ThreadSummary> all;
    for (int64_t id = 25; id >= 1; --id) {
      client::ThreadSummary t = summary(id, "Garden note " + std::to_string(id));
      if (id == 3 || id == 7) t.Tags = {"roses"};
      if (o.Tag.empty() || std::ranges::find(t.Tags, o.Tag) != t.Tags.end()) all.push_back(std::move(t));
    }
    // An offset past the end is clamped and gives an empty page instead of a range outside the
    // vector.
    size_t from = o.Cursor.empty() ? 0 : std::min(all.size(), static_cast<size_t>(std::stoul(o.Cursor)));
    size_t to = std::min(all.size(), from + 20);
    client::ThreadPage p;
    p.Threads.assign(all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(to));
    if (to < all.size()) p.NextCursor = std::to_string(to);
    return p;
  }
  Result<client::ThreadPage> Feed(const Context&, const client::ListOpts& o) override {
    note("Feed cursor=" + o.Cursor);
    return serve(o);
  }
  Result<client::ThreadPage> DistrictThreads(const Context&, std::string_view, const client::ListOpts& o) override {
    note("DistrictThreads tag=" + o.Tag + " cursor=" + o.Cursor);
    return serve(o);
  }
  Result<client::District> District(const Context&, std::string_view slug) override {
    note("District");
    client::District d;
    d.Slug = std::string(slug);
    d.Tags = {"roses", "soil"};
    return d;
  }
};

// The name must not be empty, since its first character is read as the key's code.
term::KeyPressMsg pagingKey(std::string_view name) {
  term::KeyPressMsg k;
  if (name == "enter") {
    k.code = term::KeyEnter;
  } else {
    k.text = std::string(name);
    k.code = static_cast<char32_t>(name[0]);
  }
  return k;
}

struct classicHome {
  classicHome() {
    Deps d;
    d.Config.UI.Home = "classic";
    r = std::make_unique<rig>(std::move(d), api);
    // The size goes in before init, so the answers to init's commands meet a model that already
    // has its 80 by 24 window. When the constructor ends, the first page of the feed is loaded.
    r->run->send(term::WindowSizeMsg{80, 24});
    r->run->init();
  }
  void press(std::string_view name, int times = 1) {
    for (int i = 0; i < times; ++i) r->run->send(pagingKey(name));
  }
  // Counts calls whose noted text is equal in full, so "Feed cursor=20" does not count the first
  // page's "Feed cursor=".
  int asked(const std::string& call) const {
    auto calls = api->calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
  // Declared before r, so the board is ready when the constructor's body hands it to the rig.
  std::shared_ptr<pagedBoard> api = std::make_shared<pagedBoard>();
  std::unique_ptr<rig> r;
};

TEST(ListPaging, TheFeedTakesItsSecondPageNearItsEnd) {
  classicHome h;
  Model& m = h.r->m();
  ASSERT_EQ(m.home->rows.size(), 20u);
  h.press("j", 15);  // the 16th row: 4 below it
  EXPECT_EQ(h.asked("Feed cursor=20"), 0);
  h.press("j");  // the 17th row: 3 below it
  EXPECT_EQ(h.asked("Feed cursor=20"), 1);
  EXPECT_EQ(m.home->rows.size(), 25u);
  // From the 17th row, eight more steps reach the 25th and last, which is thread 1 as the
  // identifiers run downwards. The second page carried no cursor, so the count of requests stays
  // at one.
  h.press("j", 8);
  EXPECT_EQ(m.home->selectedID(), 1) << "the cursor goes on into the second page";
  EXPECT_EQ(h.asked("Feed cursor=20"), 1);
}

TEST(ListPaging, ATagPickedInThePickerReloadsTheList) {
  classicHome h;
  Model& m = h.r->m();
  auto l = newDistrictList(m, "garden", "Garden");
  // Running push's command loads the new list's first page, so it holds 20 rows before the picker
  // opens.
  h.r->run->run(push(m, l));
  ASSERT_EQ(l->rows.size(), 20u);
  h.press("t");
  ASSERT_NE(m.overlay, nullptr);
  // The open picker takes the keys now: one step down lands on "roses", the first tag the district
  // offers.
  h.press("j");
  h.press("enter");
  EXPECT_EQ(h.asked("DistrictThreads tag=roses cursor="), 1);
  EXPECT_EQ(l->tag, "roses");
  EXPECT_THAT(visibleIDs(*l), ::testing::ElementsAre(7, 3));
  // Thread 23 was on the untagged first page, so its absence shows that the old rows were replaced
  // on the screen too.
  EXPECT_THAT(h.r->run->text(), Not(HasSubstr("Garden note 23")));
}

}  // namespace
}  // namespace nuvrel::tui::testing
