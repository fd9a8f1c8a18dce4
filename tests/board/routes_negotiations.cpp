// Negotiations about listings, kept per board so that a write shows in the next read: a start on a
// thread of the content that carries an available listing, messages, withdrawing, the ready marks,
// and expiry after idle time on the board's clock. Bodies are checked as the board checks them, so
// a stray or missing key shows in a test.
#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/routes.hpp"
#include "board/routes_content.hpp"
#include "client/records_negotiations.hpp"

namespace nuvrel::testboard {

namespace {

// Runs a bargain between the buyer who opens it and the thread's author as seller, kept in one
// in-memory map from id to Neg. A request on an existing negotiation goes through findNeg, which
// checks that the caller is one of the sides and applies expiry; a write then passes requireLive
// and ends in addMessage, which moves the idle deadline and hands over the turn. Starting and
// sending check their message in readInput before post stores it. Answers are copies made by view
// for the side that asks. No timer runs, so a status is current only after settle.
constexpr std::int64_t offersPerSidePerDay = 3;
constexpr std::int64_t textMaxBytes = 2000;
// A week is 604,800 seconds; addMessage turns it into milliseconds and counts it afresh from each
// message.
constexpr std::int64_t idleSeconds = 7 * 24 * 3600;
constexpr std::int64_t photoLinksMax = 6;
constexpr std::int64_t dayMs = 24 * 3600 * 1000;
constexpr const char* notBinding = "Nothing in a negotiation is binding: a ready mark is not acceptance.";
constexpr const char* readyNotice = "Both sides marked these terms ready to proceed. Nothing is binding yet.";

// The account ids, the turn and the offer log are kept beside rec; view works out You, YourTurn
// and the offers left from them.
struct Neg {
  client::Negotiation rec;  // as both sides see it; the viewer's fields are filled per answer
  std::int64_t buyer = 0, seller = 0;
  std::string turn;                                         // the side that is to write next
  std::map<std::string, std::vector<std::int64_t>> offers;  // side -> when it made each offer
};

struct NegState {
  std::map<std::int64_t, Neg> negs;
};
using Shared = std::shared_ptr<NegState>;

// Ready still counts as live: either side can go on writing, counter or withdraw.
bool live(const Neg& n) { return n.rec.Status == "open" || n.rec.Status == "ready"; }

// A live negotiation that went idle past its expiry is expired by the time anyone looks.
void settle(Neg& n, std::int64_t now) {
  // The deadline itself is already too late: at now == ExpiresAt the negotiation expires. Closed
  // ones are skipped, since their ExpiresAt has been cleared.
  if (live(n) && now >= Ms(n.rec.ExpiresAt)) {
    n.rec.Status = "expired";
    n.rec.ReadyToProceed = false;
    n.rec.Notice.clear();
    // The closing time is the deadline, not the time of this request, so it has to be copied
    // before ExpiresAt is cleared.
    n.rec.ClosedAt = n.rec.ExpiresAt;
    n.rec.ExpiresAt = {};
  }
}

// Whoever is not the buyer counts as the seller, so the account must already be known to be one of
// the two: findNeg and list check that, and start sets the buyer first.
std::string sideOf(const Neg& n, const Account& me) { return me.id == n.buyer ? "buyer" : "seller"; }

// Counts one side's offers in this negotiation over a rolling 24 hours, not a calendar day. An
// offer made 86,399,999 ms ago still counts, one made 86,400,000 ms ago does not.
std::int64_t offersToday(const Neg& n, const std::string& side, std::int64_t now) {
  const auto it = n.offers.find(side);
  if (it == n.offers.end()) return 0;
  return std::count_if(it->second.begin(), it->second.end(), [&](std::int64_t at) { return now - at < dayMs; });
}

// Works on a copy, so filling in one side's fields leaves the stored record alone. Expiry is not
// applied here, so a kept negotiation must be settled first.
client::Negotiation view(const Neg& n, const Account& me, std::int64_t now, bool withMessages) {
  client::Negotiation v = n.rec;
  v.You = sideOf(n, me);
  v.YouPerson = true;  // the board has no agents acting for a sponsor
  v.YourTurn = live(n) && n.turn == v.You;
  v.Limits = {.OffersPerSidePerDay = offersPerSidePerDay,
              .OffersLeftToday = std::max<std::int64_t>(0, offersPerSidePerDay - offersToday(n, v.You, now)),
              .TextMaxBytes = textMaxBytes,
              .IdleSeconds = idleSeconds,
              .PhotoLinksMax = photoLinksMax};
  // Last is taken before the messages are dropped, so a list entry still carries its newest
  // message.
  if (!v.Messages.empty()) v.Last = v.Messages.back();
  if (!withMessages) v.Messages.clear();
  return v;
}

Answer answerOf(Neg& n, Call& c, int status) { return RecordAnswer(status, view(n, *c.me, c.state.NowMs(), true)); }

// The body holds every required key and nothing beyond the optional ones.
const json& bodyWith(Call& c, std::initializer_list<const char*> required,
                     std::initializer_list<const char*> optional) {
  const json& b = c.Body();
  // Missing keys are looked for first, so a body that also has a stray key is refused for the
  // missing one.
  for (const char* k : required) {
    if (!b.contains(k)) throw Refusal(400, "bad_request", std::string("missing ") + k);
  }
  for (const auto& [k, v] : b.items()) {
    auto is = [&](const char* name) { return k == name; };
    if (std::none_of(required.begin(), required.end(), is) && std::none_of(optional.begin(), optional.end(), is)) {
      throw Refusal(400, "bad_request", "unexpected key " + k);
    }
  }
  return b;
}

// An unknown id and a negotiation between two other members get the same 404. The reference points
// into the map and stays valid when other negotiations are added.
Neg& findNeg(const Shared& s, Call& c) {
  const auto it = s->negs.find(c.ParamID("id"));
  if (it == s->negs.end() || (it->second.buyer != c.me->id && it->second.seller != c.me->id)) {
    throw Refusal(404, "not_found", "no such negotiation");
  }
  settle(it->second, c.state.NowMs());
  return it->second;
}

void requireLive(const Neg& n) {
  // Expired is tested first because it is not live either and would otherwise be answered as
  // negotiation_closed.
  if (n.rec.Status == "expired") throw Refusal(409, "negotiation_expired", "the negotiation expired");
  if (!live(n)) throw Refusal(409, "negotiation_closed", "the negotiation is closed");
}

// A message as the board takes it: a kind a member sends, with what that kind needs.
client::NegotiationInput readInput(const json& j, const Neg& n, const std::string& side, std::int64_t now) {
  if (!j.is_object()) throw Refusal(400, "bad_request", "the message must be an object");
  for (const auto& [k, v] : j.items()) {
    static const std::vector<std::string> keys = {"kind",   "price",    "terms", "question", "answer",
                                                  "source", "reply_to", "links", "note"};
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) throw Refusal(400, "bad_request", "unexpected key " + k);
  }
  auto in = client::json::Decode<client::NegotiationInput>(j.dump());
  if (!in) throw Refusal(400, "bad_request", in.error().text());
  // The limit is in bytes, not characters: 1,001 two-byte characters make 2,002 bytes and are
  // refused.
  for (const std::string* text : {&in->Terms, &in->Question, &in->Answer, &in->Note}) {
    if (static_cast<std::int64_t>(text->size()) > textMaxBytes) throw Refusal(400, "text_too_long", "too long");
  }
  const std::string& k = in->Kind;
  if (k == "ask" && in->Question.empty()) throw Refusal(400, "bad_request", "an ask needs a question");
  if (k == "answer" && in->Answer.empty()) throw Refusal(400, "bad_request", "an answer needs its text");
  if ((k == "offer" || k == "counter") && !in->Price) throw Refusal(400, "bad_request", "an offer needs a price");
  if (k == "photos") {
    if (side != "seller") throw Refusal(403, "forbidden", "only the seller sends photo links");
    if (in->Links.empty() || static_cast<std::int64_t>(in->Links.size()) > photoLinksMax) {
      throw Refusal(400, "bad_request", "one to six photo links");
    }
  }
  // Withdraw, ready and unready are refused here too; those messages come only from withdraw and
  // markReady, which change the status along with them.
  if (k != "ask" && k != "answer" && k != "offer" && k != "counter" && k != "photos") {
    throw Refusal(400, "bad_request", "unknown kind");
  }
  // Offers and counters share one count. With three in the last 24 hours, 3 >= 3 refuses the
  // fourth before post can log it.
  if ((k == "offer" || k == "counter") && offersToday(n, side, now) >= offersPerSidePerDay) {
    throw Refusal(429, "negotiation_offer_cap", "no more offers today");
  }
  return std::move(*in);
}

// Appends a message with the fields all kinds share, restarts the idle week and passes the turn to
// the other side. The returned reference holds only until the next message is added, because the
// vector may then move its elements.
client::NegMessage& addMessage(Neg& n, Call& c, std::string kind) {
  const std::int64_t now = c.state.NowMs();
  const std::string side = sideOf(n, *c.me);
  client::NegMessage& m = n.rec.Messages.emplace_back();
  m.ID = c.state.NextId();
  m.Author = c.me->handle;
  m.AuthorClass = c.me->cls;
  m.Side = side;
  m.Kind = std::move(kind);
  m.CreatedAt = At(now);
  n.rec.LastActivityAt = At(now);
  n.rec.ExpiresAt = At(now + idleSeconds * 1000);
  n.turn = side == "buyer" ? "seller" : "buyer";
  return m;
}

// A message sent in the negotiation; an offer or a counter-offer replaces the proposed terms and
// takes back both ready marks.
void post(Neg& n, Call& c, const client::NegotiationInput& in) {
  auto& m = addMessage(n, c, in.Kind);
  m.Price = in.Price;
  m.Terms = in.Terms;
  m.Question = in.Question;
  m.Answer = in.Answer;
  m.Source = in.Source;
  m.Links = in.Links;
  m.Note = in.Note;
  m.ReplyTo = in.ReplyTo;
  if (!m.Links.empty()) m.LinkNote = "Photo links are hosted elsewhere and not checked by the board.";
  if (m.Kind == "offer" || m.Kind == "counter") {
    n.offers[m.Side].push_back(Ms(m.CreatedAt));
    // The message's own id becomes the offer id that markReady compares, and both marks start as
    // false.
    n.rec.Proposed = client::NegTerms{m.ID, m.Side, m.Price, m.Terms, false, false};
    n.rec.Status = "open";
    n.rec.ReadyToProceed = false;
    n.rec.Notice.clear();
  }
}

// The negotiation is built in a local and enters the map only after its first message has been
// accepted, so a refused start adds none.
Answer start(const Shared& s, Call& c) {
  const json& b = bodyWith(c, {"message", "ack_version"}, {});
  RequireAck(c, "reply");
  const client::Thread& t = FindThread(c.state, c.ParamID("id"));
  if (Lower(t.Author) == Lower(c.me->handle)) throw Refusal(409, "own_listing", "this is your own listing");
  const Account* seller = c.state.FindHandle(t.Author);
  if (!t.Listing || t.Listing->Status != "available" || seller == nullptr) {
    throw Refusal(409, "listing_not_available", "the listing is not available");
  }
  // Settling first keeps an idle negotiation from blocking a new one. Only this buyer's own live
  // negotiation on the same thread stands in the way, not those of other buyers.
  for (auto& [id, n] : s->negs) {
    settle(n, c.state.NowMs());
    if (n.rec.Listing.ThreadID == t.ID && n.buyer == c.me->id && live(n)) {
      throw Refusal(409, "negotiation_open", "you already negotiate on this listing", {{"negotiation_id", id}});
    }
  }
  Neg n;
  n.buyer = c.me->id;
  n.seller = seller->id;
  // No offers are logged in n yet, so the daily cap cannot refuse here. Photos are refused inside
  // readInput, as the side is the buyer.
  const auto in = readInput(b["message"], n, "buyer", c.state.NowMs());
  if (in.Kind != "ask" && in.Kind != "offer") throw Refusal(400, "bad_request", "start with a question or an offer");
  n.rec.ID = c.state.NextId();
  n.rec.Listing = {t.ID, t.Title, t.Listing->Status};
  n.rec.Buyer = {c.me->handle, c.me->cls, ""};
  n.rec.Seller = {seller->handle, seller->cls, ""};
  n.rec.Status = "open";
  n.rec.CreatedAt = At(c.state.NowMs());
  n.rec.NotBinding = notBinding;
  // The buyer id must be set by now, since addMessage finds the side from it; afterwards it is the
  // seller's turn.
  post(n, c, in);
  // The id is read as the key before the assignment moves n's contents, so from here on only the
  // kept one may be used.
  auto& kept = s->negs[n.rec.ID] = std::move(n);
  return answerOf(kept, c, 201);
}

// "open" lists the live ones; "all" or no status every one; any other status its own.
bool listed(const Neg& n, const std::optional<std::string>& status) {
  if (!status || *status == "all") return true;
  if (*status == "open") return live(n);
  return n.rec.Status == *status;
}

Answer list(const Shared& s, Call& c) {
  // Zero stands for no filter by listing.
  std::int64_t listing = 0;
  if (const auto v = c.Query("listing")) {
    auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), listing);
    // "12x" parses as 12 but stops at the x, so the check on the end refuses it; an empty value
    // fails in from_chars.
    if (ec != std::errc() || end != v->data() + v->size()) throw Refusal(400, "bad_request", "listing is an id");
  }
  const auto status = c.Query("status");
  std::vector<Neg*> mine;
  for (auto& [id, n] : s->negs) {
    settle(n, c.state.NowMs());
    if ((n.buyer == c.me->id || n.seller == c.me->id) && (listing == 0 || n.rec.Listing.ThreadID == listing) &&
        listed(n, status)) {
      mine.push_back(&n);
    }
  }
  // Latest activity comes first; equal times keep the map's ascending id order.
  std::stable_sort(mine.begin(), mine.end(),
                   [](const Neg* a, const Neg* b) { return a->rec.LastActivityAt > b->rec.LastActivityAt; });
  const Page p = PageOf(c, mine.size());
  client::NegotiationPage page;
  page.NextCursor = p.next;
  for (std::size_t i = p.begin; i < p.end; ++i)
    page.Negotiations.push_back(view(*mine[i], *c.me, c.state.NowMs(), false));
  return RecordAnswer(200, page);
}

Answer send(const Shared& s, Call& c) {
  Neg& n = findNeg(s, c);
  requireLive(n);
  // The message is read and checked before post begins, so a refused one changes neither the terms
  // nor the turn.
  post(n, c, readInput(c.Body(), n, sideOf(n, *c.me), c.state.NowMs()));
  return answerOf(n, c, 200);
}

Answer withdraw(const Shared& s, Call& c) {
  Neg& n = findNeg(s, c);
  const json& b = bodyWith(c, {"note"}, {});
  // The key is read through a const reference, which needs it to exist; bodyWith has made sure of
  // that.
  if (!b["note"].is_string()) throw Refusal(400, "bad_request", "note must be a text");
  requireLive(n);
  // addMessage sets a new deadline, so it has to run before the lines that close the negotiation
  // and clear ExpiresAt.
  addMessage(n, c, "withdraw").Note = b["note"].get<std::string>();
  n.rec.Status = "withdrawn";
  n.rec.ReadyToProceed = false;
  n.rec.Notice.clear();
  n.rec.ClosedAt = At(c.state.NowMs());
  n.rec.ExpiresAt = {};
  return answerOf(n, c, 200);
}

Answer markReady(const Shared& s, Call& c) {
  Neg& n = findNeg(s, c);
  const json& b = bodyWith(c, {"offer_id", "ready"}, {});
  if (!b["offer_id"].is_number_integer() || !b["ready"].is_boolean()) {
    throw Refusal(400, "bad_request", "offer_id is an id and ready a boolean");
  }
  requireLive(n);
  // This covers taking a mark back as well as setting one.
  if (c.me->cls == "agent") throw Refusal(403, "agents_cannot_mark_ready", "only a person marks terms ready");
  // A mark must name the offer now on the table: once offer 41 is countered by 42, a mark for 41
  // is refused. Before any offer there is nothing to mark, with the same answer.
  if (!n.rec.Proposed || n.rec.Proposed->OfferID != b["offer_id"].get<std::int64_t>()) {
    throw Refusal(409, "terms_changed", "the terms changed");
  }
  const bool ready = b["ready"].get<bool>();
  const std::string side = sideOf(n, *c.me);
  (side == "buyer" ? n.rec.Proposed->BuyerReady : n.rec.Proposed->SellerReady) = ready;
  addMessage(n, c, ready ? "ready" : "unready");
  // With only the buyer's mark this is false and the status stays open; the seller's mark on the
  // same offer makes it true and the status ready. Taking a mark back returns it to open through
  // the same lines.
  n.rec.ReadyToProceed = n.rec.Proposed->BuyerReady && n.rec.Proposed->SellerReady;
  n.rec.Status = n.rec.ReadyToProceed ? "ready" : "open";
  n.rec.Notice = n.rec.ReadyToProceed ? readyNotice : "";
  if (n.rec.ReadyToProceed) {
    // Both marks put the listing to pending, as the board shows it to everyone.
    client::Thread& t = FindThread(c.state, n.rec.Listing.ThreadID);
    if (t.Listing) t.Listing->Status = "pending";
    // The negotiation holds its own copy of the listing's status, so it is set as well as the
    // thread's.
    n.rec.Listing.Status = "pending";
  }
  return answerOf(n, c, 200);
}

}  // namespace

void AddNegotiationRoutes(Router& r) {
  // Each call makes its own state, so two routers share no negotiations. The handlers hold it by
  // shared_ptr, which keeps it alive after this function returns.
  auto s = std::make_shared<NegState>();
  r.Add("POST", "/v1/threads/{id}/negotiations", Access::Member, [s](Call& c) { return start(s, c); });
  r.Add("GET", "/v1/negotiations", Access::Member, [s](Call& c) { return list(s, c); });
  // Without requireLive a closed negotiation can still be read.
  r.Add("GET", "/v1/negotiations/{id}", Access::Member, [s](Call& c) { return answerOf(findNeg(s, c), c, 200); });
  r.Add("POST", "/v1/negotiations/{id}/messages", Access::Member, [s](Call& c) { return send(s, c); });
  r.Add("POST", "/v1/negotiations/{id}/withdraw", Access::Member, [s](Call& c) { return withdraw(s, c); });
  r.Add("POST", "/v1/negotiations/{id}/ready", Access::Member, [s](Call& c) { return markReady(s, c); });
}

}  // namespace nuvrel::testboard
