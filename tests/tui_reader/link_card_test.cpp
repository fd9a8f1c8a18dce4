// The link card and the link picker: warnings, fitting, opening and copying.
#include <gtest/gtest.h>

#include "links/punycode.hpp"
#include "term/key.hpp"
#include "tui/draw/line.hpp"
#include "tui/reading/link_card.hpp"
#include "tui/reading/link_picker.hpp"
#include "tui_kit/keypress.hpp"
#include "tui_reader/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

// Drives the link card and the link picker through the model's overlay. A card is opened directly
// with openLinkCard or reached from a post through linkKey, the picker or a click. Keys then go to
// whatever the overlay holds, and the tests read the drawn rows, the status text or the overlay
// itself. Picker and card take turns in that one place, so the card is looked up anew after such
// steps.
std::string cardText(Model& m, int w = 70, int h = 60) {
  std::string out;
  for (const auto& l : m.overlay->view(drawCtx(m), w, h)) out += stripEscapes(l) + "\n";
  return out;
}

// Null both when no overlay is open and when it is something else, such as the picker.
urlCard* card(Model& m) { return dynamic_cast<urlCard*>(m.overlay.get()); }

TEST(LinkCard, WarningsAndNotes) {
  // The part before the letters is 20 characters, which with 230 more gives the 250 the card must
  // name.
  const std::string longURL = "https://example.org/" + std::string(230, 'a');
  struct Case {
    std::string url;
    std::vector<std::string> says;
  };
  for (const Case& c : std::vector<Case>{
           {"https://xn--80ak6aa92e.com/", {"This name is written in punycode (xn--) and reads as "}},
           {"https://xn--a.com/", {"written in punycode (xn--) that does not decode"}},
           {"https://bücher.example/", {"This name uses letters outside a to z."}},
           {"https://mira@example.org/", {"The part before the @ (mira) is not the site. This link opens", "example.org."}},
           {"https://192.168.1.1/", {"This is a numeric address, not a site name."}},
           {"https://bit.ly/x", {"bit.ly is a link shortener: it hides where the link really goes."}},
           {longURL, {"This link is long (250 characters). All of it is shown above."}},
           {"http://example.org/", {"Not encrypted (http, not https)."}},
       }) {
    auto m = readerModel();
    openLinkCard(*m, c.url, "");
    ASSERT_NE(card(*m), nullptr) << c.url;
    std::string text = cardText(*m);
    std::string flat;
    for (char ch : text) flat += ch == '\n' ? ' ' : ch;
    // The card wraps its sentences at 70 cells. Line breaks have become spaces, and a run of
    // spaces is cut to one here, so a sentence spread over several rows can be found as a whole.
    std::string squeezed;
    for (char ch : flat) {
      if (!(ch == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += ch;
    }
    for (const auto& s : c.says) EXPECT_NE(squeezed.find(s), std::string::npos) << c.url << " should say " << s << "\n" << text;
    EXPECT_EQ(text.find("…"), std::string::npos) << "the address is never cut";
  }
}

TEST(LinkCard, ADecodedHostShowsNoControls) {
  // U+202E reverses the direction of the text after it. The address holds only its encoded form;
  // the character would come back when the card decodes the name.
  auto label = links::EncodeLabel("ab\u202Ecd");
  ASSERT_TRUE(label);
  auto m = readerModel();
  openLinkCard(*m, "https://xn--" + *label + ".example/", "");
  ASSERT_NE(card(*m), nullptr);
  std::string raw;
  for (const auto& l : m->overlay->view(drawCtx(*m), 70, 40)) raw += l.bytes();
  EXPECT_EQ(raw.find("\u202E"), std::string::npos);
}

TEST(LinkCard, RefusesWhatItDoesNotOpen) {
  auto m = readerModel();
  openLinkCard(*m, "ftp://example.org/", "");
  EXPECT_FALSE(m->overlay);
  EXPECT_EQ(m->status.text, "That is not a link this program opens (only http and https).");
}

TEST(LinkCard, ATallCardScrolls) {
  auto m = readerModel();
  openLinkCard(*m, "https://mira@192.168.1.1/" + std::string(300, 'x'), "a label");
  urlCard* c = card(*m);
  // Drawn once for its measure: last->lines_ is read from it below, so this view must come first.
  m->overlay->view(drawCtx(*m), 40, 200);
  const int total = c->last->lines_;
  // With 20 lines in all, h is 17: 16 lines and the scroll notice are drawn, and 4 remain.
  const int h = total - 3;  // the window is h - 1 lines: 4 lines are left below
  auto last = [&] { return stripEscapes(m->overlay->view(drawCtx(*m), 40, h).back()); };
  EXPECT_EQ(last(), padRight("↑↓ scroll: 4 more lines below", 40));
  for (int i = 0; i < 4; ++i) m->overlay->update(*m, press("down"));
  EXPECT_EQ(last(), padRight("↑ scroll up for the rest", 40));
  // A fifth press at the end must not move it: the scroll stays at 4, which is total - (h - 1).
  m->overlay->update(*m, press("down"));
  EXPECT_EQ(last(), padRight("↑ scroll up for the rest", 40));
  EXPECT_EQ(c->last->scroll, 4);
}

TEST(LinkCard, OpeningAndItsFailures) {
  struct Case {
    std::function<Status(std::string_view)> opener;
    std::string cannot;
  };
  // The first error text gets a sentence of its own on the card, the second is quoted after "Could
  // not open it:", and having no opener at all gives a third sentence.
  for (const Case& c : std::vector<Case>{
           {[](std::string_view) -> Status { return errors::Fail(errors::New("this program cannot open links here")); },
            "This computer has no way for NUVREL to open links (no system opener was found)."},
           {[](std::string_view) -> Status { return errors::Fail(errors::New("exit status 3")); },
            "Could not open it: exit status 3"},
           {nullptr, "This program cannot open links here."},
       }) {
    Deps d;
    d.OpenURL = c.opener;
    auto m = readerModel(d);
    openLinkCard(*m, "https://example.org/", "");
    m->overlay->update(*m, press("enter"));
    ASSERT_NE(card(*m), nullptr);
    EXPECT_EQ(card(*m)->cannot, c.cannot);
    // After a failure the card stays open but its hints no longer offer to open the link; copying
    // is what remains.
    EXPECT_EQ(m->overlay->hints(), (std::vector<std::string>{"c copy", "esc cancel"}));
    EXPECT_NE(cardText(*m).find(" Press c to copy the link"), std::string::npos);
  }
  std::string opened;
  Deps d;
  d.OpenURL = [&](std::string_view u) -> Status {
    opened = u;
    return {};
  };
  auto m = readerModel(d);
  openLinkCard(*m, "https://example.org/a?b=c", "");
  m->overlay->update(*m, press("enter"));
  EXPECT_EQ(opened, "https://example.org/a?b=c");
  EXPECT_FALSE(m->overlay);
  EXPECT_EQ(m->status.text, "Opened example.org in your browser.");
}

TEST(LinkPicker, DigitsCardsAndBack) {
  auto m = readerModel();
  client::Thread t = flatThread(1);
  t.Posts[0].Body = "https://one.example/ and https://two.example/ and https://one.example/ again";
  readerState& r = openWith(*m, t);
  r.linkKey(*m);
  auto* picker = dynamic_cast<linkPicker*>(m->overlay.get());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->choices.size(), 2u) << "a link written twice is offered once";
  m->overlay->update(*m, press("3"));
  EXPECT_EQ(m->overlay.get(), picker);
  // The card takes the picker's place in the overlay, yet the picker must live on behind it: esc
  // has to bring back the same object, with the cursor on the choice just opened (index 1).
  m->overlay->update(*m, press("2"));
  ASSERT_NE(card(*m), nullptr);
  EXPECT_EQ(card(*m)->info.URL, "https://two.example/");
  m->overlay->update(*m, press("esc"));
  EXPECT_EQ(m->overlay.get(), picker);
  EXPECT_EQ(picker->cursor, 1);
  // At 50 cells the advice under the heading takes two rows.
  auto rows = picker->view(drawCtx(*m), 50, 7);
  EXPECT_EQ(stripEscapes(rows[2]), padRight("opens.", 50));
  EXPECT_EQ(stripEscapes(rows[5]), padRight("> 2. two.example  https://two.example/", 50));

  // The second choice was drawn at row 5, so row 4 holds the first, one.example. Width and height
  // repeat those of the drawing above so that the row means the same.
  picker->click(*m, 0, 4, 50, 7);
  ASSERT_NE(card(*m), nullptr);
  m->overlay->update(*m, press("c"));
  EXPECT_FALSE(m->overlay) << "copying closes the card and the picker behind it";
  EXPECT_EQ(m->status.text,
            "Copied the link (one.example) if your terminal allows it; otherwise select it (hold Shift (Option in "
            "iTerm2, Fn in Terminal.app) while you drag).");

  // A narrow screen gets the same sentence: the notice wraps.
  m->w = 60;
  r.linkKey(*m);
  m->overlay->update(*m, press("1"));
  ASSERT_NE(card(*m), nullptr);
  m->overlay->update(*m, press("c"));
  EXPECT_EQ(m->status.text,
            "Copied the link (one.example) if your terminal allows it; otherwise select it (hold Shift (Option in "
            "iTerm2, Fn in Terminal.app) while you drag).");
}

TEST(LinkKey, NoLinksOneLinkAndClicks) {
  auto m = readerModel();
  client::Thread t = flatThread(2);
  t.Posts[1].Body = "only https://example.org/x here";
  readerState& r = openWith(*m, t);
  r.linkKey(*m);
  EXPECT_EQ(m->status.text, "The selected post has no links.");
  r.sel = 1;
  // A single link skips the picker and goes straight to its card.
  r.linkKey(*m);
  ASSERT_NE(card(*m), nullptr);
  m->overlay.reset();

  // Back to the first post, so that a click on the second finds it unselected: that click only
  // selects, and the same click again opens the card.
  r.sel = 0;
  linkHit zone{2, 10, "https://example.org/x", ""};
  clickLink(*m, r, zone, 1);
  EXPECT_EQ(r.sel, 1);
  EXPECT_FALSE(m->overlay);
  EXPECT_EQ(m->status.text, "Click the link again to see where it goes (alt-click opens it at once).");
  clickLink(*m, r, zone, 1);
  EXPECT_NE(card(*m), nullptr);
}

}  // namespace
}  // namespace nuvrel::tui::testing
