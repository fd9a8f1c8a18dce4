// The marketplace end to end: the real binary against the test board seeded with a district whose
// "market" nuvrel holds listings of every status and price kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/strutil.hpp"
#include "board/board.hpp"
#include "e2e/board_member.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::e2e {
namespace {

using namespace std::chrono_literals;

// Generous: the program runs under the sanitizers on a busy machine.

class MarketE2E : public ::testing::Test {
 protected:
  void SetUp() override { board = testboard::Board::Start({.seed = testutil::ReadFile(MARKET_FIXTURE)}).value(); }

  std::unique_ptr<Terminal> start(int cols = 100, int rows = 30, const std::string& handle = "mira") {
    return RunAs(*board, home.path / handle,
                 {.handle = handle,
                  .extraConfig = "\n[ui]\nhome = \"classic\"\nsplash = \"off\"\n",
                  .terminal = {.cols = cols, .rows = rows}});
  }

  // Home as it comes, with its panes.
  std::unique_ptr<Terminal> startHome(int cols, int rows) {
    return RunAs(*board, home.path / "mira",
                 {.extraConfig = "\n[ui]\nsplash = \"off\"\n", .terminal = {.cols = cols, .rows = rows}});
  }

  // The request that matches, once it has come.
  std::optional<testboard::Request> waitFor(const std::function<bool(const testboard::Request&)>& match) {
    std::optional<testboard::Request> found;
    board->WaitForLog(
        [&](const auto& log) {
          for (const auto& r : log) {
            if (match(r)) found = r;
          }
          return found.has_value();
        },
        kWait);
    return found;
  }

  // The district's nuvrels, through the palette (it offers the district once the districts are in),
  // once they have come: the list's filters and the Market row need them. (At 80 columns the first
  // row's name is cut.)
  void openBazaar(Terminal& t) {
    ASSERT_TRUE(t.WaitForText("Market rules chat", kWait)) << t.Text();
    ASSERT_TRUE(RunPaletteCommand(t, "go to district bazaar", kWait)) << t.Text();
    ASSERT_TRUE(
        Settle(t, *board, {.loads = {"GET /v1/districts/bazaar"}, .shows = {"] All of Baza", "] Market", "] Talk"}}))
        << t.Text();
  }

  // The whole district's list.
  void openAll(Terminal& t) {
    ASSERT_NO_FATAL_FAILURE(openBazaar(t));
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText("[ New thread ]", kWait)) << t.Text();
    ASSERT_TRUE(t.WaitForText("Market rules chat", kWait)) << t.Text();
  }

  // A thread of the list in the reader, found through the list's filter.
  void openThread(Terminal& t, std::string_view title) {
    t.Send("/");
    t.Send(title);
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText(std::string("/") + std::string(title) + "  esc clears", kWait)) << t.Text();
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText(std::string(title) + " for sale.", kWait)) << t.Text();
  }

  // A message to Road bike's seller, sent as far as the acknowledgement it needs, whose text has come.
  void messageSeller(Terminal& t) {
    ASSERT_NO_FATAL_FAILURE(openAll(t));
    ASSERT_NO_FATAL_FAILURE(openThread(t, "Road bike"));
    t.Send("w");
    ASSERT_TRUE(t.WaitForText("About the listing: Road bike", kWait)) << t.Text();
    t.Send("Still there?");
    t.Send("\t\r");
    ASSERT_TRUE(t.WaitForText("Before you reply to this listing", kWait)) << t.Text();
    ASSERT_TRUE(t.WaitForText("[ I agree ]", kWait)) << t.Text();
  }

  // Home's tree unfolded down to Town › Bazaar › Market, opened into the feed pane. A zone unfolds
  // once its districts are in (before, l opens the zone's threads): its fold mark shows it.
  void openMarketNode(Terminal& t) {
    ASSERT_TRUE(Settle(t, *board, {.loads = {"GET /v1/districts"}, .shows = {"Market rules chat", "▸ Town"}}))
        << t.Text();
    t.Key("shift+tab");
    t.Send("l");
    ASSERT_TRUE(t.WaitForText("▸ Bazaar", kWait)) << t.Text();
    t.Send("j");
    t.Send("l");
    // The tree's own row: the feed beside it names Talk too.
    ASSERT_TRUE(t.WaitFor([](const VTScreen& s) {
      return std::ranges::any_of(ListPaneRows(s), [](const std::string& r) { return r.find("Talk") != std::string::npos; });
    }, kWait)) << t.Text();
    t.Send("j");
    t.Key("enter");
    ASSERT_TRUE(t.WaitForText("[Town › Bazaar › Market]", kWait)) << t.Text();
  }
  // A new thread on the Market nuvrel's own list.
  void newListing(Terminal& t) {
    ASSERT_NO_FATAL_FAILURE(openBazaar(t));
    t.Send("j");  // the Market nuvrel, under the whole district
    ASSERT_TRUE(t.WaitForText(">[~] Market", kWait)) << t.Text();
    ASSERT_TRUE(t.WaitForText("8 threads", kWait)) << t.Text();  // its detail
    t.Send("\r");
    ASSERT_TRUE(t.WaitForText("[ New thread ]", kWait)) << t.Text();
    t.Send("n");
    ASSERT_TRUE(t.WaitForText("[ Post ]", kWait)) << t.Text();
  }

  // The first POST to the path refused for a reply text the board changed to version 4, with no text.
  static testboard::Fault textlessAck(const std::string& path) {
    return testboard::Fault::Reply(400, R"({"error":{"code":"marketplace_ack_required","message":"agree first",)"
                                        R"("ack_kind":"reply","ack_version":"4","ack_text":"","ack_agree":"I agree"}})")
        .On("POST", path)
        .Times(1);
  }

  // Tab through the form until the field's label takes the focus.
  void focus(Terminal& t, std::string_view label) { ASSERT_TRUE(TabToField(t, label)) << label << "\n" << t.Text(); }

  testutil::TempDir home{"e2e-market"};
  std::unique_ptr<testboard::Board> board;
};

// The words of the list's foot: the rows up to the one with the search's keys, in the columns of
// the pane they stand in (between its separators).
std::string footWords(const VTScreen& s) {
  const auto [x, y] = s.Find("(u status, $ price)");
  if (y < 0) return {};
  int x0 = 0, x1 = s.cols();
  for (int c = 0; c < s.cols(); ++c) {
    if (s.Row(y, c, c + 1) != "\u2502") continue;
    if (c < x) x0 = c + 1;
    if (c > x) {
      x1 = c;
      break;
    }
  }
  return Words(s, std::max(y - 3, 0), y + 1, x0, x1);
}

TEST_F(MarketE2E, FiltersNarrowTheListByStatusAndPrice) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openAll(*t));
  EXPECT_TRUE(t->WaitForText("trade pending", kWait)) << t->Text();  // the rows' listing column
  t->Send("u");
  ASSERT_TRUE(t->WaitForText("listings available  (u status, $ price)", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Bazaar \u00b7 hot \u00b7 listings available", kWait)) << "the header names the filter\n"
                                                                                    << t->Text();
  ASSERT_TRUE(waitFor([](const auto& r) {
    return r.path == "/v1/marketplace/listings" && r.query.find("status=available") != std::string::npos;
  })) << t->Text();
  ASSERT_TRUE(t->WaitForGone("Old radio")) << t->Text();
  EXPECT_TRUE(t->WaitForText("Road bike", kWait)) << t->Text();

  t->Send("$");
  ASSERT_TRUE(t->WaitForText("Show listings in a price range.", kWait)) << t->Text();
  t->Send("50-10");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("The first number must not be bigger than the second.", kWait)) << t->Text();
  for (int i = 0; i < 5; ++i) t->Send("\x7f");
  t->Send("10-50 EUR");
  t->Send("\r");
  auto q = waitFor([](const auto& r) {
    return r.path == "/v1/marketplace/listings" && r.query.find("min_price=1000") != std::string::npos;
  });
  ASSERT_TRUE(q) << t->Text();
  EXPECT_NE(q->query.find("max_price=5000"), std::string::npos) << q->query;
  EXPECT_NE(q->query.find("currency=EUR"), std::string::npos) << q->query;
  EXPECT_NE(q->query.find("status=available"), std::string::npos) << q->query;
  ASSERT_TRUE(t->WaitForText("listings available, 10 EUR to 50 EUR", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForGone("Road bike")) << t->Text();
  EXPECT_TRUE(t->WaitForText("Desk lamp", kWait)) << t->Text();
  // The list's foot shows the whole search, wrapped as a sentence, its keys after it, at every size.
  for (auto [cols, rows] : {std::pair{100, 30}, std::pair{80, 24}, std::pair{200, 60}, std::pair{100, 30}}) {
    t->Resize(cols, rows);
    EXPECT_TRUE(t->WaitFor(
        [&](const VTScreen& s) {
          return s.cols() == cols && footWords(s).ends_with("listings available, 10 EUR to 50 EUR (u status, $ price)");
        },
        kWait))
        << cols << "x" << rows << "\n" << t->Text();
  }

  // A range nothing is listed in: the list says so, and how to clear what is set.
  t->Send("$");
  ASSERT_TRUE(t->WaitForText("Show listings in a price range.", kWait)) << t->Text();
  for (int i = 0; i < 20; ++i) t->Send("\x7f");
  t->Send("1-2");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("No listings match the filter.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Press u 5 times", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Press $ and apply", kWait)) << t->Text();
  EXPECT_EQ(t->Text().find("No threads"), std::string::npos) << t->Text();
  t->Send("$");
  ASSERT_TRUE(t->WaitForText("Show listings in a price range.", kWait)) << t->Text();
  for (int i = 0; i < 20; ++i) t->Send("\x7f");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Road bike", kWait)) << "the price filter is cleared\n" << t->Text();
  EXPECT_TRUE(t->WaitForText("listings available  (u status, $ price)", kWait)) << t->Text();
}

// The Market nuvrel opened from Home's tree: the header after the sort and the pane's bracketed
// name carry the filter as the foot line does, and a narrow header shortens it rather than drop it.
TEST_F(MarketE2E, AFilteredTreeNodeNamesItsFilter) {
  auto t = startHome(160, 40);
  ASSERT_TRUE(t);
  ASSERT_NO_FATAL_FAILURE(openMarketNode(*t));
  ASSERT_TRUE(t->WaitForText("Home › Town › Bazaar › Market · hot", kWait)) << t->Text();

  t->Send("u");
  ASSERT_TRUE(t->WaitForText("listings available  (u status, $ price)", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Home › Town › Bazaar › Market · hot · listings available", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("[Town › Bazaar › Market · listings available]", kWait)) << t->Text();
  // Narrower, the places give way in the strip and the filter stays.
  t->Resize(118, 40);
  EXPECT_TRUE(t->WaitForText("[… › Market · listings available]", kWait)) << t->Text();
  t->Resize(160, 40);
  ASSERT_TRUE(t->WaitForText("[Town › Bazaar › Market · listings available]", kWait)) << t->Text();
  t->Send("$");
  ASSERT_TRUE(t->WaitForText("Show listings in a price range.", kWait)) << t->Text();
  t->Send("10-50 EUR");
  t->Send("\r");
  ASSERT_TRUE(waitFor([](const auto& r) {
    return r.path == "/v1/marketplace/listings" && r.query.find("min_price=1000") != std::string::npos;
  })) << t->Text();
  const std::string filter = " · hot · listings available, 10 EUR to 50 EUR";
  EXPECT_TRUE(t->WaitForText("Home › Town › Bazaar › Market" + filter, kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("[Town › Bazaar › Market · listings available, 10 EUR to 50 EUR]", kWait)) << t->Text();

  t->Resize(100, 30);
  EXPECT_TRUE(t->WaitForText("Home › Town › Bazaar › Market" + filter, kWait)) << t->Text();
  // Too narrow for all of it: the filter is cut, the sort before it stays.
  t->Resize(80, 24);
  EXPECT_TRUE(t->WaitFor(
      [](const VTScreen& s) {
        int y = s.Find("Home › Town › Bazaar › Market").second;
        std::string row = y < 0 ? std::string() : s.Row(y);
        size_t at = row.find("Market · hot · list");
        return at != std::string::npos && row.find("…", at) != std::string::npos;
      },
      kWait))
      << t->Text();

  // Left, the node's sort and filter leave the header with it: the feed shown names its own.
  auto header = [](const VTScreen& s) {
    int y = s.Find("Home › ").second;
    return y < 0 ? std::string() : s.Row(y);
  };
  // The trail and its suffix end with the text: no further " · " part follows, only blanks or the
  // status group.
  auto headerEnds = [&](std::string_view tail) {
    return t->WaitFor(
        [&](const VTScreen& s) {
          std::string row = header(s);
          size_t at = row.find(tail);
          return at != std::string::npos && !strutil::TrimSpace(row.substr(at + tail.size())).starts_with("·");
        },
        kWait);
  };
  t->Key("esc");
  EXPECT_TRUE(headerEnds("Home › Subscribed · hot")) << t->Text();
  // A sort changed on the node stays the node's.
  t->Resize(160, 40);
  ASSERT_TRUE(t->WaitForText("▾ Bazaar", kWait)) << t->Text();
  t->Key("shift+tab");
  t->Key("enter");
  ASSERT_TRUE(headerEnds("Home › Town › Bazaar › Market · hot · listings available, 10 EUR to 50 EUR")) << t->Text();
  t->Send("s");
  ASSERT_TRUE(headerEnds("Home › Town › Bazaar › Market · recent · listings available, 10 EUR to 50 EUR")) << t->Text();
  t->Key("esc");
  EXPECT_TRUE(headerEnds("Home › Subscribed · hot")) << t->Text();
}

// At 160x45, a listing open beside the list, the list's foot keeps the search whole, wrapped, and
// the keys that change it whole after it.
TEST_F(MarketE2E, TheFootKeepsTheSearchAndItsKeysWhole) {
  auto t = RunAs(*board, home.path / "mira", {.terminal = {.cols = 160, .rows = 45}});
  ASSERT_TRUE(t);
  ASSERT_TRUE(Reach(*t, "Home ›", "press any key", " ")) << t->Text();
  ASSERT_NO_FATAL_FAILURE(openMarketNode(*t));
  t->Send("u");
  ASSERT_TRUE(t->WaitForText("(u status, $ price)", kWait)) << t->Text();
  t->Send("$");
  ASSERT_TRUE(t->WaitForText("Show listings in a price range.", kWait)) << t->Text();
  t->Send("10-50 EUR");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("[Town › Bazaar › Market · listings available, 10 EUR to 50 EUR]", kWait)) << t->Text();
  t->Key("enter");
  ASSERT_TRUE(t->WaitForText("$ negotiate", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) {
    return footWords(s).ends_with("listings available, 10 EUR to 50 EUR (u status, $ price)") &&
           BareEllipsisRow(s).empty();
  }, kWait)) << t->Text();
}

TEST_F(MarketE2E, ANewListingAsksForTheTermsFirst) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(newListing(*t));
  t->Send("Spare wheel");
  ASSERT_NO_FATAL_FAILURE(focus(*t, "Body"));
  t->Send("Fits most bikes.");
  t->Send("\t\r");
  ASSERT_TRUE(t->WaitForText("Before you post this listing", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Trade fairly.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("[ I agree ]", kWait)) << t->Text();
  t->Send("y");
  auto post = waitFor([](const auto& r) { return r.method == "POST" && r.path == "/v1/districts/bazaar/threads"; });
  ASSERT_TRUE(post) << t->Text();
  EXPECT_NE(post->body.find(R"("ack_version":"3")"), std::string::npos) << post->body;
  EXPECT_EQ(post->body.find(R"("listing")"), std::string::npos) << "nothing set, no listing part: " << post->body;
  EXPECT_TRUE(t->WaitForText("Your thread was posted.", kWait)) << t->Text();
}

TEST_F(MarketE2E, AListingCarriesItsPriceConditionAndPhotos) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(newListing(*t));
  EXPECT_TRUE(t->WaitForText("Price (optional)", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Condition none", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Photos (optional)", kWait)) << t->Text();
  t->Send("Spare wheel");
  ASSERT_NO_FATAL_FAILURE(focus(*t, "Price (optional)"));
  t->Send("1,250");
  ASSERT_NO_FATAL_FAILURE(focus(*t, "Body"));
  t->Send("Fits most bikes.");
  t->Send("\t\r");
  ASSERT_TRUE(t->WaitForText("Price: type an amount like 125 or 125.50", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("> Price (optional)", kWait)) << "the focus is on the price: " << t->Text();
  EXPECT_EQ(board->Count("POST", "/v1/districts/bazaar/threads"), 0u);

  for (int i = 0; i < 5; ++i) t->Send("\x7f");
  t->Send("125 eur");
  t->Send("\t");
  ASSERT_TRUE(t->WaitForText("> Condition none", kWait)) << t->Text();
  t->Send("lll");
  ASSERT_TRUE(t->WaitForText("> Condition good", kWait)) << t->Text();
  t->Send("\t");
  ASSERT_TRUE(t->WaitForText("> Photos (optional)", kWait)) << t->Text();
  t->Send("https://img.example/wheel.jpg");
  ASSERT_NO_FATAL_FAILURE(focus(*t, "Body"));
  t->Send("\t\r");
  ASSERT_TRUE(t->WaitForText("Before you post this listing", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("[ I agree ]", kWait)) << t->Text();  // the text has come
  t->Send("y");
  auto post = waitFor([](const auto& r) { return r.method == "POST" && r.path == "/v1/districts/bazaar/threads"; });
  ASSERT_TRUE(post) << t->Text();
  EXPECT_NE(post->body.find(R"("ack_version":"3")"), std::string::npos) << post->body;
  EXPECT_NE(post->body.find(R"("listing":{"price":{"kind":"amount","amount":12500,"currency":"EUR"},)"
                            R"("condition":"good","photos":["https://img.example/wheel.jpg"]})"),
            std::string::npos)
      << post->body;
  EXPECT_TRUE(t->WaitForText("Your thread was posted.", kWait)) << t->Text();
}

// At 80 columns a field's note that does not fit beside its label goes under it: both read whole.
TEST_F(MarketE2E, TheListingFieldsReadWholeAt80Columns) {
  auto t = start(80, 24);
  ASSERT_NO_FATAL_FAILURE(newListing(*t));
  ASSERT_TRUE(t->WaitForText("  Photos (optional)\n", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("  up to 5 links to photos hosted elsewhere, separated by spaces", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Price (optional)", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("e.g. 125.50 USD, free, offer, trade", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("[ Post ]", kWait)) << t->Text();
}

// In a short window the listing form's head is taller than its room: it scrolls with the focus, and
// the post row stays on screen.
TEST_F(MarketE2E, TheListingFormScrollsInAShortWindowAndKeepsItsPostRow) {
  auto t = start(80, 16);
  ASSERT_NO_FATAL_FAILURE(newListing(*t));
  ASSERT_TRUE(t->WaitForText("↓ more", kWait)) << t->Text();
  ASSERT_NO_FATAL_FAILURE(focus(*t, "Body"));
  t->Send("Fits most bikes.");
  EXPECT_TRUE(t->WaitForText("Fits most bikes.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("↑ more", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("[ Post ]", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForGone("200 left", kWait)) << "the title scrolled away: " << t->Text();
}

// At 80x24 a long body gets a few rows, and its label says where the other lines lie, as a window
// that scrolls says it: above at the end, above and below in the middle, below at the start.
TEST_F(MarketE2E, ALongBodyInTheListingFormSaysWhereItsHiddenLinesLie) {
  auto t = RunAs(*board, home.path / "mira", {.terminal = {.cols = 80, .rows = 24}});
  ASSERT_TRUE(t);
  ASSERT_TRUE(Reach(*t, "Home ›", "press any key", " ")) << t->Text();
  ASSERT_NO_FATAL_FAILURE(newListing(*t));
  t->Send("Spare wheel");
  ASSERT_NO_FATAL_FAILURE(focus(*t, "Body"));
  std::string body;
  for (int i = 1; i <= 25; ++i)
    body += (i > 1 ? "\n" : "") + std::string(i < 10 ? "line 0" : "line ") + std::to_string(i);
  t->Paste(body);
  // The Body label's row carries the mark; the line named shows in the rows under it.
  auto marked = [](std::string_view mark, std::string_view line) {
    return [mark = std::string(mark), line = std::string(line)](const VTScreen& s) {
      for (int y = 0; y < s.rows(); ++y) {
        const std::string row = s.Row(y);
        if (row.find("> Body") == std::string::npos) continue;
        const bool only = mark != "↓ more" || row.find("↑") == std::string::npos;
        return row.find(mark) != std::string::npos && only && s.Text().find(line) != std::string::npos;
      }
      return false;
    };
  };
  ASSERT_TRUE(t->WaitFor(marked("↑ more", "line 25"), kWait)) << t->Text();
  // The body's rows: those between its label and the post row.
  const int rows = t->With([](const VTScreen& s) {
    int label = -1;
    for (int y = 0; y < s.rows(); ++y) {
      if (s.Row(y).find("> Body") != std::string::npos) label = y;
      if (label >= 0 && s.Row(y).find("[ Post ]") != std::string::npos) return y - label - 1;
    }
    return 0;
  });
  ASSERT_GE(rows, 2) << t->Text();
  ASSERT_LT(rows, 12) << t->Text();
  for (int i = 0; i < rows; ++i) t->Key("up");
  const int first = 25 - rows;  // the cursor's line: the first shown once it has left the rows
  ASSERT_TRUE(
      t->WaitFor(marked("↑↓ more", std::string(first < 10 ? "line 0" : "line ") + std::to_string(first) + "_"), kWait))
      << t->Text();
  for (int i = rows; i < 24; ++i) t->Key("up");
  ASSERT_TRUE(t->WaitFor(marked("↓ more", "line 01_"), kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("[ Post ]", kWait)) << t->Text();
}

// At 200 columns each note stands beside its field's label, within the form's readable width.
TEST_F(MarketE2E, TheListingFormKeepsItsNotesBesideTheLabelsAt200Columns) {
  auto t = start(200, 60);
  ASSERT_NO_FATAL_FAILURE(newListing(*t));
  ASSERT_TRUE(t->WaitForText("200 left", kWait)) << t->Text();
  for (const std::string_view pair :
       {"Title  200 left", "Price (optional)  e.g. 125.50 USD, free, offer, trade", "Body  40000 left"}) {
    const auto [x, y] = t->With([&](const VTScreen& s) { return s.Find(pair); });
    ASSERT_GE(x, 0) << pair << "\n" << t->Text();
    EXPECT_LE(x + static_cast<int>(pair.size()), 100) << pair << "\n" << t->Text();
  }
}

TEST_F(MarketE2E, TheOwnListingsStatusPicker) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openAll(*t));
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Desk lamp"));
  ASSERT_TRUE(t->WaitForText("25.00 EUR \u00b7 like-new \u00b7 available", kWait)) << t->Text();
  t->Send("u");
  ASSERT_TRUE(t->WaitForText("Set the status of Desk lamp", kWait)) << t->Text();
  t->Send("3");
  auto put = waitFor([](const auto& r) { return r.method == "PUT" && r.path == "/v1/threads/202/listing/status"; });
  ASSERT_TRUE(put) << t->Text();
  EXPECT_EQ(put->body, R"({"status":"sold"})");
  ASSERT_TRUE(t->WaitForText("The listing is now sold.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("25.00 EUR \u00b7 like-new \u00b7 sold", kWait)) << t->Text();
}

TEST_F(MarketE2E, WritingToAListingsAuthor) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openAll(*t));
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Road bike"));
  t->Send("u");
  ASSERT_TRUE(t->WaitForText("Only the person who posted this listing", kWait)) << t->Text();
  t->Send("w");
  ASSERT_TRUE(t->WaitForText("About the listing: Road bike", kWait)) << t->Text();
  t->Send("Is it still there?");
  t->Send("\t\r");
  ASSERT_TRUE(t->WaitForText("Before you reply to this listing", kWait)) << t->Text();
  ASSERT_TRUE(t->WaitForText("[ I agree ]", kWait)) << t->Text();  // the text has come
  t->Send("\r");
  auto dm = waitFor([](const auto& r) { return r.method == "POST" && r.path == "/v1/dms"; });
  ASSERT_TRUE(dm) << t->Text();
  EXPECT_NE(dm->body.find(R"("ack_version":"3")"), std::string::npos) << dm->body;
  EXPECT_NE(dm->body.find(R"("re_thread":201)"), std::string::npos) << dm->body;
}

TEST_F(MarketE2E, AChangedTextIsShownAgainMarkedAsChanged) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(messageSeller(*t));
  board->SetAck("reply", "Trade fairly, and say so.", "4");
  t->Send("y");
  ASSERT_TRUE(waitFor([](const auto& r) { return r.method == "POST" && r.path == "/v1/dms"; })) << t->Text();
  ASSERT_TRUE(t->WaitForText("The acknowledgement has changed since you confirmed it.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("Trade fairly, and say so.", kWait)) << t->Text();
  t->Send("y");
  auto dm = waitFor([](const auto& r) {
    return r.method == "POST" && r.path == "/v1/dms" && r.body.find(R"("ack_version":"4")") != std::string::npos;
  });
  ASSERT_TRUE(dm) << t->Text();
  EXPECT_TRUE(t->WaitForText("Your message was sent.", kWait)) << t->Text();
}

// A refusal that names a new reply version but brings no text to show: the message cannot be agreed
// to, and the negotiation started next reads the texts again instead of trusting the empty one.
TEST_F(MarketE2E, ANegotiationAfterARefusalWithoutTextReadsTheTexts) {
  board->AddFault(textlessAck("/v1/dms"));
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(messageSeller(*t));
  t->Send("y");
  ASSERT_TRUE(t->WaitForText("The board sent an acknowledgement this client cannot show", kWait)) << t->Text();
  t->Send("\x1b");
  ASSERT_TRUE(t->WaitForText("Not posted. Your draft is kept.", kWait)) << t->Text();
  t->Send("\x1b");
  ASSERT_TRUE(t->WaitForText("Discard? y/n", kWait)) << t->Text();
  t->Send("y");
  ASSERT_TRUE(t->WaitForGone("About the listing: Road bike")) << t->Text();

  t->Send("$");
  ASSERT_TRUE(t->WaitForText("Press n to make an offer", kWait)) << t->Text();
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("Trade fairly.", kWait)) << t->Text();
  EXPECT_EQ(board->Count("GET", "/v1/marketplace/ack"), 2u);
  t->Send("120");
  t->Send("\r");
  auto begun = waitFor([](const auto& r) { return r.method == "POST" && r.path == "/v1/threads/201/negotiations"; });
  ASSERT_TRUE(begun) << t->Text();
  EXPECT_NE(begun->body.find(R"("ack_version":"3")"), std::string::npos) << begun->body;
  EXPECT_TRUE(t->WaitForText("Sent.", kWait)) << t->Text();
}

// The start itself refused for a text the board changed, with no text to show: the open form reads
// the texts and shows the new one, and enter sends what was typed with the board's version.
TEST_F(MarketE2E, ANegotiationStartRefusedWithoutTextReadsTheTextsInTheForm) {
  auto t = start();
  ASSERT_NO_FATAL_FAILURE(openAll(*t));
  ASSERT_NO_FATAL_FAILURE(openThread(*t, "Road bike"));
  t->Send("$");
  ASSERT_TRUE(t->WaitForText("Press n to make an offer", kWait)) << t->Text();
  t->Send("n");
  ASSERT_TRUE(t->WaitForText("Trade fairly.", kWait)) << t->Text();
  board->SetAck("reply", "Trade fairly, and say so.", "4");
  board->AddFault(textlessAck("/v1/threads/201/negotiations"));
  t->Send("120");
  t->Send("\r");
  ASSERT_TRUE(t->WaitForText("Trade fairly, and say so.", kWait)) << t->Text();
  t->Send("\r");
  auto begun = waitFor([](const auto& r) {
    return r.method == "POST" && r.path == "/v1/threads/201/negotiations" &&
           r.body.find(R"("ack_version":"4")") != std::string::npos;
  });
  ASSERT_TRUE(begun) << t->Text();
  EXPECT_NE(begun->body.find(R"("amount":12000)"), std::string::npos) << begun->body;
  EXPECT_TRUE(t->WaitForText("Sent.", kWait)) << t->Text();
}

constexpr const char* kBothReady =
    "Both of you marked these terms ready to proceed; the listing is now pending. This is not acceptance.";

// MAIL's "$", once the footer offers it.
void mailNegotiations(Terminal& t) {
  t.Send("gm");
  ASSERT_TRUE(t.WaitForText("$ negotiations", kWait)) << t.Text();
  t.Send("$");
  ASSERT_TRUE(t.WaitForText("Your negotiations", kWait)) << t.Text();
}

TEST_F(MarketE2E, MailListsNoNegotiationsYet) {
  auto t = start();
  ASSERT_TRUE(t->WaitForText("Market rules chat", kWait)) << t->Text();
  ASSERT_NO_FATAL_FAILURE(mailNegotiations(*t));
  ASSERT_TRUE(t->WaitForText("You have no open negotiations.", kWait)) << t->Text();
  // Nothing to open: the footer keeps the rest of what the list shows.
  EXPECT_TRUE(t->WaitFor([](const VTScreen& s) {
    return Words(s, s.rows() - 1) == "esc back ↑↓ move v show closed too";
  }, kWait)) << t->Text();
  t->Send("v");
  ASSERT_TRUE(t->WaitForText("You have no negotiations.", kWait)) << t->Text();
  EXPECT_TRUE(t->WaitForText("v open only", kWait)) << t->Text();
  ASSERT_TRUE(waitFor([](const auto& r) {
    return r.path == "/v1/negotiations" && r.query.find("status=all") != std::string::npos;
  })) << t->Text();
  t->Send("\x1b");
  EXPECT_TRUE(t->WaitForGone("Your negotiations")) << t->Text();
}

TEST_F(MarketE2E, BuyerAndSellerMarkAnOfferReadyToProceed) {
  auto buyer = start();
  ASSERT_NO_FATAL_FAILURE(openAll(*buyer));
  ASSERT_NO_FATAL_FAILURE(openThread(*buyer, "Road bike"));
  buyer->Send("$");
  ASSERT_TRUE(buyer->WaitForText("Negotiations on Road bike", kWait)) << buyer->Text();
  ASSERT_TRUE(buyer->WaitForText("Press n to make an offer", kWait)) << buyer->Text();
  buyer->Send("n");
  ASSERT_TRUE(buyer->WaitForText("Make an offer on Road bike", kWait)) << buyer->Text();
  ASSERT_TRUE(buyer->WaitForText("[ enter I agree ]", kWait)) << buyer->Text();  // the acknowledgement came
  buyer->Send("offer");
  buyer->Send("\r");
  ASSERT_TRUE(buyer->WaitForText("Price: an offer needs an amount, or free or trade.", kWait)) << buyer->Text();
  for (int i = 0; i < 5; ++i) buyer->Send("\x7f");
  buyer->Send("125.50 EUR");
  buyer->Send("\t");
  buyer->Send("pickup Sunday");
  buyer->Send("\r");
  auto begun = waitFor([](const auto& r) { return r.method == "POST" && r.path == "/v1/threads/201/negotiations"; });
  ASSERT_TRUE(begun) << buyer->Text();
  EXPECT_EQ(begun->body, R"({"message":{"kind":"offer","price":{"kind":"amount","amount":12550,"currency":"EUR"},)"
                         R"("terms":"pickup Sunday"},"ack_version":"3"})");
  ASSERT_TRUE(buyer->WaitForText("Sent.", kWait)) << buyer->Text();
  EXPECT_TRUE(buyer->WaitForText("OFFER 125.50 EUR: pickup Sunday", kWait)) << buyer->Text();
  buyer->Send("\x1b");  // back to the list
  ASSERT_TRUE(buyer->WaitForText("Road bike \u00b7 buyer \u00b7 with teo", kWait)) << buyer->Text();
  buyer->Send("\x1b");
  ASSERT_TRUE(buyer->WaitForGone("Negotiations on Road bike")) << buyer->Text();

  auto seller = start(100, 30, "teo");
  ASSERT_NO_FATAL_FAILURE(mailNegotiations(*seller));
  ASSERT_TRUE(seller->WaitForText("Road bike \u00b7 seller \u00b7 with mira", kWait)) << seller->Text();
  seller->Send("\r");
  ASSERT_TRUE(seller->WaitForText("Negotiation \u00b7 Road bike", kWait)) << seller->Text();
  ASSERT_TRUE(seller->WaitForText("y ready to proceed", kWait)) << seller->Text();
  // More keys than one row holds, and no help to list the rest: the footer takes a second row.
  EXPECT_TRUE(seller->WaitFor(
      [](const VTScreen& s) { return rowHas(s, s.rows() - 2, "c counter") && rowHas(s, s.rows() - 1, "↑↓ move"); },
      kWait))
      << seller->Text();
  seller->Send("y");
  ASSERT_TRUE(seller->WaitForText("THIS IS NOT ACCEPTANCE.", kWait)) << seller->Text();
  seller->Send("y");
  auto mark = waitFor([](const auto& r) { return r.method == "POST" && r.path.ends_with("/ready"); });
  ASSERT_TRUE(mark) << seller->Text();
  EXPECT_NE(mark->body.find(R"("ready":true)"), std::string::npos) << mark->body;
  ASSERT_TRUE(seller->WaitForText("Sent.", kWait)) << seller->Text();
  EXPECT_TRUE(seller->WaitForText("seller [x] ready", kWait)) << seller->Text();

  buyer->Send("$");  // lands in the live negotiation
  ASSERT_TRUE(buyer->WaitForText("seller [x] ready", kWait)) << buyer->Text();
  buyer->Send("y");
  ASSERT_TRUE(buyer->WaitForText("[ y mark ready to proceed ]", kWait)) << buyer->Text();
  buyer->Send("y");
  ASSERT_TRUE(buyer->WaitForText(kBothReady, kWait)) << buyer->Text();
  EXPECT_TRUE(buyer->WaitForText("Status: ready to proceed (not accepted) \u00b7 listing pending", kWait))
      << buyer->Text();
}

}  // namespace
}  // namespace nuvrel::e2e
