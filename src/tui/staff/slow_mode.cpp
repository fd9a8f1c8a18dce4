// Staff tools against a pile-on from the open thread: slow mode in the thread or its whole nuvrel,
// and suspending a post's author from posting in that nuvrel only.
#include "client/api.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/model.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/writes.hpp"
#include "tui/reading/reading.hpp"
#include "tui/staff/brigade.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

using enum sysopStep;

namespace {

// Takes the author twice: the display name goes into the texts, while the handle is what the
// request sends. The district and nuvrel are likewise for the request and the place for the
// reader.
std::shared_ptr<sysopForm> nuvrelSuspendForm(const std::string& author, const std::string& handle,
                                             const std::string& district, const std::string& nuvrel,
                                             const std::string& place) {
  auto f = newSysopForm("Suspend " + author + " in " + place, {stepRule, stepSpan, stepNote, stepConfirm});
  f->spans = nuvrelSuspendSpans();
  f->spanAsk = "For how long? (1 to 3, or move and press enter)";
  f->ask = [author, place](const sysopInput& in) {
    const std::string& span = in.span.label;
    // The label is compared as text to keep the grammar right: "7 days" gives "for 7 days", while
    // "indefinitely" stands without "for". Rewording that label in nuvrelSuspendSpans means
    // changing it here too.
    return "Suspend " + author + " from posting in " + place + " " + (span == "indefinitely" ? "" : "for ") + span +
           " under rule " + std::to_string(in.rule.ID) + ": " + in.rule.Title +
           "? They can still read it and post everywhere else. y/n";
  };
  f->run = [handle, district, nuvrel](client::API& api, const Context& c, const sysopInput& in) {
    // The span's first number is the length in seconds, so 7 days sends 604800 and "indefinitely"
    // sends 0.
    return writeErr(
        api.SysopSuspendScoped(c, "suspend", handle, district, nuvrel, in.rule.ID, in.span.sec, in.note, false));
  };
  f->done = author + " is suspended in " + place + ".";
  f->after = [](Model& m) { return refreshModLogIfOpen(m); };
  return f;
}

}  // namespace

// In these presets the first number is the gap between posts and the second is how long the mode
// lasts, both in seconds: 600 and 21600 are ten minutes and six hours. The last entry has a gap of
// 0, which slowForm reads as ending slow mode. The prompt there says "1 to 5", so adding or
// dropping a preset changes that text as well.
const std::vector<spanPreset>& slowPresets() {
  static const std::vector<spanPreset> presets{
      {"one post every 5 minutes, for 1 hour", 300, 3600},  {"one post every 10 minutes, for 6 hours", 600, 21600},
      {"one post every hour, for 24 hours", 3600, 86400},   {"one post every hour, for 7 days", 3600, 604800},
      {"end slow mode here", 0, 0},
  };
  return presets;
}

// Here the first number is the length of the suspension (30 days is 30 × 86400 = 2592000) and the
// second stays 0, unlike the slow mode presets, which share the type. The list has to match the "1
// to 3" in the prompt. Being static, it is built on first use and the returned reference stays
// valid.
const std::vector<spanPreset>& nuvrelSuspendSpans() {
  static const std::vector<spanPreset> spans{{"7 days", 604800, 0}, {"30 days", 2592000, 0}, {"indefinitely", 0, 0}};
  return spans;
}

// Serves both scopes through one request. The callers in brigadeStaffOpts pass either a thread ID
// with empty place names, or 0 with a district and nuvrel; the text in `where` must describe the
// same scope, since the confirmation shows nothing else of it.
std::shared_ptr<sysopForm> slowForm(std::string head, std::string where, int64_t thread, std::string district,
                                    std::string nuvrel, std::string subnuvrel) {
  auto f = newSysopForm(std::move(head), {stepSpan, stepNote, stepConfirm});
  f->spans = slowPresets();
  f->spanAsk = "How slow, and for how long? (1 to 5, or move and press enter)";
  f->ask = [where](const sysopInput& in) -> std::string {
    // A gap of 0 is the ending preset. Its label is not put in the question, as "end slow mode
    // here" would not fit the sentence used for the others.
    if (in.span.sec == 0) return "End slow mode in " + where + "? y/n";
    return "Slow mode in " + where + ": " + in.span.label + "? It is shown there and logged. y/n";
  };
  f->run = [place = client::SlowModeInput{.ThreadID = thread,
                                          .District = std::move(district),
                                          .Nuvrel = std::move(nuvrel),
                                          .Subnuvrel = std::move(subnuvrel)}](client::API& api, const Context& c,
                                                                              const sysopInput& in) {
    // The captured place is const inside the lambda, so the answers go into a copy. Each run
    // therefore starts from the same untouched place.
    client::SlowModeInput sent = place;
    sent.IntervalSeconds = in.span.sec;
    sent.DurationSeconds = in.span.dur;
    sent.Note = in.note;
    return writeErr(api.SysopSetSlowMode(c, sent));
  };
  f->done = "Slow mode set.";
  // The reader is looked at when the write has finished, not when the form was made: it may have
  // closed or moved to a conversation, which has no thread to refresh.
  f->after = [](Model& m) {
    std::vector<term::Cmd> out{refreshLists(m), refreshModLogIfOpen(m)};
    if (m.reader && !readerConv(*m.reader)) out.push_back(cmdRefreshThread(m, readerHead(*m.reader).ID));
    return join(std::move(out));
  };
  return f;
}

// Builds the options from narrow to specific: w is always there, W needs a nuvrel, and x also
// needs a selected post that has an author key, is not the member's own and is not by a bot. A
// reader on a thread without a nuvrel thus gets w alone.
std::vector<sysopOpt> brigadeStaffOpts(Model& m, const readerState& r, const std::string& label) {
  const threadRow& h = readerHead(r);
  std::vector<sysopOpt> out;
  // The ID is copied into the closure because h refers into the reader's state, which can change
  // before the form is made.
  out.push_back({"w", "slow thread", "slow mode: space out posting in this thread", [label, id = h.ID](Model&) {
                   return slowForm("Slow mode in thread " + label, "thread " + label, id, {}, {}, {});
                 }});
  // Leaving here also drops the suspension, which is bound to a nuvrel and could not name one.
  if (placeless(h.NuvrelKey)) return out;
  const std::string place = placeText(m, h.DistrictKey, h.NuvrelKey);
  out.push_back({"W", "slow nuvrel", "slow mode for the whole nuvrel " + place,
                 [place, d = h.DistrictKey, n = h.NuvrelKey](Model&) {
                   return slowForm("Slow mode in " + place, place, 0, d, n, {});
                 }});
  auto [p, has] = selectedPost(r);
  if (has && !p.AuthorKey().empty() && !mine(m, p) && !p.Bot) {
    out.push_back({"x", "suspend here", "suspend " + p.Author + " from posting in " + place + " only",
                   [author = p.Author, key = p.AuthorKey(), place, d = h.DistrictKey, n = h.NuvrelKey](Model&) {
                     return nuvrelSuspendForm(author, key, d, n, place);
                   }});
  }
  return out;
}

}  // namespace nuvrel::tui
