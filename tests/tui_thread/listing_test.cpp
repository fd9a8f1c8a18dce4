// A listing's fields in the new-thread form: the price text, the photo links, the listing part
// the send carries, the condition's keys and clicks, and the checks before the acknowledgement.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/draw/line.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/listing.hpp"
#include "tui/writing/new_thread.hpp"
#include "tui/writing/send.hpp"
#include "tui_thread/thread_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Given when the amount or the shape of the whole text is wrong, as in "1,250" or "EUR 125".
constexpr const char* kAmountErr =
    "Price: type an amount like 125 or 125.50 (add a currency such as EUR), or free, offer or trade.";
// Given when the amount is good but the word after it is not a currency, as in "125 euro".
constexpr const char* kCurrencyErr = "Price: a currency is three letters, such as USD or EUR.";

// A new-thread form on the garden's "market" (a marketplace) or "veg" nuvrel, title and body written.
std::shared_ptr<composer> form(Model& m, const std::string& nuvrel = "market") {
  // The Market flag decides whether the form has the listing fields, so the nuvrels are loaded
  // before the composer is made. Calling form again with "veg" on the same model gives a form
  // without them.
  loadNuvrels(m, "garden", {{.Slug = "veg", .Title = "Vegetables"}, {.Slug = "market", .Title = "Market", .Market = true}});
  loadTree(m, "garden", nuvrel, {});
  auto c = newThreadComposer(m, newNuvrelThreadList(m, "garden", "Garden", nuvrel));
  // Settles which fields the form has for its destination; tests then ask hasField and move the
  // focus by field.
  c->syncOrder(m);
  c->titleEd.setText("Spare wheel");
  c->bodyEd.setText("Fits most bikes.");
  return c;
}

// Amounts are whole hundredths: "125.50" is 12550, "125.5" is also 12550 and ".5" is 50. Without a
// currency it is USD, and a written one wins over the sign, so "$125 EUR" is 12500 EUR. Commas,
// three decimals and a minus are refused, not rounded or repaired. A currency must be three ASCII
// letters, so one beginning with an accented letter fails.
TEST(PriceText, AmountsKindsAndTheirErrors) {
  struct tc {
    const char* text;
    const char* kind;  // empty: no price
    int64_t amount;
    const char* currency;
    const char* err;
  };
  for (const tc& t : {
           tc{"", "", 0, "", ""},
           tc{"   ", "", 0, "", ""},
           tc{"125.50 USD", "amount", 12550, "USD", ""},
           tc{"$125.50", "amount", 12550, "USD", ""},
           tc{"125.5", "amount", 12550, "USD", ""},
           tc{"125.50 usd", "amount", 12550, "USD", ""},
           tc{" 125   eur ", "amount", 12500, "EUR", ""},
           tc{"$125 EUR", "amount", 12500, "EUR", ""},
           tc{".5", "amount", 50, "USD", ""},
           tc{"FREE", "free", 0, "", ""},
           tc{" trade ", "trade", 0, "", ""},
           tc{"Offer", "offer", 0, "", ""},
           tc{"125 euro", "", 0, "", kCurrencyErr},
           tc{"125 E1", "", 0, "", kCurrencyErr},
           tc{"125 EU", "", 0, "", kCurrencyErr},
           tc{"125 \u20ac", "", 0, "", kCurrencyErr},
           tc{"125 \u00c9UR", "", 0, "", kCurrencyErr},
           tc{"1,250", "", 0, "", kAmountErr},
           tc{"1.234", "", 0, "", kAmountErr},
           tc{"1 2 3", "", 0, "", kAmountErr},
           tc{"$", "", 0, "", kAmountErr},
           tc{"$$5", "", 0, "", kAmountErr},
           tc{"EUR 125", "", 0, "", kAmountErr},
           tc{"-5", "", 0, "", kAmountErr},
           tc{"free stuff", "", 0, "", kAmountErr},
       }) {
    const auto got = parsePriceText(t.text);
    EXPECT_EQ(got.err, t.err) << t.text;
    // An empty kind covers both blank text, which is no price and no error, and text that was
    // refused; the check of err above tells them apart.
    if (*t.kind == '\0') {
      EXPECT_FALSE(got.value) << t.text;
      continue;
    }
    ASSERT_TRUE(got.value) << t.text;
    EXPECT_EQ(got.value->Kind, t.kind) << t.text;
    EXPECT_EQ(got.value->Currency, t.currency) << t.text;
    if (std::string_view(t.kind) == "amount") {
      EXPECT_EQ(got.value->Amount, t.amount) << t.text;
    } else {
      // Free, offer and trade leave the amount unset, which is not the same as zero.
      EXPECT_FALSE(got.value->Amount) << t.text;
    }
  }
}

// The number of links is checked before any link is, so six malformed ones give only the count
// message. Otherwise the first bad link is named by its place, counted from 1, and a repeat is
// named by its second place: a, b, a reports link 3.
TEST(PhotoList, CountFirstThenEachLinkInOrder) {
  rig r;
  auto c = form(r.m());
  const std::string a = "https://img.example/a.jpg", b = "https://img.example/b.jpg";
  const std::string long513 = "https://img.example/" + std::string(513 - 20, 'x');
  ASSERT_EQ(long513.size(), 513u);
  struct tc {
    std::string text;
    std::string err;
  };
  for (const tc& t : std::vector<tc>{
           {"", ""},
           {a + "   \t " + b, ""},
           {"ftp:1 ftp:2 ftp:3 ftp:4 ftp:5 ftp:6", "Photos: at most 5 links."},
           {a + " " + b + " " + a, "Photos: link 3 is there twice."},
           {a + " " + long513, "Photos: link 2: a photo link is longer than 512 bytes."},
           {"ftp://img.example/a.jpg",
            "Photos: link 1: a photo link must be an http:// or https:// address with a host."},
           {"https://img.example/caf\u00e9.jpg",
            "Photos: link 1: a photo link must be printable ASCII with no spaces (write an international name as "
            "xn--)."},
           {"https:///a.jpg", "Photos: link 1: a photo link must be an http:// or https:// address with a host."},
           {"https://ana@img.example/a.jpg", "Photos: link 1: a photo link must not have a name and @ before the host."},
           {"-https://img.example/a.jpg", "Photos: link 1: a photo link must start with http:// or https://."},
       }) {
    c->photoEd.setText(t.text);
    const auto got = photoList(*c);
    EXPECT_EQ(got.err, t.err) << t.text;
    // The one case with links and no error holds a and b, split by blanks and a tab, so the
    // expected value can be fixed here.
    if (t.err.empty() && !t.text.empty()) {
      EXPECT_THAT(got.value, ElementsAre(a, b));
    }
  }
}

// A listing with nothing filled in is absent, not an empty one, and that is no error. One field is
// enough to make it, and the fields left alone stay unset.
TEST(ListingPart, NothingSetIsNoneAndThePriceProblemComesFirst) {
  rig r;
  auto c = form(r.m());
  auto none = listingInput(*c);
  EXPECT_FALSE(none.value);
  EXPECT_EQ(none.err, "");

  c->cond = "fair";
  auto condOnly = listingInput(*c);
  ASSERT_TRUE(condOnly.value);
  EXPECT_EQ(condOnly.value->Condition, "fair");
  EXPECT_FALSE(condOnly.value->Price);

  // Both fields are wrong at once, so the order shows: the photo problem appears only after the
  // price is mended.
  c->priceEd.setText("1,250");
  c->photoEd.setText("ftp:x");
  EXPECT_EQ(listingInput(*c).err, kAmountErr);
  c->priceEd.setText("free");
  EXPECT_THAT(listingInput(*c).err, ::testing::StartsWith("Photos: link 1: "));
  c->photoEd.setText("https://img.example/a.jpg");
  auto full = listingInput(*c);
  ASSERT_TRUE(full.value) << full.err;
  EXPECT_EQ(full.value->Price->Kind, "free");
  EXPECT_THAT(full.value->Photos, ElementsAre("https://img.example/a.jpg"));
}

// The empty value is one stop in the ring of conditions, between the last and the first, so
// stepping either way can also clear the field.
TEST(Condition, KeysCycleBothWaysAndClear) {
  rig r;
  auto c = form(r.m());
  ASSERT_TRUE(c->hasField(fieldCond));
  c->focusField(fieldCond);
  condKey(*c, "left");
  EXPECT_EQ(c->cond, "for-parts") << "left on none wraps to the last";
  condKey(*c, "right");
  EXPECT_EQ(c->cond, "") << "right on the last wraps to none";
  // All three keys step forward: from none to new, to like-new, to good. "h" then goes back one,
  // as "left" does.
  for (const char* k : {"l", "space", "enter"}) condKey(*c, k);
  EXPECT_EQ(c->cond, "good");
  condKey(*c, "h");
  EXPECT_EQ(c->cond, "like-new");
  condKey(*c, "x");
  EXPECT_EQ(c->cond, "like-new") << "other keys do nothing";
  condKey(*c, "backspace");
  EXPECT_EQ(c->cond, "");
  c->cond = "good";
  condKey(*c, "delete");
  EXPECT_EQ(c->cond, "");
  // j and k leave the condition alone and move the focus to the next field and back.
  condKey(*c, "j");
  EXPECT_EQ(c->cur(), fieldPhotos);
  condKey(*c, "k");
  EXPECT_EQ(c->cur(), fieldCond);
}

TEST(Condition, AClickOnTheFocusedFieldTurnsIt) {
  rig r;
  Model& m = r.m();
  auto c = form(m);
  // Drawing fills last->hit, the map from screen lines to fields; without it there would be no row
  // to look up or click.
  c->view(drawCtx(m), 80, 30);
  auto row = std::ranges::find(c->last->hit, int(fieldCond), &fieldRows::f);
  ASSERT_NE(row, c->last->hit.end());
  const int y = row->from;
  c->click(m, 4, y, 80, 30);
  EXPECT_EQ(c->cur(), fieldCond) << "the first click focuses it";
  EXPECT_EQ(c->cond, "");
  // Same spot, but the field now has the focus, so this click steps the condition from none to
  // new.
  c->click(m, 4, y, 80, 30);
  EXPECT_EQ(c->cond, "new");
  EXPECT_THAT(stripEscapes(condLine(*c, m, 60)), HasSubstr("Condition new"));
}

// The hint for photos has three forms: beside the label when it fits, on a line of its own when it
// doesn't, and left out when the drawing is compact and the focus is elsewhere.
TEST(ListingFields, CompactDrawingShowsHintsOnlyOnTheFocusedField) {
  rig r;
  Model& m = r.m();
  auto c = form(m);
  // The focus is put on the title so that neither the price nor the photos count as focused.
  c->focusField(fieldTitle);
  const drawCtx dc(m);
  const auto roomy = photoLines(*c, dc, 80, 78, false);
  const auto compact = photoLines(*c, dc, 80, 78, true);
  const auto wide = photoLines(*c, dc, 90, 88, false);
  EXPECT_EQ(wide.size(), 3u) << "label and two editor lines";
  EXPECT_THAT(stripEscapes(wide[0]), HasSubstr("up to 5 links"));
  ASSERT_EQ(roomy.size(), 4u) << "at 80 cells the hint goes under the label, which stays whole";
  // The label text is 19 cells with its indent, and 61 blanks fill the line to 80.
  EXPECT_EQ(stripEscapes(roomy[0]), "  Photos (optional)" + std::string(61, ' '));
  EXPECT_THAT(stripEscapes(roomy[1]), HasSubstr("up to 5 links to photos hosted elsewhere, separated by spaces"));
  // Label and a single editor line, against two editor lines in the roomy form.
  EXPECT_EQ(compact.size(), 2u);
  EXPECT_THAT(stripEscapes(compact[0]), ::testing::Not(HasSubstr("up to 5 links")));
  EXPECT_THAT(stripEscapes(priceLines(*c, dc, 80, 78, true)[0]), ::testing::Not(HasSubstr("e.g.")));
  // Compact drawing still shows the hint on the focused field, and on the label's line, so it
  // costs no extra height.
  c->focusField(fieldPrice);
  EXPECT_THAT(stripEscapes(priceLines(*c, dc, 80, 78, true)[0]), HasSubstr("e.g. 125.50 USD, free, offer, trade"));
}

// Each part starts on the Post button, so the move to the faulty field can be seen. busy stays
// false because the check fails before a send begins.
TEST(ListingSubmit, AFailedCheckMovesTheFocusAndSendsNothing) {
  rig r;
  Model& m = r.m();
  auto c = form(m);
  c->priceEd.setText("1,250");
  c->focusField(fieldPost);
  c->submit(m);
  EXPECT_EQ(c->errText, kAmountErr);
  EXPECT_EQ(c->cur(), fieldPrice);
  EXPECT_FALSE(c->busy);

  // With the price mended, submit gets as far as the photos and stops there.
  c->priceEd.setText("125 eur");
  c->photoEd.setText("https://img.example/a.jpg https://img.example/a.jpg");
  c->focusField(fieldPost);
  c->submit(m);
  EXPECT_EQ(c->errText, "Photos: link 2 is there twice.");
  EXPECT_EQ(c->cur(), fieldPhotos);

  c->photoEd.setText("https://img.example/a.jpg");
  // The old message is cleared first, so an empty text afterwards means that submit found nothing
  // wrong.
  c->errText.clear();
  c->submit(m);
  EXPECT_EQ(c->errText, "") << "the acknowledgement is asked next";
}

// The listing follows the destination, not the text in the editors: the same price is sent from
// the market form and left out from the veg form.
TEST(ListingSend, OnlyAListingCarriesWhatItsFieldsHold) {
  rig r;
  Model& m = r.m();
  auto c = form(m);
  c->priceEd.setText("125 eur");
  c->cond = "good";
  c->photoEd.setText("https://img.example/a.jpg");
  // The acknowledged version is passed on as it stands, beside the listing and not inside it.
  c->ackVersion = "3";
  const composeSend s = sendOf(m, *c);
  ASSERT_TRUE(s.listing);
  EXPECT_EQ(s.ackVersion, "3");
  ASSERT_TRUE(s.listing->Price);
  EXPECT_EQ(s.listing->Price->Amount, 12500);
  EXPECT_EQ(s.listing->Price->Currency, "EUR");
  EXPECT_EQ(s.listing->Condition, "good");
  EXPECT_THAT(s.listing->Photos, ElementsAre("https://img.example/a.jpg"));

  auto plain = form(m, "veg");
  // The editor takes the text although the form doesn't show the field, so leaving it out is up to
  // sendOf.
  plain->priceEd.setText("125 eur");
  EXPECT_FALSE(sendOf(m, *plain).listing) << "fields not shown send nothing";

  // A marketplace subnuvrel under a plain nuvrel: the listing goes with the subnuvrel.
  loadTree(m, "garden", "veg", {sub("stalls", "Stalls", "garden", "veg", true)});
  auto stall = newThreadComposer(m, newSubnuvrelThreadList(m, "garden", "Garden", "veg", "stalls"));
  stall->syncOrder(m);
  EXPECT_TRUE(stall->hasField(fieldPrice));
  stall->priceEd.setText("offer");
  // From here on this name hides the helper function sub, which is used just above to build the
  // tree.
  const composeSend sub = sendOf(m, *stall);
  EXPECT_EQ(sub.subnuvrel, "stalls");
  ASSERT_TRUE(sub.listing);
  EXPECT_EQ(sub.listing->Price->Kind, "offer");
}

}  // namespace
}  // namespace nuvrel::tui::testing
