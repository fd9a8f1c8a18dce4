/*
 * Follows a device link from the confirmation to the card that shows the code, then checks how
 * that card lays itself out. Both are overlays of the model: y on the confirmation sends the
 * request, and its answer replaces the confirmation with a card only if that same confirmation is
 * still the overlay. The card remembers what lay beneath the confirmation. Most layout tests skip
 * the request and fill in a card by hand, since its rows, click areas and QR code depend only on
 * its fields and the size given.
 */
#include "tui/setup/link_device.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/core/palette.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/line.hpp"
#include "tui_devices/rig.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Null when the overlay is empty or of another type, which the tests use to tell that no card came
// up. The returned pointer keeps the card alive after it leaves the overlay.
std::shared_ptr<linkCard> cardOf(devicesRig& r) { return std::dynamic_pointer_cast<linkCard>(r.m().overlay.share()); }

// Runs the palette's command by name.
void fromPalette(devicesRig& r, const std::string& name) {
  // The iterator points into p's commands, so p must live until doCmd has been given its entry. A
  // failed ASSERT leaves only this helper, and the calling test goes on.
  auto p = newPalette(r.m());
  auto it = std::find_if(p->cmds.begin(), p->cmds.end(), [&](const paletteCmd& c) { return c.name == name; });
  ASSERT_NE(it, p->cmds.end()) << name;
  r.m().overlay.reset();
  r.run->run(doCmd(*it, r.m()));
}

TEST(LinkDevice, PaletteThenYesShowsTheCard) {
  devicesRig r;
  r.m().boardWeb = true;
  fromPalette(r, "link another device");
  auto f = std::dynamic_pointer_cast<linkConfirm>(r.m().overlay.share());
  ASSERT_TRUE(f);
  EXPECT_THAT(f->hints(), ElementsAre("y yes", "n no"));
  EXPECT_THAT(tuikit::PlainText(f->view(drawCtx(r.m()), 60, 12)), HasSubstr("Create a link code? y/n"));
  r.run->send(press("y"));
  auto c = cardOf(r);
  ASSERT_TRUE(c);
  // The link joins the handle, the server's host and port without the scheme, and the code.
  EXPECT_EQ(c->link, "nuvrel-link:mira@127.0.0.1:8080/ABCD-EFGH-JKMN-PQRS");
  EXPECT_THAT(c->webURL, HasSubstr("/web/"));
  EXPECT_TRUE(c->qrOK);
  EXPECT_THAT(c->hints(), ElementsAre("c copy", "Q show QR", "esc close"));
  const std::string t = tuikit::PlainText(c->view(drawCtx(r.m()), 100, 80));
  EXPECT_THAT(t, HasSubstr("Link code for mira"));
  EXPECT_THAT(t, HasSubstr("  nuvrel-link:mira@127.0.0.1:8080/ABCD-EFGH-JKMN-PQRS"));
  EXPECT_THAT(t, HasSubstr("Expires 2023-11-14 22:23 UTC, in 10m."));
  r.run->send(press("c"));
  EXPECT_THAT(c->copied, HasSubstr("Copied"));
  // Looking for the first 20 bytes is enough to find the notice even if the card wraps the rest of
  // it.
  EXPECT_THAT(tuikit::PlainText(c->view(drawCtx(r.m()), 100, 80)), HasSubstr(c->copied.substr(0, 20)));
  EXPECT_EQ(r.m().status.text, c->copied) << "said where a short window shows it";
  r.run->send(press("q"));
  EXPECT_FALSE(r.m().overlay);
  // The overlay has let go of the card by now; c still owns it, which is what allows its cleared
  // fields to be read.
  EXPECT_TRUE(c->code.empty() && c->link.empty() && c->webURL.empty()) << "wiped on close";
}

TEST(LinkDevice, OfflineKeepsTheConfirmationAndALateCodeIsDropped) {
  devicesRig r;
  r.api->down = true;
  auto back = std::make_shared<linkConfirm>();  // any overlay to return to
  openLinkConfirm(r.m(), back);
  r.run->send(press("y"));
  auto f = std::dynamic_pointer_cast<linkConfirm>(r.m().overlay.share());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->errText, "You are offline; linking a device is not available.");
  // After a failure the form stays open for another try, so its hints change from yes and no to
  // trying again or closing.
  EXPECT_THAT(f->hints(), ElementsAre("y try again", "esc close"));
  EXPECT_FALSE(f->busy);
  r.run->send(press("esc"));
  EXPECT_EQ(r.m().overlay, back);
  // A code that comes back after the confirmation was left is never shown.
  r.api->down = false;
  // Hands the answer over directly, with f no longer the overlay, to stand for a reply that
  // arrives late. It carries a code and no error, yet nothing on screen may change.
  onLinkCode(r.m(), f, {"ABCD-EFGH-JKMN-PQRS", {}}, {});
  EXPECT_EQ(r.m().overlay, back);
}

// The code is shown, over what the confirmation was opened over, only while the confirmation that asked
// still shows; a failure after it closed or was replaced goes to the status line.
TEST(LinkDevice, TheCodeFindsTheConfirmationOnlyWhileItShows) {
  enum class after { shows, closed, replaced };
  const std::string offline = "You are offline; linking a device is not available.";
  struct row {
    const char* what;
    after then;
    bool down;
    bool card;
    std::string status;
    std::string errText;  // on the confirmation that asked, while it shows
  } rows[] = {
      {"shows, a code", after::shows, false, true, "", ""},
      {"shows, offline", after::shows, true, false, "", offline},
      {"closed, a code", after::closed, false, false, "", ""},
      {"closed, offline", after::closed, true, false, offline, ""},
      {"replaced, a code", after::replaced, false, false, "", ""},
      {"replaced, offline", after::replaced, true, false, offline, ""},
  };
  for (const row& c : rows) {
    devicesRig r;
    r.api->down = c.down;
    auto under = std::make_shared<linkConfirm>();  // what the confirmation was opened over
    openLinkConfirm(r.m(), under);
    auto asking = std::dynamic_pointer_cast<linkConfirm>(r.m().overlay.share());
    ASSERT_TRUE(asking);
    // feed() leaves the request pending until settle() below. Closing or replacing the overlay has
    // to happen between the two, or the answer would always find the confirmation showing.
    r.run->feed(press("y"));
    auto other = std::make_shared<linkConfirm>();
    if (c.then == after::closed) r.m().overlay = under;
    if (c.then == after::replaced) r.m().overlay = other;
    if (c.then != after::shows) {
      // The model's overlay has just dropped its share, so the local pointer must be the only
      // owner left. A count of 2 would mean the pending command keeps a closed form alive.
      EXPECT_EQ(asking.use_count(), 1) << c.what << ": the request on its way holds no form";
    }
    r.run->settle();
    auto card = cardOf(r);
    EXPECT_EQ(card != nullptr, c.card) << c.what;
    if (card) {
      EXPECT_EQ(card->back, under) << c.what << ": the card goes back to what the confirmation did";
    }
    // An error is reported in one place: on the form while it shows, otherwise in the status line.
    // A code that arrives too late leaves no message at all.
    EXPECT_EQ(r.m().status.text, c.status) << c.what;
    // Whether the server could be reached is recorded in every case, even when nobody is left to
    // show the answer to.
    EXPECT_EQ(r.m().offline, c.down) << c.what;
    if (c.then == after::shows && !c.card) {
      EXPECT_EQ(r.m().overlay, asking) << c.what;
      EXPECT_EQ(asking->errText, c.errText) << c.what;
      EXPECT_FALSE(asking->busy) << c.what;
    }
    if (c.then == after::closed) {
      EXPECT_EQ(r.m().overlay, under) << c.what;
    }
    if (c.then == after::replaced) {
      EXPECT_EQ(r.m().overlay, other) << c.what;
      EXPECT_EQ(other->errText, "") << c.what;
    }
  }
}

TEST(LinkDevice, UnsafeCodeIsNeitherShownNorCopied) {
  devicesRig r;
  // The percent sign sets this code apart from the letters and dashes used elsewhere. The card
  // still opens, but with an empty link and a sentence in place of the code.
  r.api->code = "AB%41CD";
  openLinkConfirm(r.m(), nullptr);
  r.run->send(press("y"));
  auto c = cardOf(r);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->link.empty());
  const std::string t = tuikit::PlainText(c->view(drawCtx(r.m()), 100, 30));
  EXPECT_THAT(t, HasSubstr("This screen cannot show that code safely"));
  EXPECT_THAT(t, Not(HasSubstr("AB%41CD")));
  r.run->send(press("c"));
  EXPECT_EQ(c->copied, "");
}

TEST(LinkDevice, WebAddressOnlyWithTheWebClientAndColours) {
  // The web address depends on the web client alone, while the QR code needs both that address and
  // colours.
  struct {
    const char* what;
    bool web, colours;
    bool url, qr;
  } cases[] = {
      {"web client, colours", true, true, true, true},
      {"no web client", false, true, false, false},
      {"NO_COLOR", true, false, true, false},
  };
  for (const auto& cs : cases) {
    devicesRig r(cs.colours);
    r.m().boardWeb = cs.web;
    openLinkConfirm(r.m(), nullptr);
    r.run->send(press("y"));
    auto c = cardOf(r);
    ASSERT_TRUE(c) << cs.what;
    EXPECT_EQ(!c->webURL.empty(), cs.url) << cs.what;
    EXPECT_EQ(c->qrOK, cs.qr) << cs.what;
    // At 200 by 80 there is ample room, so a missing QR code cannot be blamed on the size.
    auto l = c->layout(drawCtx(r.m()), 200, 80);
    EXPECT_EQ(l.qrShown, cs.qr) << cs.what;
    const std::string t = tuikit::PlainText(l.text);
    // The note explains a missing QR code only where colours are the one obstacle; without a web
    // address there would be nothing to encode.
    EXPECT_EQ(t.find("(NO_COLOR)") != std::string::npos, cs.url && !cs.colours) << cs.what;
    const auto hints = c->hints();
    EXPECT_EQ(std::count(hints.begin(), hints.end(), "Q show QR"), cs.qr ? 1 : 0) << cs.what;
    r.run->send(press("Q"));
    EXPECT_EQ(c->qrFull, cs.qr) << cs.what << ": Q only with a QR";
  }
}

// Makes a link of exactly linkBytes bytes, 12 of them the prefix "nuvrel-link:". A smaller number
// would wrap around in the subtraction. The text is ASCII, so bytes and cells agree.
linkCard handMade(size_t linkBytes) {
  linkCard c;
  c.code = "ABCD-EFGH-JKMN-PQRS";
  c.handle = "mira";
  c.server = "http://127.0.0.1:8080";
  c.link = "nuvrel-link:" + std::string(linkBytes - 12, 'x');
  return c;
}

TEST(LinkDevice, LinkStringRowsAndAreas) {
  devicesRig r;
  auto c = handMade(70);
  auto wide = c.text(r.m(), 80);
  ASSERT_EQ(wide.areas.size(), 2u);  // the link string, the code
  EXPECT_TRUE(wide.areas[0].button);
  EXPECT_EQ(wide.areas[0].y1 - wide.areas[0].y0, 1);
  EXPECT_EQ(wide.areas[0].x1 - wide.areas[0].x0, 70);
  // The link is indented by two cells, leaving 38 of 40. Its 70 bytes then need two rows, and a
  // link split over rows is no longer a button.
  auto narrow = c.text(r.m(), 40);
  EXPECT_FALSE(narrow.areas[0].button);
  EXPECT_EQ(narrow.areas[0].y1 - narrow.areas[0].y0, 2) << "38 + 32 bytes";
  const std::string t = tuikit::PlainText(narrow.text);
  EXPECT_THAT(t, HasSubstr("  " + c.link.substr(0, 38) + "\n"));
  EXPECT_THAT(t, HasSubstr("  " + c.link.substr(38) + " "));
  EXPECT_THAT(chunk("abcdef", 3), ElementsAre("abc", "def"));
  EXPECT_THAT(chunk("ab", 3), ElementsAre("ab"));
  // The code row is a button from cell 8.
  EXPECT_EQ(wide.areas[1].x0, 8);
  // Four groups of four letters and three dashes make 19 cells; x1 lies just past the last one.
  EXPECT_EQ(wide.areas[1].x1, 8 + 19);
  // A click on it copies.
  r.m().overlay = std::make_shared<linkCard>(c);
  auto card = cardOf(r);
  // Column 9 lies inside the button's 8 to 27. The width is again 80, the one for which the row in
  // wide was worked out.
  r.run->run(card->click(r.m(), 9, wide.areas[1].y0, 80, 60));
  EXPECT_THAT(card->copied, HasSubstr("Copied"));
}

// The closing sentence wraps on a narrow card and stays in view, whole, when the rest scrolls.
TEST(LinkDevice, TheClosingSentenceReadsWholeOnANarrowCard) {
  devicesRig r;
  auto c = handMade(50);
  for (int w : {30, 42}) {
    for (int h : {60, 12}) {
      EXPECT_THAT(tuikit::Words(c.layout(drawCtx(r.m()), w, h).text), HasSubstr("c copies; esc, q or enter closes this card."))
          << w << "x" << h;
    }
  }
}

TEST(LinkDevice, QRBelowBesideOrNone) {
  devicesRig r;
  auto c = std::make_shared<linkCard>(handMade(50));
  c->webURL = "http://127.0.0.1:8080/web/#link=" + std::string(30, 'x');
  c->qrOK = true;
  const auto& q = c->qr(drawCtx(r.m()));
  ASSERT_FALSE(q.empty());
  const int qw = widthOf(q[0].bytes()), qh = static_cast<int>(q.size());
  // The text is measured at the QR code's own width, as the two share one column when the code
  // goes below.
  const int textH = static_cast<int>(c->text(r.m(), qw).text.size());
  // Below needs the two heights and one row more. Beside needs two cells between and a wide enough
  // text column: 52 will do, 43 will not. One cell less than the code's width rules out both.
  struct {
    const char* what;
    int w, h;
    bool shown;
    bool beside;
  } cases[] = {
      {"tall", qw, textH + qh + 1, true, false},
      {"wide and short", qw + 2 + 52, qh, true, true},
      {"too narrow a text column", qw + 2 + 43, qh, false, false},
      {"small", qw - 1, textH + qh, false, false},
  };
  for (const auto& cs : cases) {
    auto l = c->layout(drawCtx(r.m()), cs.w, cs.h);
    EXPECT_EQ(l.qrShown, cs.shown) << cs.what;
    // The card fills the height it is given whether or not the QR code is shown.
    EXPECT_EQ(static_cast<int>(l.text.size()), cs.h) << cs.what;
    if (cs.beside) { EXPECT_EQ(widthOf(l.text[0].bytes()), cs.w) << cs.what; }
  }
  // The QR alone: too small names the size needed; esc goes back, q closes.
  r.m().overlay = c;
  r.run->send(press("Q"));
  ASSERT_TRUE(c->qrFull);
  auto small = tuikit::PlainText(c->qrAlone(drawCtx(r.m()), 40, 20).text);
  EXPECT_THAT(small, HasSubstr("The window is too small for the QR code."));
  EXPECT_THAT(small, HasSubstr("columns"));
  EXPECT_TRUE(c->qrAlone(drawCtx(r.m()), qw, qh + 2).qrShown);
  EXPECT_THAT(c->hints(), ElementsAre("Q back", "esc close"));
  // From the QR code alone esc goes back one step to the card, while q, pressed further down,
  // closes the card as well.
  r.run->send(press("esc"));
  EXPECT_FALSE(c->qrFull);
  EXPECT_EQ(r.m().overlay, c);
  r.run->send(press("Q"));
  EXPECT_TRUE(c->qrFull);
  r.run->send(press("q"));
  EXPECT_FALSE(c->qrFull);
  EXPECT_NE(r.m().overlay, c) << (r.m().overlay ? r.m().overlay->title() : "");
  EXPECT_FALSE(r.m().overlay);
}

}  // namespace
}  // namespace nuvrel::tui::testing
