// The answers of the subnuvrel form: its questions and errors, and what a made, saved or deleted
// subnuvrel changes everywhere else.
#include "client/errors.hpp"
#include "tui/areas/screens.hpp"
#include "tui/areas/state.hpp"
#include "tui/areas/subnuvrel_form.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// The fallback for a refused name whose answer carries no usable message; an unknown problem gets
// the general sentence.
std::string problemText(std::string_view problem) {
  if (problem == "bad_slug") {
    return "That name has the wrong shape: lower-case letters, digits and hyphens, 3 to 32 of them.";
  }
  if (problem == "reserved_name") return "That name is reserved.";
  if (problem == "subnuvrel_taken") return "That name is taken.";
  return "That name cannot be used.";
}

// Puts the error on the form, which stays open for another try. A network error is tested first,
// then the codes with wording of their own, and the rest get the general write failure text.
term::Cmd failed(Model& m, subnuvrelForm& f, const subnuvrelDoneMsg& msg) {
  if (errors::as<client::NetError>(msg.err)) {
    m.offline = true;
    f.errText = offlineText(subOpWords(msg.op));
    return {};
  }
  const client::APIError* e = client::AsAPIError(msg.err);
  // The code stays empty when the error is not an API error, so the branches below that read e are
  // reached only when it is set.
  const std::string code = e != nullptr ? e->Code : "";
  if (code == "not_eligible") {
    f.reasons = reasonLines(e->Reasons);
    // The waiting hint is added only when the answer names a time; 0 means there is none to show.
    if (e->NextAt > 0) f.reasons.push_back("Waiting is enough: you can start one from " + utcText(e->NextAt) + ".");
    f.errText = "The server says you cannot start a subnuvrel yet. Nothing was made.";
    return cmdMe(m);
  }
  if (code == "similar_subnuvrels" && msg.op == opCreate) {
    f.similar = similarLines(e->Similar);
    // An earlier confirmation was for another list of similar names, so the member has to confirm
    // this one.
    f.confirmSimilar = false;
    f.ask = subAskSimilar;
    return {};
  }
  if (code == "subnuvrel_not_empty") {
    f.errText = "s/" + cleanTag(msg.slug) + " has threads now. A steward can delete it only while it is empty.";
    return {};
  }
  f.errText = writeFailText(m, msg.err);
  return {};
}

void checked(subnuvrelForm& f, const client::NameCheck& c) {
  if (c.Available) {
    f.similar = similarLines(c.Similar);
    // With no similar names the form goes straight to the start question. With some, it shows them
    // first, unless the member has already confirmed them.
    f.ask = f.similar.empty() || f.confirmSimilar ? subAskStart : subAskSimilar;
    return;
  }
  f.errText = oneLine(cleanTitle(c.Message));
  // Cleaning can leave the server's message empty, so the test comes after it and the text falls
  // back to the problem code.
  if (f.errText.empty()) f.errText = problemText(c.Problem);
  f.focus(subName);
}

// A made subnuvrel: its detail, the notice, the lists that show it; its own list only while the
// form still shows.
term::Cmd created(Model& m, const subnuvrelDoneMsg& msg, bool live) {
  subDetail row = rowSubDetail(msg.d);
  subInfo& info = subOf(m, row.Slug);
  info.d = row;
  // The answer already holds the whole detail, so the entry is marked as loaded and flags left
  // from an earlier read are cleared.
  info.loaded = true;
  info.loading = info.notFound = info.failed = false;
  const std::string s = "s/" + cleanTag(row.Slug);
  if (row.Held || row.State == "held") {
    notice(m, "Started " + s + ". It is held for staff review: only you and staff can see it until then.");
  } else {
    notice(m, "Started " + s + ". You are its steward.");
  }
  // District and nuvrel are taken as a pair: both from the record when it names a district,
  // otherwise both from the request. Choosing each by itself could join a district to another
  // one's nuvrel.
  const std::string district = msg.d.District.empty() ? msg.district : msg.d.District;
  const std::string nuvrel = msg.d.District.empty() ? msg.nuvrel : msg.d.Nuvrel;
  std::vector<term::Cmd> out{reloadSubTree(m, district, nuvrel), refreshKey(m, "subs"), cmdMe(m),
                             cmdNuvrels(m, district, true)};
  if (live) {
    out.push_back(push(m, asScreen(newSubnuvrelThreadList(m, district, districtTitle(m, district), nuvrel, row.Slug))));
  }
  return join(std::move(out));
}

term::Cmd saved(Model& m, const subnuvrelDoneMsg& msg) {
  subDetail row = rowSubDetail(msg.d);
  // Without a slug the detail would be filed under an empty key, so only the notice and the
  // reloads follow.
  if (!row.Slug.empty()) {
    subInfo& info = subOf(m, row.Slug);
    info.d = row;
    info.loaded = true;
  }
  notice(m, "Saved s/" + cleanTag(msg.slug) + ".");
  return join({cmdSubTree(m, msg.district, msg.nuvrel), refreshVisible(m, true)});
}

term::Cmd deleted(Model& m, const subnuvrelDoneMsg& msg) {
  areasOf(m).subDetails.erase(msg.slug);
  notice(m, "Deleted s/" + cleanTag(msg.slug) + ". Its name is free again.");
  std::vector<term::Cmd> out;
  // Leaves the thread list of the subnuvrel that is gone, but only when it is on top. A list of
  // another subnuvrel stays open.
  if (const threadList* l = asList(&top(m)); l && scopeOf(*l).subnuvrel == msg.slug) out.push_back(pop(m));
  out.push_back(reloadSubTree(m, msg.district, msg.nuvrel));
  out.push_back(refreshKey(m, "subs"));
  // Goes through the whole stack, not just the top, so a covered list of the same nuvrel does not
  // still show the deleted row when the member goes back to it.
  for (auto& s : m.stack) {
    auto* sl = dynamic_cast<subnuvrelList*>(s.get());
    if (sl != nullptr && sl->district == msg.district && sl->nuvrel == msg.nuvrel) out.push_back(sl->reload(m));
  }
  return join(std::move(out));
}

term::Cmd succeeded(Model& m, const subnuvrelDoneMsg& msg, bool live) {
  m.offline = false;
  // The form goes before the operation's own steps, so created pushes its list, and deleted looks
  // at the top screen, without it.
  if (live) dropForm(m, msg.from);
  switch (msg.op) {
    case opCreate: return created(m, msg, live);
    case opSave: return saved(m, msg);
    case opDelete: return deleted(m, msg);
    default: return {};
  }
}

}  // namespace

// Takes every answer of the form. If the form is still open, the answer goes to it; if not, only a
// write that succeeded has any effect.
term::Cmd onSubnuvrelDone(Model& m, const subnuvrelDoneMsg& msg) {
  auto f = stillOpen<subnuvrelForm>(m, msg.from);
  if (!f) {
    // A write the watchdog let the member walk away from still happened: say so, and reload.
    if (msg.err || msg.op == opCheck) return {};
    // Passing false updates the lists and shows the notice, but drops no form and opens no new
    // list over whatever the member is doing now.
    return succeeded(m, msg, false);
  }
  // Taken before the branches below can set a notice and run once they are done, so a new branch
  // must not return early past it.
  auto after = holdNotice(m, msg.from);
  // Cleared for every outcome, so the form can be used again after a failure or a name check.
  f->busy = false;
  term::Cmd out;
  if (msg.err) {
    out = failed(m, *f, msg);
  } else if (msg.op == opCheck) {
    m.offline = false;
    checked(*f, msg.check);
  } else {
    out = succeeded(m, msg, true);
  }
  after(m);
  return out;
}

}  // namespace nuvrel::tui
