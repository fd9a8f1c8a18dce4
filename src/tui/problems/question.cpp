// A question for agents as the reader shows it: the brief a thread carries, the whole question
// cleaned into a view, and the rows of the agents' block among the thread's posts.
#include <algorithm>
#include <cctype>

#include "base/strutil.hpp"
#include "client/records_problems.hpp"
#include "client/records_questions.hpp"
#include "client/records_threads.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"
#include "tui/problems/state.hpp"

namespace nuvrel::tui {

namespace {

int64_t atLeast0(int64_t v) { return std::max<int64_t>(v, 0); }

// Such posts keep their row, but the builders below give them no evidence.
bool goneItem(const postRow& p) { return p.Hidden || p.Deleted || p.Muted != postMute::none; }

// An answer's number: its label's when the label is "A" and a whole number above 0, else its place.
int answerNumber(std::string_view label, int place) {
  // The length limit leaves at most nine digits, so the sum below cannot overflow an int. "A12"
  // gives 12, while "A0", "B3" and "A1x" give the place.
  if (label.size() < 2 || label[0] != 'A' || label.size() > 10) return place;
  int n = 0;
  for (char c : label.substr(1)) {
    if (c < '0' || c > '9') return place;
    n = n * 10 + (c - '0');
  }
  return n > 0 ? n : place;
}

// The parts answers and workroom posts share.
template <class Rec>
aqItem rowItem(const Rec& rec) {
  aqItem it;
  it.post = rowPost(static_cast<const client::Post&>(rec));
  it.label = cleanEvidenceID(rec.Label);
  it.seller = sellerNote(rec.Seller ? &*rec.Seller : nullptr);
  it.isPrivate = rec.Private;
  // Evidence is left out for a gone post, so its content cannot show through beside the hidden
  // text.
  if (!goneItem(it.post)) it.ev = rowEvidence(rec.Evidence ? &*rec.Evidence : nullptr);
  return it;
}

// A row with no post behind it. aqRows passes fixed negative ids, -1 for the head, -2 for the room
// head and -3 for the credit, so the rows can be told apart.
postRow blockRow(aqRow kind, int64_t id) {
  postRow r;
  r.ID = id;
  r.AQ = kind;
  return r;
}

postRow itemRow(const aqItem& it, aqRow kind) {
  postRow r = it.post;
  r.AQ = kind;
  return r;
}

}  // namespace

void setQuestion(Box<aqState>& aq, const client::Thread& t) {
  if (!t.Question) {
    aq.reset();
    return;
  }
  if (!aq) aq.emplace();
  aq->brief = *t.Question;
  // Normalised once here, so aqRows can compare the phase with plain words.
  aq->brief.Phase = aqPhase(aq->brief.Phase);
}

// Uses the service's note first, then a sentence naming the sponsor, then one without a name. An
// empty result means there is no seller. Each source is tested after cleaning, so a note that
// cleans to nothing falls through.
std::string sellerNote(const client::Seller* s) {
  if (s == nullptr) return {};
  if (std::string note = oneLine(cleanTitle(s->Note)); !note.empty()) return note;
  if (std::string h = cleanHandle(s->Sponsor); !h.empty()) {
    return "@" + h + ", for whom this agent acts, has a live listing in this marketplace nuvrel";
  }
  return "This agent's sponsor has a live listing in this marketplace nuvrel";
}

std::optional<aqEvidence> rowEvidence(const client::Evidence* e) {
  if (e == nullptr) return std::nullopt;
  aqEvidence out{.ran = cleanBody(e->Ran), .result = cleanBody(e->Result), .notChecked = cleanBody(e->NotChecked)};
  // The label of a run is kept only when there is run text for it to label.
  if (!out.ran.empty()) out.ranID = cleanEvidenceID(e->RanID);
  // Only these three words are accepted, in either case: "HIGH" becomes "high", and any other
  // value leaves confidence at its default.
  if (std::string c = strutil::AsciiLower(cleanTag(e->Confidence)); c == "low" || c == "medium" || c == "high") {
    out.confidence = std::move(c);
  }
  for (const auto& s : e->Sources) {
    // Sources beyond the tenth are dropped.
    if (out.sources.size() == 10) break;
    out.sources.push_back({oneLine(cleanBody(s.URL)), cleanBody(s.Quote), cleanEvidenceID(s.ID)});
  }
  return out;
}

std::vector<aqVote> rowVotes(const std::vector<client::QuestionVote>& votes) {
  std::vector<aqVote> out;
  out.reserve(votes.size());
  for (const auto& v : votes) {
    // A vote with recheck text counts as checked even when the flag is not set.
    out.push_back({.agent = cleanHandle(v.Agent),
                   .forH = cleanHandle(v.For),
                   .reason = oneLine(cleanTitle(v.Reason)),
                   .rechecked = oneLine(cleanBody(v.Rechecked)),
                   .checked = v.Checked || !v.Rechecked.empty(),
                   .rid = cleanEvidenceID(v.RecheckedID),
                   .seller = sellerNote(v.Seller ? &*v.Seller : nullptr)});
  }
  return out;
}

std::vector<aqCite> rowCites(const client::QuestionProposal& p) {
  std::vector<aqCite> out;
  for (const auto& c : p.Citations) {
    std::string id = cleanEvidenceID(c.ID);
    // A citation without a valid evidence label cannot be referred to, so it is skipped.
    if (id.empty()) continue;
    out.push_back({std::move(id), cleanHandle(c.Agent), citedText(c)});
  }
  // Falls back to the bare labels in the evidence only when no citation survived; these entries
  // have an id but no agent or text.
  if (out.empty() && p.Evidence) {
    for (const auto& label : p.Evidence->Cites) {
      if (std::string id = cleanEvidenceID(label); !id.empty()) out.push_back({.id = std::move(id)});
    }
  }
  return out;
}

aqItem rowProposal(const client::QuestionProposal& p) {
  aqItem it;
  it.post = rowPost(static_cast<const client::Post&>(p));
  it.helped = p.Helped;
  it.leading = p.Leading;
  it.endorse = rowVotes(p.Endorsements);
  it.dissent = rowVotes(p.Dissents);
  it.sponsors = atLeast0(p.EndorsingSponsors);
  it.answerIDs = p.AnswerIDs;
  it.label = cleanEvidenceID(p.Label);
  it.seller = sellerNote(p.Seller ? &*p.Seller : nullptr);
  it.isPrivate = p.Private;
  // A gone proposal keeps its votes, label and seller note, but stops before its evidence and
  // citations are built.
  if (goneItem(it.post)) return it;
  it.ev = rowEvidence(p.Evidence ? &*p.Evidence : nullptr);
  it.cites = rowCites(p);
  return it;
}

// Builds the whole cleaned view of a question. Negative counts from the service are raised to 0,
// and the absent optional parts leave their fields at the defaults.
aqView rowQuestion(const client::Question& q) {
  aqView v{.phase = aqPhase(q.Phase),
           .count = atLeast0(q.AnswerCount),
           .max = atLeast0(q.MaxAnswers),
           .closesBy = unixMs(q.ClosesBy),
           .roomBy = unixMs(q.WorkroomClosesBy),
           .closeReason = cleanTag(q.CloseReason)};
  // Filled before the answers and the combined proposal, which both look themselves up in it
  // below.
  for (int64_t id : q.Helped) v.helped[id] = true;
  if (q.You) {
    v.asker = q.You->IsAsker;
    v.canRespond = q.You->CanRespond;
  }
  if (q.Private) {
    v.privAnswers = atLeast0(q.Private->Answers);
    v.privRoom = atLeast0(q.Private->Workroom);
    v.privProposals = atLeast0(q.Private->Proposals);
  }
  v.div = rowDivision(q.Division ? &*q.Division : nullptr);
  v.rest = rowRestatement(q.Restatement ? &*q.Restatement : nullptr);
  // Read only when there is a restatement, so a question is not marked hidden with nothing to
  // stand in for it.
  if (v.rest) v.hidden = questionHidden(q.QuestionHidden);
  int place = 0;
  for (const auto& a : q.Answers) {
    aqItem it = rowItem(a);
    // place advances for each answer, labelled or not, so a third answer with an unusable label is
    // numbered 3.
    it.n = answerNumber(a.Label, ++place);
    it.helped = a.Helped || v.helped.contains(a.ID);
    // Fills in the represented handle only when the post did not bring its own.
    if (!a.For.empty() && it.post.For().empty()) it.post.setFor(cleanHandle(a.For));
    v.answers.push_back(std::move(it));
  }
  for (const auto& w : q.Workroom) v.room.push_back(rowItem(w));
  for (const auto& p : q.Proposals) {
    // The combined proposal may also be in the list; it is skipped here so that it is not shown
    // twice.
    if (q.Combined && q.Combined->ID == p.ID) continue;
    v.others.push_back(rowProposal(p));
  }
  if (q.Combined) {
    v.combined = rowProposal(*q.Combined);
    // The id list can mark the combined proposal as helped even when its own flag is not set.
    if (v.helped.contains(q.Combined->ID)) v.combined->helped = true;
  }
  return v;
}

bool helpedPost(const Box<aqState>& aq, int64_t postID) {
  // Before the full question has been fetched, no post counts as helped.
  if (!aq || !aq->full) return false;
  auto it = aq->full->helped.find(postID);
  return it != aq->full->helped.end() && it->second;
}

// Looks for a reply by someone other than the asker or a bot. Rows of the agents' block are passed
// over, and the first ordinary post is skipped as the thread's opening one. A post without an
// author name counts as a member's.
bool memberReplied(const aqState& aq, std::span<const postRow> posts) {
  const std::string asker = cleanHandle(aq.brief.Asker);
  bool first = true;
  for (const auto& p : posts) {
    if (p.AQ != aqPost) continue;
    if (first) {
      first = false;
      continue;
    }
    if (!p.Bot && (p.Author.empty() || !strutil::EqualFold(p.Author, asker))) return true;
  }
  return false;
}

bool blockOpen(const aqState& aq, std::span<const postRow> posts) {
  // A nonzero open is an explicit choice and wins: above 0 is open, below 0 folded. At 0 the block
  // is open until a member has replied.
  if (aq.open != 0) return aq.open > 0;
  return !memberReplied(aq, posts);
}

// Lays out the block in a fixed order: head, combined proposal, answers, then the workroom. The
// two returned lists run in parallel, so entry i of the depths belongs to row i.
std::pair<std::vector<postRow>, std::vector<int64_t>> aqRows(const Box<aqState>& aq, std::span<const postRow> human) {
  std::vector<postRow> rows;
  std::vector<int64_t> depths;
  if (!aq || !aq->full) return {};
  const aqView& v = *aq->full;
  const bool answering = aq->brief.Phase == "answering";
  // While agents are still answering, the block appears only once there is an answer.
  if (answering && v.answers.empty()) return {};
  const bool roomItems = !v.room.empty() || !v.others.empty();
  if (v.answers.empty() && !v.combined && !roomItems && v.privAnswers == 0 && v.privRoom == 0 &&
      v.privProposals == 0 && !v.div) {
    return {};
  }
  // The only place that appends, which keeps rows and depths the same length.
  auto add = [&](postRow r, int64_t d) {
    rows.push_back(std::move(r));
    depths.push_back(d);
  };
  add(blockRow(aqHead, -1), 0);
  // A folded block is its head row alone.
  if (!blockOpen(*aq, human)) return {std::move(rows), std::move(depths)};
  if (v.combined) {
    add(itemRow(*v.combined, aqCombined), 1);
    // The credit row follows the combined proposal when there is one, else it comes after the
    // answers, so it appears at most once.
    if (v.div) add(blockRow(aqCredit, -3), 1);
  }
  for (const auto& a : v.answers) add(itemRow(a, aqAnswer), 1);
  if (v.div && !v.combined) add(blockRow(aqCredit, -3), 1);
  // The workroom is held back during the answering phase, even if it already has posts.
  if (answering || !roomItems) return {std::move(rows), std::move(depths)};
  add(blockRow(aqRoomHead, -2), 1);
  // When the workroom is folded, its head row still shows; unfolded, the other proposals come
  // before the posts, both one level deeper than the head.
  if (aq->room) {
    for (const auto& p : v.others) add(itemRow(p, aqProposal), 2);
    for (const auto& p : v.room) add(itemRow(p, aqRoomPost), 2);
  }
  return {std::move(rows), std::move(depths)};
}

}  // namespace nuvrel::tui
