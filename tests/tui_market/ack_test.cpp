// The MARKETPLACE modal on the composer's road: asked before a marketplace send, opened again by
// the board's refusal, remembered for the run, and what agreeing or cancelling does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "client/errors.hpp"
#include "term/messages.hpp"
#include "tui/agents/market.hpp"
#include "tui/core/model.hpp"
#include "tui/reading/reader.hpp"
#include "tui/writing/compose_results.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/dm_composer.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/keypress.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Replies need the acknowledgement in force ("b2"); the texts are served once asked.
struct ackBoard : client::testkit::FakeAPI {
  // Refuses every reply sent without an acknowledgement, and names "b2" whatever `inForce` says. A
  // test can thus have the terms move on between the refusal and the retry.
  Result<client::Post> Reply(const Context&, int64_t, std::string_view, std::optional<int64_t>) override {
    note("Reply");
    return std::unexpected(client::testkit::AckRequired("reply", refusalText, "b2"));
  }
  Result<client::Post> ReplyAck(const Context&, int64_t, std::string_view, std::optional<int64_t>,
                                std::string_view v) override {
    note("ReplyAck " + std::string(v));
    // A version other than the one in force is refused with a new text and the new version, which
    // is what the modal needs to ask again.
    if (v != inForce) return std::unexpected(client::testkit::AckRequired("reply", "Deal fairly, again.", inForce));
    client::Post p;
    p.ID = 77;
    return p;
  }
  // Serves "b2" for replies even when `inForce` is "c3", so a text loaded beforehand can already
  // be out of date when it is agreed to.
  Result<client::AckSet> MarketplaceAck(const Context&) override {
    note("MarketplaceAck");
    client::AckSet s;
    s.Listing = {.Kind = "listing", .Text = "List honestly.", .Agree = "", .Version = "a1"};
    s.Reply = {.Kind = "reply", .Text = "Deal fairly.", .Agree = "", .Version = "b2"};
    return s;
  }
  Result<client::Thread> Thread(const Context&, int64_t) override { return client::Thread{}; }
  std::string inForce = "b2";
  std::string refusalText = "Deal fairly.";
};

// A reader on thread 5 (not known as a marketplace) with a reply docked under it.
struct road : rig {
  road() : rig({}, std::make_shared<ackBoard>()) {
    m().offline = false;
    auto& rd = m().reader.emplace();
    rd.id = 5;
    rd.loaded = true;
    // `posts` and `depth` go together by index, so one post needs one depth.
    rd.posts = {{.ID = 11, .Author = "teo", .Body = "A bike."}};
    rd.depth = {0};
    m().focus = paneReader;
    form = newReplyComposer(m(), 5, nullptr);
    rd.openDock(form, 0, "replying");
    form->bodyEd.setText("Still for sale?");
  }
  ackBoard& api() { return *std::static_pointer_cast<ackBoard>(m().d.API); }
  // The service calls up to the last send, leaving out the reloads that follow a post.
  std::vector<std::string> asked() {
    std::vector<std::string> out;
    for (auto& c : api().calls()) {
      // "Reply" is compared whole, while ReplyAck is matched by its start because the version sent
      // follows it.
      if (c == "Reply" || c.starts_with("ReplyAck") || c == "MarketplaceAck") out.push_back(c);
    }
    return out;
  }
  // Null when no overlay is open, and also when the open one is of another kind, so a null check
  // covers both.
  ackModal* modal() { return dynamic_cast<ackModal*>(m().overlay.get()); }
  // Held here as well as in the dock, so a test can still read the error and the draft after a
  // send.
  std::shared_ptr<composer> form;
};

TEST(AckRoad, AReplyRefusedForTheTermsAsksAndResendsWithTheNewVersion) {
  road r;
  // The form does not know the thread is a listing, so it sends at once, and the refusal itself
  // supplies the text and version to agree to.
  r.run->run(r.form->submit(r.m()));
  ASSERT_NE(r.modal(), nullptr) << r.run->text();
  EXPECT_EQ(r.modal()->title(), "Before you reply to this listing");
  EXPECT_FALSE(r.modal()->changed) << "nothing was agreed to before";
  const std::string shown = r.run->text();
  EXPECT_THAT(shown, HasSubstr("Deal fairly."));
  EXPECT_THAT(shown, HasSubstr("[ I understand, post ]"));
  EXPECT_THAT(shown, Not(HasSubstr("has changed")));
  r.run->send(key("y"));
  EXPECT_THAT(r.asked(), ::testing::ElementsAre("Reply", "ReplyAck b2"));
  EXPECT_EQ(r.m().overlay, nullptr);
}

TEST(AckRoad, ASecondRefusalAfterTheRetryIsAnError) {
  road r;
  // The first refusal still names b2, so agreeing sends b2, which is refused for c3. That was
  // already the retry: the form reports an error and is no longer busy, instead of asking a second
  // time.
  r.api().inForce = "c3";
  r.run->run(r.form->submit(r.m()));
  r.run->send(key("enter"));
  EXPECT_EQ(r.modal(), nullptr) << "no third text is shown";
  EXPECT_THAT(r.asked(), ::testing::ElementsAre("Reply", "ReplyAck b2"));
  EXPECT_FALSE(r.form->errText.empty());
  EXPECT_FALSE(r.form->busy);
}

TEST(AckRoad, AnAgreedVersionRefusedAgainShowsTheChangedNote) {
  road r;
  r.m().reader->head.Market = true;
  // Known as a listing, the form loads the text before sending anything. The refusal of b2 is then
  // the first one on this road, so it may open the modal once more, now with the note that the
  // text changed.
  r.form->market = true;
  r.api().inForce = "c3";
  r.run->run(r.form->submit(r.m()));  // asked first: the texts are loaded
  ASSERT_NE(r.modal(), nullptr);
  EXPECT_THAT(r.asked(), ::testing::ElementsAre("MarketplaceAck"));
  r.run->send(key("y"));  // b2 sent, refused for c3
  ASSERT_NE(r.modal(), nullptr);
  EXPECT_TRUE(r.modal()->changed);
  EXPECT_THAT(r.run->text(), HasSubstr("The acknowledgement has changed since you confirmed it."));
  EXPECT_THAT(r.run->text(), HasSubstr("Deal fairly, again."));
  r.run->send(key("y"));
  EXPECT_THAT(r.asked(), ::testing::ElementsAre("MarketplaceAck", "ReplyAck b2", "ReplyAck c3"));
}

TEST(AckRoad, ARefusalWithoutTextIsAskedForAgain) {
  road r;
  r.api().refusalText = "";
  r.run->run(r.form->submit(r.m()));
  ASSERT_NE(r.modal(), nullptr);
  // A refusal with no text leaves the version empty, so the modal has nothing it could send as
  // agreed.
  EXPECT_TRUE(r.modal()->version.empty()) << "nothing to agree to";
  r.run->send(key("esc"));
  r.form->market = true;  // the thread is known as a listing by now: the text is asked first
  r.run->run(r.form->submit(r.m()));
  ASSERT_NE(r.modal(), nullptr);
  EXPECT_EQ(r.modal()->version, "b2");
  EXPECT_THAT(r.run->text(), HasSubstr("Deal fairly."));
  r.run->send(key("y"));
  // The empty text was not remembered: the second attempt fetched the real one, and the only
  // version sent is the one that was shown.
  EXPECT_THAT(r.asked(), ::testing::ElementsAre("Reply", "MarketplaceAck", "ReplyAck b2"));
}

TEST(AckRoad, CancellingKeepsTheDraftAndTheTextsAreRemembered) {
  road r;
  r.form->market = true;
  r.run->run(r.form->submit(r.m()));
  r.run->send(key("esc"));
  EXPECT_EQ(r.modal(), nullptr);
  EXPECT_EQ(r.form->errText, "Not posted. Your draft is kept.");
  EXPECT_EQ(r.form->bodyEd.text(), "Still for sale?");
  r.run->run(r.form->submit(r.m()));
  // Cancelling discards the agreement but not the loaded texts, so this modal opens without
  // another call. No reply has been sent either time.
  ASSERT_NE(r.modal(), nullptr);
  EXPECT_EQ(r.modal()->version, "b2");
  EXPECT_THAT(r.asked(), ::testing::ElementsAre("MarketplaceAck")) << "the second time asks no one";
}

// A text taller than the window scrolls above the buttons, which stay where a click finds them.
TEST(AckRoad, ALongTextScrollsAboveItsButtons) {
  road r;
  // Thirty lines cannot fit a window 16 high, so the modal has to scroll.
  for (int i = 1; i <= 30; ++i) r.api().refusalText += "Paragraph " + std::to_string(i) + ".\n";
  r.run->send(term::WindowSizeMsg{80, 16});
  r.run->run(r.form->submit(r.m()));
  ASSERT_NE(r.modal(), nullptr) << r.run->text();
  EXPECT_THAT(r.run->text(), HasSubstr("Paragraph 1."));
  EXPECT_THAT(r.run->text(), HasSubstr("↓ more"));
  EXPECT_THAT(r.modal()->hints(), Contains("↑↓ scroll"));
  r.run->send(key("G"));
  EXPECT_THAT(r.run->text(), HasSubstr("Paragraph 30."));
  // The full stop matters: "Paragraph 1." does not match "Paragraph 10." or "Paragraph 11.", which
  // may still be in view.
  EXPECT_THAT(r.run->text(), Not(HasSubstr("Paragraph 1.")));
  EXPECT_THAT(r.run->text(), HasSubstr("↑ more"));
  const auto ls = r.run->lines();
  // The button's line is looked up in the drawn screen, after scrolling, so the click lands where
  // the button really is. The resend with b2 proves that it was hit.
  const auto at =
      std::ranges::find_if(ls, [](const std::string& l) { return l.find("[ I understand") != std::string::npos; });
  ASSERT_NE(at, ls.end()) << r.run->text();
  r.run->send(term::MouseClickMsg{{2, static_cast<int>(at - ls.begin()), term::MouseButton::Left, 0}});
  EXPECT_THAT(r.asked(), ::testing::ElementsAre("Reply", "ReplyAck b2"));
}

TEST(AckModal, TextsItCannotShowAndTheBoardsAgreeLabel) {
  struct row {
    std::string text, agree, version;
    bool shown;
  };
  // A version may have up to 64 characters, so 64 pass and 65 do not; upper case and an empty
  // version are refused as well. In the last row the version is fine, but the text holds just an
  // escape sequence, blanks and a zero-width space, which leaves nothing to read.
  const std::vector<row> rows = {
      {"Trade fairly.", "", "0af9", true},
      {"Trade fairly.", "", "ABC", false},
      {"Trade fairly.", "", std::string(65, 'a'), false},
      {"Trade fairly.", "", std::string(64, 'a'), true},
      {"Trade fairly.", "", "", false},
      {"\x1b[2J \u200b ", "", "abc", false},
  };
  for (const auto& r : rows) {
    ackModal m;
    m.kind = "listing";
    m.fill(r.text, r.agree, r.version);
    // An empty version marks a text that was not accepted. The modal then offers no way to agree,
    // just the way back to the draft.
    EXPECT_EQ(!m.version.empty(), r.shown) << r.version;
    if (!r.shown) {
      EXPECT_EQ(
          m.errText,
          "The board sent an acknowledgement this client cannot show, so nothing was posted. Your draft is kept.");
      EXPECT_THAT(m.hints(), ::testing::ElementsAre("esc back to the draft"));
    }
  }
  ackModal m;
  m.kind = "listing";
  // The board's own label is shown as written on the button and in lower case in the hints.
  // Filling again with an empty label brings back the default for the kind, "Agree and post" for a
  // listing, so the earlier label does not linger.
  m.fill("Trade fairly.", "Yes, List It", "abc");
  EXPECT_EQ(m.agreeLabel(), "Yes, List It");
  EXPECT_THAT(m.hints(), ::testing::ElementsAre("y/enter yes, list it", "n/esc cancel"));
  m.fill("Trade fairly.", "", "abc");
  EXPECT_EQ(m.agreeLabel(), "Agree and post");
  EXPECT_EQ(m.title(), "Before you post this listing");
}

}  // namespace
}  // namespace nuvrel::tui::testing
