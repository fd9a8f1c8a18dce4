// Which acknowledgement a send needs, and the two ways the MARKETPLACE modal opens for a composer:
// before the send, and after the board refused it for a text it has changed.
#include <algorithm>

#include "base/strutil.hpp"
#include "client/errors.hpp"
#include "tui/agents/market.hpp"
#include "tui/agents/state.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

namespace {

// Opens the acknowledgement modal over a composer and remembers the board's texts on the model.
// askAck fills the modal from a remembered text or starts a fetch that onAckTexts completes;
// askAckChanged uses the text carried by the refusal. These paths all end in the modal's fill,
// which applies showAck, the same test knownAck uses.
constexpr std::string_view kOfflinePosting = "posting";

std::shared_ptr<ackModal> newModal(Model& m, composer& c, std::string kind) {
  auto modal = std::make_shared<ackModal>();
  // Saved before the overlay is replaced, so closing can bring back what was open. The composer is
  // kept by id and looked up again on close.
  modal->back = m.overlay.share();
  modal->c = composerOverlay(c).id();
  modal->kind = std::move(kind);
  m.overlay = modal;
  return modal;
}

// None until the first set or entry is remembered.
std::optional<client::AckSet>& rememberedAcks(Model& m) { return (m.mand ? *m.mand : m.mand.emplace()).acks; }

}  // namespace

void rememberAcks(Model& m, client::AckSet set) { rememberedAcks(m) = std::move(set); }

// Replaces one text and leaves the other two alone. A kind other than "listing" or "mandate" is
// stored as the reply text.
void rememberAck(Model& m, client::AckText t) {
  auto& known = rememberedAcks(m);
  client::AckSet& set = known ? *known : known.emplace();
  (t.Kind == "listing" ? set.Listing : t.Kind == "mandate" ? set.Mandate : set.Reply) = std::move(t);
}

std::string ackKindFor(const composer& c, Model& m) {
  if (listingNuvrel(c, m)) return "listing";
  return writesInMarket(c) ? "reply" : "";
}

client::AckText refusedAck(const Error& err, std::string kind) {
  client::AckText t{.Kind = std::move(kind)};
  // For any other error the text and version stay empty, and the modal then says it cannot show
  // the acknowledgement.
  if (const auto* e = client::AsAPIError(err)) {
    t.Text = e->AckText;
    t.Agree = e->AckAgree;
    t.Version = e->AckVersion;
  }
  return t;
}

const client::AckText& ackTextOf(const client::AckSet& set, std::string_view kind) {
  if (kind == "listing") return set.Listing;
  if (kind == "mandate") return set.Mandate;
  return set.Reply;
}

std::string safeAckVersion(std::string_view v) {
  // Accepts 1 to 64 lower-case hex digits: "3f9a" passes, "3F9A" does not. The empty result marks
  // the acknowledgement as unusable.
  const bool ok = !v.empty() && v.size() <= 64 &&
                  std::ranges::all_of(v, [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'); });
  return ok ? std::string(v) : std::string();
}

ackShown showAck(const client::AckText& t) {
  ackShown s{.text = std::string(strutil::TrimSpace(cleanBody(t.Text))), .agree = oneLine(cleanTitle(t.Agree))};
  // The version survives only beside a text that is not empty after cleaning, so nobody can agree
  // to something that was not shown.
  if (!s.text.empty()) s.version = safeAckVersion(t.Version);
  return s;
}

bool usableAck(const client::AckText& t) { return !showAck(t).version.empty(); }

// The pointer leads into the set kept on the model, so use it before the remembered texts change.
const client::AckText* knownAck(Model& m, std::string_view kind) {
  const auto& known = rememberedAcks(m);
  if (!known) return nullptr;
  const client::AckText& t = ackTextOf(*known, kind);
  return usableAck(t) ? &t : nullptr;
}

bool nuvrelMarket(const Model& m, const std::string& district, const std::string& nuvrel) {
  for (const nuvrelRow& r : zst(m, district).rows) {
    if (r.Slug == nuvrel) return r.Market;
  }
  return false;
}

term::Cmd askAck(Model& m, composer& c, const std::string& kind) {
  auto modal = newModal(m, c, kind);
  if (const client::AckText* t = knownAck(m, kind)) {
    modal->fill(t->Text, t->Agree, t->Version);
    return {};
  }
  modal->loading = true;
  return apiValueCmd<ackTextsMsg, &ackTextsMsg::set>(
      m.d, [](client::API& a, const Context& cx) { return a.MarketplaceAck(cx); }, ackTextsMsg{.modal = modal->id()});
}

term::Cmd onAckTexts(Model& m, const ackTextsMsg& msg) {
  auto* modal = dynamic_cast<ackModal*>(m.overlay.get());
  // The reply carries the id of the modal that asked. If that one was closed or replaced, the
  // reply is dropped and its texts are not remembered.
  if (modal == nullptr || modal->id() != msg.modal) return {};
  if (msg.err) {
    modal->loading = false;
    if (client::IsOffline(msg.err)) {
      m.offline = true;
      modal->errText = offlineText(kOfflinePosting);
    } else {
      modal->errText = writeFailText(m, msg.err);
    }
    return {};
  }
  online(m);
  rememberAcks(m, msg.set);
  const client::AckText& t = ackTextOf(msg.set, modal->kind);
  modal->fill(t.Text, t.Agree, t.Version);
  return {};
}

term::Cmd askAckChanged(Model& m, composer& c, const Error& err) {
  const auto* e = client::AsAPIError(err);
  // Any kind but "listing", or an error that is not the API's, is treated as a reply.
  const client::AckText t = refusedAck(err, e != nullptr && e->AckKind == "listing" ? "listing" : "reply");
  // Replaces the remembered text, so a later askAck does not offer the outdated one.
  rememberAck(m, t);
  // A composer that already holds a version had agreed to an earlier text, so the modal adds its
  // "has changed" notice; on a first refusal it does not.
  const bool had = !composerAckVersion(c).empty();
  auto modal = newModal(m, c, t.Kind);
  modal->changed = had;
  modal->fill(t.Text, t.Agree, t.Version);
  return {};
}

}  // namespace nuvrel::tui
