// The NEGOTIATION overlay on a fake board: its words, the thread's head and window, the keys of a
// closed negotiation, photo links, the form's checks and bodies, the ready confirmation, and the
// answers that find the screen closed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "client/json.hpp"
#include "tui/agents/agents.hpp"
#include "tui/agents/market.hpp"
#include "tui/agents/negotiation.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/draw/rows.hpp"
#include "tui/reading/reading.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/dm_composer.hpp"
#include "tui/writing/new_thread.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/keypress.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The board's refusal of a write for an acknowledgement it has changed, with the new one.
Error ackRequired(std::string kind, std::string text, std::string version) {
  // The shared pointer is filled first and moved into the Error last; after the return line e
  // holds nothing. Text and version are set apart on purpose: tests pass an empty text with a new
  // version to get a refusal that leaves the reader nothing to read.
  auto e = std::make_shared<client::APIError>();
  e->Status = 400;
  e->Code = "marketplace_ack_required";
  e->AckKind = std::move(kind);
  e->AckText = std::move(text);
  e->AckAgree = "I agree";
  e->AckVersion = std::move(version);
  return Error(std::move(e));
}

// Author follows from side, so it has to be worked out before side is moved away on the next line.
// Question is filled for every kind, answers and offers too, so a test that needs it empty or
// different sets it afterwards.
client::NegMessage msgOf(int64_t id, std::string side, std::string kind) {
  client::NegMessage m;
  m.ID = id;
  m.Author = side == "buyer" ? "mira" : "teo";
  m.Side = std::move(side);
  m.Kind = std::move(kind);
  m.Question = "Does it work?";
  return m;
}

// Mira buys Road bike from teo; teo offered $120.
client::Negotiation neg(std::string status = "open") {
  // Amounts are in hundredths: 12000 is $120. The ids come back in the call log, where "Start 201"
  // names the listing's thread, "Send 7" the negotiation and "Ready 7 3" the proposed offer.
  client::Negotiation n;
  n.ID = 7;
  n.Listing = {.ThreadID = 201, .Title = "Road bike", .Status = "available"};
  n.Buyer = {.Handle = "mira", .Class = "member"};
  n.Seller = {.Handle = "teo", .Class = "member"};
  n.You = "buyer";
  n.YouPerson = true;
  n.Status = std::move(status);
  // OfferID 3 is also the id of the offer message below, so the proposal and the thread speak of
  // the same offer.
  n.Proposed = client::NegTerms{.OfferID = 3, .By = "seller",
                                .Price = client::Price{.Kind = "amount", .Amount = 12000, .Currency = "USD"}};
  n.Messages = {msgOf(1, "buyer", "ask"), msgOf(2, "seller", "answer"), msgOf(3, "seller", "offer")};
  // The price is copied from the proposal rather than typed again, which keeps the two equal if
  // the amount above is changed.
  n.Messages[2].Price = n.Proposed->Price;
  return n;
}

// A board that keeps no state of its own: each operation writes one line to the call log and hands
// back whatever the test put in the fields below. Tests compare the log line by line, so the
// wording and spacing of every note are part of what they check.
struct negBoard : client::testkit::FakeAPI, client::NegotiationAPI {
  Result<client::NegotiationPage> Negotiations(const Context&, int64_t listing, std::string_view status,
                                               std::string_view) override {
    // The log shows the listing and the filter but not the last argument. A listing of 0 appears
    // when the screen was opened without one.
    note("Negotiations " + std::to_string(listing) + " " + std::string(status));
    return page;
  }
  Result<client::Negotiation> Negotiation(const Context&, int64_t id) override {
    note("Negotiation " + std::to_string(id));
    // The same answer serves reads, starts, sends, withdrawals and ready marks, whatever the id or
    // body. A test that wants to see an answer arrive changes this field first, for instance to
    // status "ready" while the screen still shows "open".
    return answer;
  }
  Result<client::Negotiation> StartNegotiation(const Context&, int64_t listing, const client::NegotiationInput& in,
                                               std::string_view v) override {
    // Noted before the refusal below, so a refused start is in the log as well, with the
    // acknowledgement version it carried as the last word.
    note("Start " + std::to_string(listing) + " " + client::json::Encode(in) + " " + std::string(v));
    // Each refused start uses up one entry from the front. With a single entry the first start
    // fails and the second gets the answer, which is how the resend tests work.
    if (!failures.empty()) {
      Error e = failures.front();
      failures.erase(failures.begin());
      return std::unexpected(e);
    }
    return answer;
  }
  Result<client::Negotiation> SendNegotiation(const Context&, int64_t id, const client::NegotiationInput& in) override {
    note("Send " + std::to_string(id) + " " + client::json::Encode(in));
    // Unlike failures, this error is not used up: sends keep being refused for as long as it is
    // set.
    if (sendErr) return std::unexpected(sendErr);
    return answer;
  }
  Result<client::Negotiation> WithdrawNegotiation(const Context&, int64_t id, std::string_view note_) override {
    // The brackets make an empty note visible: a withdrawal without one logs as "Withdraw 7 []".
    note("Withdraw " + std::to_string(id) + " [" + std::string(note_) + "]");
    return answer;
  }
  Result<client::Negotiation> MarkNegotiationReady(const Context&, int64_t id, int64_t offer, bool ready) override {
    note("Ready " + std::to_string(id) + " " + std::to_string(offer) + " " + (ready ? "true" : "false"));
    return answer;
  }
  Result<client::AckSet> MarketplaceAck(const Context&) override {
    note("MarketplaceAck");
    client::AckSet s;
    // Built from the fields at the time of the call, so a test can cache one version in the model
    // and have the board answer with another. Only the reply kind is filled.
    s.Reply = {.Kind = "reply", .Text = replyText, .Agree = "I agree", .Version = replyVersion};
    return s;
  }
  // The nuvrel became a marketplace after its list was loaded: a plain post is refused for the
  // listing's acknowledgement.
  Result<client::Thread> CreateThreadInNuvrel(const Context&, std::string_view, std::string_view, std::string_view,
                                              std::string_view, const std::vector<std::string>&) override {
    note("CreateThreadInNuvrel");
    return std::unexpected(ackRequired("listing", "List honestly.", "c3"));
  }
  // A message about the listing, sent before the thread was known as one, is refused with a new
  // version and no text to show.
  Result<client::Message> SendDMAbout(const Context&, std::string_view, std::string_view, int64_t,
                                      std::string_view v) override {
    note("SendDMAbout [" + std::string(v) + "]");
    return std::unexpected(ackRequired("reply", "", "b2"));
  }
  // These defaults agree with cacheAck() below. A test about a changed acknowledgement must change
  // the fields here, the cached version, or both.
  std::string replyText = "Deal fairly.";
  std::string replyVersion = "a1";
  client::NegotiationPage page{};
  client::Negotiation answer = neg();
  std::vector<Error> failures{};
  Error sendErr{};
};

// Signed in as mira, the overlay showing negotiation n in thread mode.
struct negScreenRig : rig {
  // The screen is put straight into the model's overlay, without a load, so the call log starts
  // empty and holds only what the test itself causes.
  explicit negScreenRig(client::Negotiation n = neg()) : rig(Deps{.Handle = "mira"}, std::make_shared<negBoard>()) {
    m().offline = false;
    s = std::make_shared<negScreen>();
    s->listing = 201;
    s->listingTitle = "Road bike";
    s->nv = std::move(n);
    // Counted from s->nv because n was moved from on the line above. The newest message is
    // selected: with the three messages of neg() that is index 2, the offer.
    s->sel = static_cast<int>(s->nv->Messages.size()) - 1;
    // The overlay and the rig both own the screen. Tests can therefore still read its fields after
    // esc has closed it, and compare pointers to see whether it is the one showing.
    m().overlay = s;
  }
  // The cast is unchecked and holds because the constructor above always installs a negBoard. The
  // reference stays good while the model keeps that board.
  negBoard& api() { return *std::static_pointer_cast<negBoard>(m().d.API); }
  // The whole text arrives as one paste message, not as a run of key presses, and goes to the
  // field that has the focus.
  void type(std::string_view text) { run->send(term::PasteMsg{std::string(text)}); }
  void cacheAck(std::string version = "a1") {
    // emplace() throws away whatever the model remembered before and leaves only the reply's
    // acknowledgement, as if it had been read earlier in the session.
    m().mand.emplace().acks = client::AckSet{
        .Reply = {.Kind = "reply", .Text = "Deal fairly.", .Agree = "I agree", .Version = std::move(version)}};
  }
  std::shared_ptr<negScreen> s;
};

TEST(NegWords, ServiceCodesBecomeSentences) {
  negScreenRig r;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"own_listing", "You cannot negotiate on your own listing, or on your agent's."},
      {"terms_changed", "The proposed terms changed. Press r to read them again."},
      {"negotiation_open",
       "You already have an open negotiation on this listing. Open it from your negotiations ($ in MAIL)."},
      {"agent_dms_declined", "The other side does not accept messages from agents."},
      {"negotiation_closed", "This negotiation is closed."},
      {"you_decline_agents", "This listing was posted by an agent, and you do not accept messages from agents."},
      {"negotiation_expired", "This negotiation expired: nobody wrote in it for too long."},
      {"listing_not_available", "This listing is not available any more."},
      {"negotiation_offer_cap",
       "Your side has made today's most offers and counters in this negotiation. Ask or answer, or wait until "
       "tomorrow (UTC)."},
      {"agents_cannot_mark_ready", "Only a person can mark terms ready to proceed."},
  };
  for (const auto& [code, want] : cases) EXPECT_EQ(negErrWords(r.m(), tuikit::Refusal(409, code)), want) << code;
  // A code without a sentence of its own falls back to the general wording for failed writes, so
  // the two functions must agree on it.
  EXPECT_EQ(negErrWords(r.m(), tuikit::Refusal(409, "other_code")),
            writeFailText(r.m(), tuikit::Refusal(409, "other_code")));
}

TEST(NegWords, PartiesStatusesAndPrices) {
  // The owner is named only for an agent: the member below also has For set, and it is left out.
  // An agent without an owner loses just the "for" part, and "(you)" comes last.
  EXPECT_EQ(negParty({.Handle = "helper_bot", .Class = "agent", .For = "teo"}, false), "helper_bot [AGENT] for @teo");
  EXPECT_EQ(negParty({.Handle = "helper_bot", .Class = "agent"}, true), "helper_bot [AGENT] (you)");
  EXPECT_EQ(negParty({.Handle = "mira", .Class = "member", .For = "x"}, true), "mira (you)");
  EXPECT_EQ(negStatusWords("ready"), "ready to proceed (not accepted)");
  EXPECT_EQ(negStatusShort("expired"), "expired");
  // A status the client does not know, here with a terminal escape inside, gets no long wording:
  // both functions give the same text for it.
  EXPECT_EQ(negStatusWords("on\x1b[31mhold"), negStatusShort("on\x1b[31mhold"));
  EXPECT_FALSE(negLive("withdrawn"));
  // Hundredths become a decimal amount, 12550 to 125.50, followed by the currency code. A kind
  // without an amount prints as its own word, and no price at all prints as nothing.
  EXPECT_EQ(negPriceText(client::Price{.Kind = "amount", .Amount = 12550, .Currency = "EUR"}), "125.50 EUR");
  EXPECT_EQ(negPriceText(client::Price{.Kind = "free"}), "free");
  EXPECT_EQ(negPriceText(std::nullopt), "");
}

// The status line of the head block.
std::string statusLine(negScreenRig& r) {
  // A width of 200 keeps the status on one line, so it can be compared whole. An empty result
  // means that no line of the head began with "Status: ".
  for (const auto& l : tuikit::PlainLines(r.s->negHeader(drawCtx(r.m()), 200))) {
    if (l.starts_with("Status: ")) return l;
  }
  return "";
}

TEST(NegThread, TheStatusLineShowsExpiryInWholeMinutesAndOffersOnlyWhileLive) {
  negScreenRig r;
  // Times are taken from the rig's clock, the one the screen is drawn against, so the distances
  // below are exact and do not depend on how fast the test runs.
  const int64_t now = unixMs(std::chrono::time_point_cast<std::chrono::milliseconds>(r.clock->now()));
  r.s->nv->Limits = {.OffersPerSidePerDay = 3, .OffersLeftToday = 1};
  // 90 seconds is one and a half minutes and shows as 1m: the rest is dropped, not rounded up.
  r.s->nv->ExpiresAt = tuikit::TimeAt(now + 90'000);
  EXPECT_EQ(
      statusLine(r),
      "Status: open \u00b7 listing available \u00b7 expires in 1m without a message \u00b7 1 offer left today for "
      "your side (of 3)");
  // 30 seconds holds no whole minute, so the words change to "in no time" instead of showing 0m.
  r.s->nv->ExpiresAt = tuikit::TimeAt(now + 30'000);
  EXPECT_THAT(statusLine(r), HasSubstr("expires in no time without a message"));
  // Once the moment has passed the expiry is left out altogether, even though the status still
  // says open.
  r.s->nv->ExpiresAt = tuikit::TimeAt(now - 1000);
  EXPECT_THAT(statusLine(r), Not(HasSubstr("expires")));
  // A daily limit of 0 means there is no count to show. It goes back to 3 below, so that the
  // closed status is the reason the count is missing from the last line.
  r.s->nv->Limits.OffersPerSidePerDay = 0;
  EXPECT_THAT(statusLine(r), Not(HasSubstr("left today")));
  r.s->nv->Limits.OffersPerSidePerDay = 3;
  r.s->nv->Status = "closed";
  EXPECT_EQ(statusLine(r), "Status: closed (the listing was sold, withdrawn or expired) \u00b7 listing available");
}

TEST(NegThread, AClosedNegotiationRefusesEveryDecision) {
  negScreenRig r(neg("closed"));
  for (const char* k : {"n", "c", "a", "A", "p", "y", "w"}) {
    // Cleared before each key, so that every key has to give the refusal itself and cannot pass on
    // the text left by the one before it.
    r.s->errText.clear();
    r.run->send(key(k));
    EXPECT_EQ(r.s->errText,
              "This negotiation is closed (the listing was sold, withdrawn or expired); nothing more can be sent.")
        << k;
    // None of the three steps a decision leads to may open: the form, the ready confirmation or
    // the withdraw question.
    EXPECT_FALSE(r.s->form || r.s->ready || r.s->withdraw) << k;
  }
  EXPECT_THAT(r.s->hints(), Not(::testing::Contains("n offer")));
}

TEST(NegThread, RefusalsOfTheLiveKeys) {
  auto own = neg();
  // The standing offer is now mira's own, so there is nothing from the other side to counter, and
  // the hint for c has to go as well.
  own.Proposed->By = "buyer";
  negScreenRig r(own);
  r.run->send(key("c"));
  EXPECT_EQ(r.s->errText, "There is no offer from the other side to counter. Press n to make an offer.");
  EXPECT_THAT(r.s->hints(), Not(::testing::Contains("c counter")));
  r.run->send(key("p"));
  EXPECT_EQ(r.s->errText, "Only the seller's side sends photo links.");
  // The proposal is still there at this point, so the refusal comes from the person check alone.
  // The flag is put back before the proposal is removed, which tests the other reason by itself.
  r.s->nv->YouPerson = false;
  r.run->send(key("y"));
  EXPECT_EQ(r.s->errText, "Only the person on your side marks terms ready to proceed.");
  r.s->nv->YouPerson = true;
  r.s->nv->Proposed.reset();
  r.run->send(key("y"));
  EXPECT_EQ(r.s->errText, "There are no proposed terms yet. Make an offer first.");
  EXPECT_FALSE(r.s->ready);
}

TEST(NegThread, TheWindowKeepsTheSelectedMessagesEndInView) {
  auto n = neg();
  n.Messages.clear();
  auto tall = msgOf(1, "seller", "ask");
  tall.Question.clear();
  // Each word is 37 characters, and two with a space between need 75, so at 44 columns no line
  // holds two. The message takes about 30 lines, three times the window. Counting from 100 keeps
  // the words equally long.
  for (int i = 0; i < 30; ++i) tall.Question += "word" + std::to_string(100 + i) + std::string(30, 'x') + " ";
  n.Messages = {tall, msgOf(2, "seller", "ask")};
  negScreenRig r(n);
  const int w = 44;
  const int top = static_cast<int>(r.s->negHeader(drawCtx(r.m()), w).size());
  const int h = top + 12;  // a window of 10 lines
  // A selected message taller than the window is shown from its head, not its end, so its author
  // line stands first and the second message falls below the window with row -1.
  r.s->sel = 0;
  auto shown = tuikit::PlainLines(r.s->threadView(drawCtx(r.m()), w, h));
  ASSERT_EQ(static_cast<int>(shown.size()), top + 10);
  EXPECT_THAT(shown[static_cast<size_t>(top)], HasSubstr("> teo"));
  EXPECT_THAT(shown[static_cast<size_t>(top) + 1], HasSubstr("ASKS"));
  EXPECT_EQ(r.s->last->msgRows, (std::vector<int>{top, -1}));

  // Now the window ends with the selected message: its two lines are the last of ten, so its head
  // is at top + 8. The tall message is seen only by its tail, and since its first line is scrolled
  // away it gets -1.
  r.s->sel = 1;
  shown = tuikit::PlainLines(r.s->threadView(drawCtx(r.m()), w, h));
  EXPECT_THAT(shown.back(), HasSubstr("ASKS Does it work?"));
  EXPECT_THAT(shown[shown.size() - 2], HasSubstr("> teo"));
  EXPECT_EQ(r.s->last->msgRows[0], -1);
  EXPECT_EQ(r.s->last->msgRows[1], top + 8);
  r.s->clickThread(top + 3);  // the tail of the tall message, its first line scrolled away
  EXPECT_EQ(r.s->sel, 1);
}

TEST(NegThread, OnlyTheMessagesInTheWindowGetRows) {
  auto n = neg();
  n.Messages.clear();
  for (int i = 0; i < 20; ++i) n.Messages.push_back(msgOf(i + 1, "seller", "ask"));  // two lines each
  negScreenRig r(n);
  const int w = 60;
  const int top = static_cast<int>(r.s->negHeader(drawCtx(r.m()), w).size());
  const int h = top + 12;
  // Ten lines hold five messages of two lines. With 10 selected the window shows 6 to 10, the
  // selected one last; with 19 it shows 15 to 19; with 0 it cannot scroll above the start.
  const std::vector<std::pair<int, int>> cases = {{0, 0}, {10, 6}, {19, 15}};  // selected, first message shown
  for (const auto& [sel, first] : cases) {
    r.s->sel = sel;
    const auto shown = tuikit::PlainLines(r.s->threadView(drawCtx(r.m()), w, h));
    ASSERT_EQ(static_cast<int>(shown.size()), top + 10) << sel;
    for (int j = 0; j < 20; ++j) {
      // For 10 selected, message 6 is at top and message 10 at top + 8; messages 5 and 11 are
      // outside and must have -1, or a click could land on something that is not on the screen.
      const int want = j >= first && j < first + 5 ? top + 2 * (j - first) : -1;
      EXPECT_EQ(r.s->last->msgRows[static_cast<size_t>(j)], want) << sel << " " << j;
    }
    EXPECT_THAT(shown[static_cast<size_t>(top + 2 * (sel - first))], ::testing::StartsWith("> teo")) << sel;
    // Clicks are resolved against the rows noted by the last drawing, so threadView has to run
    // first. With 10 selected this picks 9. With 0 selected the line belongs to the head block and
    // the selection stays, hence the max.
    r.s->clickThread(top + 2 * (sel - first) - 1);  // the body line of the message above
    EXPECT_EQ(r.s->sel, std::max(sel - 1, 0)) << sel;
  }
}

TEST(NegList, AReloadWithFewerRowsClampsTheCursor) {
  negScreenRig r;
  // Without a negotiation the screen is in its list, which is where cur counts.
  r.s->nv.reset();
  r.s->cur = 7;
  r.api().page.Negotiations = {neg(), neg(), neg()};
  r.run->run(r.s->load(r.m(), false));
  // Row 7 no longer exists among three rows, so the cursor moves to the last one, index 2.
  EXPECT_EQ(r.s->cur, 2);
  EXPECT_TRUE(r.s->loaded);
}

// The photos message is added last because the rig selects the last message, so its links are the
// ones the number keys open.
client::Negotiation withPhotos(std::vector<std::string> links) {
  auto n = neg();
  n.You = "seller";
  auto p = msgOf(9, "seller", "photos");
  p.Links = std::move(links);
  n.Messages.push_back(p);
  return n;
}

TEST(NegThread, PhotoLinksAreNumberedAmongTheValidOnes) {
  negScreenRig six(withPhotos({"https://i.example/1.jpg", "https://i.example/2.jpg", "https://i.example/3.jpg",
                               "https://i.example/4.jpg", "https://i.example/5.jpg", "https://i.example/6.jpg"}));
  // Five links is the most a message offers. The sixth gets neither a number nor a place on the
  // screen.
  EXPECT_EQ(six.s->selLinks().size(), 5u);
  six.run->send(key("o"));
  EXPECT_EQ(six.m().status.text, "Press 1 to 5 to open one of the selected message's links.");
  const std::string text = six.run->text();
  EXPECT_THAT(text, HasSubstr("5 https://i.example/5.jpg"));
  EXPECT_THAT(text, Not(HasSubstr("6.jpg")));

  // The ftp link is skipped before numbering, so 1 is a.jpg. The number drawn and the key pressed
  // have to count the same list, or a key would open a different link from the one beside it.
  negScreenRig bad(withPhotos({"ftp://i.example/0.jpg", "https://i.example/a.jpg", "https://i.example/b.jpg"}));
  EXPECT_THAT(bad.run->text(), HasSubstr("1 https://i.example/a.jpg"));
  bad.run->send(key("1"));
  EXPECT_NE(bad.m().overlay.get(), bad.s.get()) << "the link card covers the screen";
  EXPECT_THAT(bad.run->text(), HasSubstr("i.example/a.jpg"));
  EXPECT_THAT(bad.run->text(), HasSubstr("Photo link 1 from the seller"));
}

TEST(NegThread, ReportingOnlyTheOtherSidesMessages) {
  negScreenRig r;
  r.s->sel = 0;  // mira's own question
  r.run->send(key("!"));
  // This refusal goes to the model's status line, not to the screen's errText, and the screen
  // stays on top.
  EXPECT_EQ(r.m().status.text, "You can report only the other side's messages.");
  EXPECT_EQ(r.m().overlay.get(), r.s.get());
  r.s->sel = 1;
  r.run->send(key("!"));
  EXPECT_NE(r.m().overlay.get(), r.s.get()) << "the report flow opens over the screen";
}

// An empty err selects the branch that expects a send, and sent must then be the complete body:
// the log entry is compared for equality with "Send 7 " plus this text.
struct formCase {
  std::string kind;
  std::vector<std::string> fields;  // typed in order, tab between
  std::string err;                  // empty: sent
  std::string sent{};               // part of the body sent
};

TEST(NegForm, TheChecksComeInOrder) {
  const std::vector<formCase> cases = {
      {"offer", {"", ""}, "Price: type the price you propose, or free or trade."},
      {"offer", {"offer"}, "Price: an offer needs an amount, or free or trade."},
      {"offer", {"12,50"}, "Price: type an amount like 125 or 125.50"},
      {"offer", {"free"}, "", R"({"kind":"offer","price":{"kind":"free"}})"},
      {"counter", {"125.50 EUR", "pickup Sunday"}, "",
       R"({"kind":"counter","price":{"kind":"amount","amount":12550,"currency":"EUR"},"terms":"pickup Sunday"})"},
      {"ask", {""}, "Type your question."},
      {"answer", {" "}, "Type your answer."},
      {"photos", {""}, "Paste one or more http(s) links to images you host elsewhere."},
      {"photos", {"https://i.example/a.jpg http://user@i.example/b.jpg"},
       "A photo link must not have a name and @ before the host."},
      {"photos", {"https://i.example/a.jpg", "see both"}, "",
       R"({"kind":"photos","links":["https://i.example/a.jpg"],"note":"see both"})"},
  };
  for (const auto& c : cases) {
    // Playing the seller with an offer from the buyer standing makes each kind in the table
    // allowed: a counter needs an offer from the other side, and photo links come from the
    // seller's side only.
    auto n = neg();
    n.You = "seller";
    n.Proposed->By = "buyer";
    negScreenRig r(n);
    // The last argument tells a start from a message: false sends within the open negotiation 7,
    // true starts one on the listing.
    r.run->run(r.s->openForm(r.m(), c.kind, false));
    for (size_t i = 0; i < c.fields.size(); ++i) {
      if (i > 0) r.run->send(key("tab"));
      r.type(c.fields[i]);
    }
    r.run->send(key("enter"));
    if (c.err.empty()) {
      ASSERT_EQ(r.api().calls().size(), 1u) << c.kind << " " << r.s->errText;
      EXPECT_EQ(r.api().calls()[0], "Send 7 " + c.sent) << c.kind;
      EXPECT_EQ(r.s->info, "Sent.");
      EXPECT_FALSE(r.s->form);
    } else {
      EXPECT_THAT(r.s->errText, HasSubstr(c.err)) << c.kind << " " << c.fields[0];
      // The checks run before anything is sent, so a refused form leaves no call in the log and
      // stays open for correction.
      EXPECT_TRUE(r.api().calls().empty()) << c.kind;
      EXPECT_TRUE(r.s->form) << "the typed fields stay";
    }
  }
}

TEST(NegForm, AnAnswerRepliesToTheOtherSidesQuestion) {
  auto n = neg();
  n.You = "seller";
  n.Messages = {msgOf(1, "buyer", "ask"), msgOf(2, "seller", "ask"), msgOf(3, "buyer", "ask"),
                msgOf(4, "seller", "ask")};
  struct c {
    int sel;
    int64_t want;
  };
  // Seen from the seller, a selected question from the buyer is the one answered: row 0 gives id
  // 1, row 2 gives id 3. With one of the seller's own selected, the buyer's latest is taken, so
  // row 1 gives id 3 as well, though id 1 is the only earlier one.
  for (const auto& [sel, want] : std::vector<c>{{3, 3}, {1, 3}, {0, 1}, {2, 3}}) {
    negScreenRig r(n);
    r.s->sel = sel;
    r.run->run(r.s->openForm(r.m(), "answer", false));
    EXPECT_EQ(r.s->form->replyTo, want) << sel;
  }
  auto none = n;
  // With no question from the other side the answer is still sent, only without naming a message
  // it replies to.
  none.Messages = {msgOf(2, "seller", "ask")};
  negScreenRig r(none);
  r.run->run(r.s->openForm(r.m(), "answer", false));
  r.type("Yes.");
  r.run->send(key("enter"));
  EXPECT_THAT(r.api().calls(), ElementsAre(R"(Send 7 {"kind":"answer","answer":"Yes."})"));
}

TEST(NegForm, AStartSendsTheOfferWithTheAcknowledgedVersion) {
  negScreenRig r;
  // No negotiation, a loaded list and startable set: in this state n opens the form for a start
  // instead of an offer within a thread.
  r.s->nv.reset();
  r.s->startable = true;
  r.s->loaded = true;
  r.run->send(key("n"));
  ASSERT_TRUE(r.s->form);
  // Nothing was cached, so opening the form reads the acknowledgement at once. Its text has to be
  // on the screen before enter can mean agreement.
  EXPECT_THAT(r.api().calls(), ElementsAre("MarketplaceAck"));
  EXPECT_THAT(r.run->text(), HasSubstr("Deal fairly."));
  EXPECT_THAT(r.run->text(), HasSubstr("[ enter I agree ]"));
  r.run->send(term::WindowSizeMsg{80, 14});
  // A short window scrolls the form to its focused field above the send line.
  EXPECT_THAT(r.run->text(), HasSubstr("> Price"));
  EXPECT_THAT(r.run->text(), HasSubstr("↑↓ more"));
  EXPECT_THAT(r.run->text(), HasSubstr("[ enter I agree ]"));
  r.type("125.50 EUR");
  r.run->send(key("enter"));
  // The trailing a1 is the version the board gave when the form opened. There is no second read on
  // enter: what is sent is what was shown.
  EXPECT_THAT(r.api().calls(),
              ElementsAre("MarketplaceAck",
                          R"(Start 201 {"kind":"offer","price":{"kind":"amount","amount":12550,"currency":"EUR"}} a1)"));
  EXPECT_EQ(r.s->info, "Sent.");
  EXPECT_TRUE(r.s->nv);
}

TEST(NegForm, AStartWithoutASafeVersionIsNotSent) {
  negScreenRig r;
  // The cache and the board both hold "A1", which the client will not send, where "a1" goes
  // through elsewhere. The cached one is therefore asked for again, the fresh one is no better,
  // and enter stops before any Start.
  r.cacheAck("A1");
  r.api().replyVersion = "A1";
  r.s->nv.reset();
  r.run->run(r.s->openForm(r.m(), "ask", true));
  EXPECT_THAT(r.api().calls(), ElementsAre("MarketplaceAck")) << "a version it cannot send is asked for again";
  EXPECT_THAT(r.run->text(), HasSubstr("Deal fairly."));
  r.type("Still there?");
  r.run->send(key("enter"));
  EXPECT_EQ(r.s->errText, "The acknowledgement is not loaded yet; try again in a moment.");
  EXPECT_THAT(r.api().calls(), ElementsAre("MarketplaceAck"));
}

// A refusal on the composer's road remembers only the refused kind's text: a start still asks for
// the reply's, and is sent with it.
TEST(NegForm, AStartAfterAListingWasRefusedForItsTermsLoadsTheReplyText) {
  negScreenRig r;
  r.s->nv.reset();
  r.s->startable = true;
  r.s->loaded = true;
  auto c = newThreadComposer(r.m(), newNuvrelThreadList(r.m(), "garden", "Garden", "veg"));
  c->titleEd.setText("Spare wheel");
  c->bodyEd.setText("Fits most bikes.");
  r.m().overlay = c;
  r.run->run(c->submit(r.m()));
  // Checked by type, since the composer itself was the overlay a moment ago: the refusal must have
  // put the acknowledgement over it.
  ASSERT_NE(dynamic_cast<ackModal*>(r.m().overlay.get()), nullptr) << r.run->text();
  r.run->send(key("esc"));
  // The composer had taken the overlay's place, so the negotiation screen is put back by hand
  // before its keys can work.
  r.m().overlay = r.s;
  r.run->send(key("n"));
  EXPECT_THAT(r.run->text(), HasSubstr("[ enter I agree ]"));
  // An amount typed without a currency goes out in USD, here as 12000. The negotiation was reset,
  // so the currency does not come from a standing proposal.
  r.type("120");
  r.run->send(key("enter"));
  EXPECT_THAT(
      r.api().calls(),
      ElementsAre("CreateThreadInNuvrel", "MarketplaceAck",
                  R"(Start 201 {"kind":"offer","price":{"kind":"amount","amount":12000,"currency":"USD"}} a1)"));
  EXPECT_EQ(r.s->info, "Sent.");
}

// A refusal that names a reply version but carries no text leaves nothing a start may send: the
// next start has the texts read (by the refused form itself, or when it opens) and sends with the
// board's version.
TEST(NegForm, AStartAfterARefusalWithoutTextLoadsTheTexts) {
  struct road {
    std::string name;
    std::function<void(negScreenRig&)> refuse;  // ends with the screen's list showing
    bool reads;                                 // the next start reads the texts when it opens
    std::string sent;                           // the version the start goes with
  };
  const std::vector<road> roads = {
      {"a message about the listing",
       [](negScreenRig& r) {
         auto c = newDMComposer(r.m(), "teo");
         // Naming the thread makes this a message about the listing, which the fake board refuses
         // with b2 and no text.
         c->reThread = 201;
         c->bodyEd.setText("Still there?");
         r.m().overlay = c;
         r.run->run(c->submit(r.m()));
         auto* modal = dynamic_cast<ackModal*>(r.m().overlay.get());
         ASSERT_NE(modal, nullptr) << r.run->text();
         EXPECT_TRUE(modal->version.empty()) << "nothing to agree to";
         r.run->send(key("esc"));
         r.m().overlay = r.s;
       },
       true, "a1"},
      {"a start",
       [](negScreenRig& r) {
         // The model holds a1 while the board is already at b2. The single failure refuses the
         // first start, and the refused form reads the new text itself, so the next start has it
         // at hand and reads nothing.
         r.cacheAck("a1");
         r.api().replyVersion = "b2";
         r.api().failures = {ackRequired("reply", "", "b2")};
         r.run->send(key("a"));
         r.type("Still there?");
         r.run->send(key("enter"));
         EXPECT_EQ(r.s->errText, "The acknowledgement has changed. Read it again, then press enter to send.");
         r.run->send(key("esc"));
       },
       false, "b2"},
  };
  for (const auto& w : roads) {
    SCOPED_TRACE(w.name);
    negScreenRig r;
    r.s->nv.reset();
    r.s->startable = true;
    r.s->loaded = true;
    // A failed ASSERT inside the lambda leaves only the lambda. This wrapper also ends the test,
    // so the steps below do not run on a screen that was never put back.
    ASSERT_NO_FATAL_FAILURE(w.refuse(r));
    // The two roads make different calls on the way here. Only what is logged after this point is
    // compared.
    const size_t before = r.api().calls().size();
    r.run->send(key("n"));
    ASSERT_TRUE(r.s->form);
    EXPECT_THAT(r.run->text(), HasSubstr("Deal fairly."));
    r.type("120");
    r.run->send(key("enter"));
    const std::string start =
        R"(Start 201 {"kind":"offer","price":{"kind":"amount","amount":12000,"currency":"USD"}} )";
    const auto calls = r.api().calls();
    std::vector<std::string> want{start + w.sent};
    // On the first road the refusal spoke of b2 but the start goes with a1, the version the board
    // gives when read. That shows the version comes from the texts that were shown, not from the
    // refusal.
    if (w.reads) want.insert(want.begin(), "MarketplaceAck");
    EXPECT_EQ(std::vector(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()), want);
    EXPECT_EQ(r.s->info, "Sent.") << r.s->errText;
  }
}

// The start itself refused without a text: the open form reads the texts, shows them as changed,
// and enter sends what was typed with the board's new version.
TEST(NegForm, AStartRefusedWithoutTextReadsTheTextsInTheForm) {
  negScreenRig r;
  r.cacheAck("a1");
  r.s->nv.reset();
  r.s->startable = true;
  r.s->loaded = true;
  r.api().replyText = "Deal fairly, and say so.";
  r.api().replyVersion = "b2";
  // One refusal only, so the second enter goes through. The cached a1 spares the read on opening,
  // which leaves the single MarketplaceAck in the log to the refused form.
  r.api().failures = {ackRequired("reply", "", "b2")};
  r.run->send(key("a"));
  r.type("Still there?");
  r.run->send(key("enter"));
  const std::string ask = R"(Start 201 {"kind":"ask","question":"Still there?"} )";
  EXPECT_THAT(r.api().calls(), ElementsAre(ask + "a1", "MarketplaceAck"));
  ASSERT_TRUE(r.s->form);
  const std::string text = r.run->text();
  // Compares positions on the screen: the notice of the change has to stand above the new text.
  EXPECT_LT(text.find("The acknowledgement has changed since you last saw it. Please read it again."),
            text.find("Deal fairly, and say so."));
  EXPECT_EQ(r.s->errText, "The acknowledgement has changed. Read it again, then press enter to send.");
  // Nothing is typed again; the question survived the refusal and goes out unchanged, now with b2.
  r.run->send(key("enter"));
  EXPECT_THAT(r.api().calls(), ElementsAre(ask + "a1", "MarketplaceAck", ask + "b2"));
  EXPECT_EQ(r.s->info, "Sent.") << r.s->errText;
}

TEST(NegForm, AChangedAcknowledgementIsShownAndEnterResends) {
  negScreenRig r;
  r.cacheAck();
  r.s->nv.reset();
  // This refusal brings its new text along, so the form can show it without asking the board: two
  // starts are the whole log, with no MarketplaceAck between them.
  r.api().failures = {ackRequired("reply", "Deal fairly, again.", "b2")};
  r.run->run(r.s->openForm(r.m(), "ask", true));
  r.type("Still there?");
  r.run->send(key("enter"));
  EXPECT_EQ(r.s->errText, "The acknowledgement has changed. Read it again, then press enter to send.");
  const std::string text = r.run->text();
  EXPECT_LT(text.find("The acknowledgement has changed since you last saw it. Please read it again."),
            text.find("Deal fairly, again."));
  r.run->send(key("enter"));
  ASSERT_EQ(r.api().calls().size(), 2u);
  EXPECT_THAT(r.api().calls()[1], ::testing::EndsWith(" b2"));
  // The new version also replaces the one the model remembers, so a later start does not run into
  // the same refusal with a1.
  EXPECT_EQ(r.m().mand->acks->Reply.Version, "b2");
}

TEST(NegReady, TakingBackAMarkSendsFalse) {
  auto n = neg();
  // The reader is the buyer and the buyer's mark is already set, so y asks to take it back and the
  // call carries false.
  n.Proposed->BuyerReady = true;
  negScreenRig r(n);
  r.run->send(key("y"));
  ASSERT_TRUE(r.s->ready);
  EXPECT_THAT(r.run->text(), HasSubstr("Take back your ready mark?"));
  EXPECT_THAT(r.run->text(), HasSubstr("THIS IS NOT ACCEPTANCE."));
  EXPECT_THAT(r.s->hints(), ElementsAre("y take back my mark", "n not now"));
  // Enter confirms here, just as y does. The withdraw question in the next test does not accept
  // it.
  r.run->send(key("enter"));
  EXPECT_THAT(r.api().calls(), ElementsAre("Ready 7 3 false"));
  EXPECT_FALSE(r.s->ready);
}

TEST(NegReady, BothReadyGivesTheSentenceAndWithdrawSendsAnEmptyNote) {
  negScreenRig r;
  // The board's notice is not repeated word for word: the info line has the screen's own sentence,
  // which adds that this is not acceptance.
  r.api().answer.Notice = "Both sides marked these terms ready.";
  // The first y only opens the confirmation; the second one sends the mark.
  r.run->send(key("y"));
  r.run->send(key("y"));
  EXPECT_THAT(r.api().calls(), ElementsAre("Ready 7 3 true"));
  EXPECT_EQ(r.s->info,
            "Both of you marked these terms ready to proceed; the listing is now pending. This is not acceptance.");
  r.run->send(key("w"));
  EXPECT_THAT(r.run->text(), HasSubstr("Withdraw from this negotiation? It closes for both sides. y/n"));
  r.run->send(key("enter"));
  EXPECT_TRUE(r.s->withdraw) << "enter does nothing here";
  r.run->send(key("y"));
  EXPECT_THAT(r.api().calls(), ElementsAre("Ready 7 3 true", "Withdraw 7 []"));
}

TEST(NegReady, NarrowButtonsStandOnTwoLinesAndTheSecondCloses) {
  negScreenRig r;
  r.run->send(key("y"));
  // The buttons are 27 and 13 columns wide, 42 with the gap of two, which does not fit in 30. The
  // second then goes on the next line, and noBtn is -1 because it has no columns beside the first.
  const auto shown = tuikit::PlainLines(r.s->readyView(drawCtx(r.m()), 30));
  EXPECT_EQ(r.s->last->noBtn, (std::array<int, 2>{-1, -1}));
  const auto row = static_cast<size_t>(r.s->last->readyBtn[0]);
  EXPECT_EQ(shown[row], "[ y mark ready to proceed ]");
  EXPECT_EQ(shown[row + 1], "[ n not now ]");
  // Column 20 is to the right of the second button's text and still closes the confirmation: when
  // stacked, the whole line counts.
  r.run->run(r.s->click(r.m(), 20, r.s->last->readyBtn[0] + 1, 30, 40));
  EXPECT_FALSE(r.s->ready);
  EXPECT_TRUE(r.api().calls().empty());

  r.run->send(key("y"));
  // Drawn again for its side effect: clicks use the button places noted by the last drawing, and
  // at 80 columns both stand on one row.
  r.s->readyView(drawCtx(r.m()), 80);
  EXPECT_EQ(r.s->last->noBtn[0], r.s->last->readyBtn[2] + 2);
  r.run->run(r.s->click(r.m(), 1, r.s->last->readyBtn[0], 80, 40));
  EXPECT_THAT(r.api().calls(), ElementsAre("Ready 7 3 true"));
}

TEST(NegLate, EscWhileLoadingClosesAndTheLateAnswerShowsNothing) {
  negScreenRig r;
  r.run->run(openNegotiations(r.m()));  // settles at once; open another to hold its load
  // feed() delivers the key but leaves the request it starts waiting, unlike send(). The answer
  // arrives only at settle(), which leaves room for esc in between.
  r.run->feed(key("r"));
  // Holding the screen here keeps it alive after esc, so its busy flag can still be read at the
  // end.
  auto s = std::dynamic_pointer_cast<negScreen>(r.m().overlay.share());
  ASSERT_TRUE(s && s->busy);
  r.run->send(key("esc"));
  EXPECT_EQ(r.m().overlay, nullptr);
  // Emptied so that any text found later must have come from the late answer.
  r.m().status = {};
  r.run->settle();
  EXPECT_EQ(r.m().overlay, nullptr);
  EXPECT_EQ(r.m().status.text, "");
  EXPECT_FALSE(s->busy);
}

TEST(NegLate, AnOfferAnsweredAfterEscIsConfirmedInTheStatusLine) {
  negScreenRig r;
  r.run->send(key("n"));
  r.type("100");
  r.run->feed(key("enter"));
  ASSERT_TRUE(r.s->busy);
  r.run->send(key("esc"));
  EXPECT_EQ(r.m().overlay, nullptr);
  r.run->settle();
  EXPECT_EQ(r.m().status.text, "Sent.");
  EXPECT_THAT(r.api().calls(), ElementsAre(R"(Send 7 {"kind":"offer","price":{"kind":"amount","amount":10000,"currency":"USD"}})"));
}

// An answer folds into the screen that asked only while it still shows. A message sent says how it
// went in the status line however late it comes; a load for a screen that has gone shows nothing, and
// a screen that took the place of the one that asked is left alone.
TEST(NegLate, TheAnswerFindsTheScreenOnlyWhileItShows) {
  enum class after { shows, closed, replaced };
  auto closedNeg = std::make_shared<client::APIError>();
  closedNeg->Status = 409;
  closedNeg->Code = "negotiation_closed";
  struct row {
    const char* what;
    after then;
    bool send;  // else a reload
    Error err;
    std::string status;
  };
  const std::vector<row> rows = {
      {"sent, shows", after::shows, true, {}, ""},
      {"refused, shows", after::shows, true, Error(closedNeg), ""},
      {"reloaded, shows", after::shows, false, {}, ""},
      {"sent, closed", after::closed, true, {}, "Sent."},
      {"refused, closed", after::closed, true, Error(closedNeg), "This negotiation is closed."},
      {"reloaded, closed", after::closed, false, {}, ""},
      {"sent, replaced", after::replaced, true, {}, "Sent."},
      {"refused, replaced", after::replaced, true, Error(closedNeg), "This negotiation is closed."},
      {"reloaded, replaced", after::replaced, false, {}, ""},
  };
  for (const row& c : rows) {
    negScreenRig r;
    r.api().sendErr = c.err;
    // Different from the "open" on the screen, so the status tells below whether the answer was
    // folded in. A refused send leaves it at "open".
    r.api().answer.Status = "ready";
    if (c.send) {
      r.run->send(key("n"));
      r.type("100");
      // Fed and not settled, so the overlay can be closed or replaced while the request is still
      // on its way.
      r.run->feed(key("enter"));
    } else {
      r.run->feed(key("r"));
    }
    ASSERT_TRUE(r.s->busy) << c.what;
    auto other = std::make_shared<negScreen>();
    // A screen of the same type for another listing: an answer that looked only at the type of the
    // overlay would fold into it by mistake.
    other->listing = 202;
    if (c.then == after::closed) r.m().overlay.reset();
    if (c.then == after::replaced) r.m().overlay = other;
    if (c.then != after::shows) {
      // With the overlay gone, the rig's own pointer must be the last one. A request that owned
      // the screen would make the count 2 and keep a closed form alive until the answer came.
      EXPECT_EQ(r.s.use_count(), 1) << c.what << ": the request on its way holds no form";
    }
    r.run->settle();
    EXPECT_EQ(r.m().status.text, c.status) << c.what;
    EXPECT_EQ(r.api().calls().size(), 1u) << c.what << ": nothing more is asked";
    if (c.then == after::shows) {
      EXPECT_EQ(r.m().overlay, r.s) << c.what;
      EXPECT_FALSE(r.s->busy) << c.what;
      EXPECT_EQ(r.s->errText, c.err ? "This negotiation is closed." : "") << c.what;
      // A form is left only after a refusal, so the typed offer can be sent again. A reload never
      // had one.
      EXPECT_EQ(r.s->form.has_value(), static_cast<bool>(c.err)) << c.what << ": a sent form closes";
      EXPECT_EQ(r.s->info, c.send && !c.err ? "Sent." : "") << c.what;
      EXPECT_EQ(r.s->nv->Status, c.err ? "open" : "ready") << c.what;
    }
    if (c.then == after::closed) {
      EXPECT_EQ(r.m().overlay, nullptr) << c.what;
    }
    if (c.then == after::replaced) {
      EXPECT_EQ(r.m().overlay, other) << c.what;
      // The screen that took over must stay as it was made: no negotiation, no error and no
      // "Sent."; that word belongs in the status line.
      EXPECT_FALSE(other->nv) << c.what;
      EXPECT_EQ(other->errText, "") << c.what;
      EXPECT_EQ(other->info, "") << c.what;
    }
  }
}

TEST(NegOpen, MailAndThePaletteNeedTheOperations) {
  auto offered = [](Model& m) {
    const auto cmds = newPalette(m)->cmds;
    return std::ranges::any_of(cmds, [](const paletteCmd& c) { return c.name == "negotiations"; });
  };
  // The plain FakeAPI does not implement NegotiationAPI, so the palette leaves the command out,
  // and opening the screen directly only sets a status text.
  rig plain(Deps{.Handle = "mira"}, std::make_shared<client::testkit::FakeAPI>());
  EXPECT_FALSE(offered(plain.m()));
  plain.run->run(openNegotiations(plain.m()));
  EXPECT_EQ(plain.m().status.text, "This board does not offer negotiations.");
  EXPECT_EQ(plain.m().overlay, nullptr);

  negScreenRig r;
  r.m().overlay.reset();
  EXPECT_TRUE(offered(r.m()));
  r.run->run(openNegotiations(r.m()));
  EXPECT_THAT(r.run->text(), HasSubstr("Your negotiations"));
  EXPECT_THAT(r.run->text(), HasSubstr("You have no open negotiations."));
  // v switches the list from open to all, which takes a second request and changes the sentence
  // shown for an empty page.
  r.run->send(key("v"));
  EXPECT_THAT(r.run->text(), HasSubstr("You have no negotiations."));
  EXPECT_THAT(r.api().calls(), ElementsAre("Negotiations 0 open", "Negotiations 0 all"));
}

}  // namespace
}  // namespace nuvrel::tui::testing
