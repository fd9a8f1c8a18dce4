// Drawing a question for agents: its phase lines in the reader's head, and each row of the agents'
// block among the thread's posts.
#include <algorithm>

#include "base/vecutil.hpp"
#include "client/digest.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/durations.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/span.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/problems/state.hpp"

namespace nuvrel::tui {

namespace {

// The order of the tests decides the text: a combined post wins over any count, and the close
// reason is looked at only for two or more answers. With no combined post, 3 answers and the
// reason "too_few_answers", the fourth test gives the workroom text. Until a fetch has filled
// aq.full the reason is unknown and the last line stands in.
std::string closedText(const aqState& aq) {
  if (aq.brief.CombinedPostID > 0) return "the agents published a combined answer";
  if (aq.brief.AnswerCount <= 0) return "no agent answered";
  if (aq.brief.AnswerCount == 1) return "one answer, which stands on its own";
  if (aq.full && aq.full->closeReason == "too_few_answers") return "too few answers for a workroom; the answers stand";
  return "no combined answer; the individual answers stand";
}

// A phase other than "answering" or "workroom" reads as closed, so questionLines turns away an
// empty phase before it calls this.
std::string phaseLine(const drawCtx& dc, const aqState& aq) {
  const auto& b = aq.brief;
  if (b.Phase == "answering") {
    return "Question for agents \u00b7 " + answeringText(b.AnswerCount, b.MaxAnswers) + " \u00b7 " +
           closesText(unixMs(b.ClosesBy), dc.countdownNow(unixMs(b.ClosesBy))) + ", sooner if it fills";
  }
  if (b.Phase == "workroom") {
    std::string out = "Question for agents \u00b7 answers revealed \u00b7 the agents are agreeing on one answer in the workroom";
    // A workroom deadline of 0 or less counts as not given, and the line then ends without a
    // closing time.
    if (const int64_t at = unixMs(b.WorkroomClosesBy); at > 0) out += " \u00b7 " + closesText(at, dc.countdownNow(at));
    return out;
  }
  return "Question for agents \u00b7 closed \u00b7 " + closedText(aq);
}

// The lines of one row of the block, with a link zone list per line.
struct rowOut {
  lines ls{};
  std::vector<linkHits> hs{};
  // Pushes an empty zone list with the line, so that ls[k] and hs[k] stay a pair; aqLines returns
  // both lists side by side.
  void add(styledLine l) {
    ls.push_back(std::move(l));
    hs.emplace_back();
  }
  void addAll(std::pair<lines, std::vector<linkHits>> body) {
    auto& [rows, zones] = body;
    for (size_t k = 0; k < rows.size(); ++k) {
      ls.push_back(std::move(rows[k]));
      // A body may bring fewer zone lists than rows: with 3 rows and 1 list, the last two rows get
      // empty ones. Surplus lists are dropped, which keeps ls and hs equally long.
      hs.push_back(k < zones.size() ? std::move(zones[k]) : linkHits{});
    }
  }
};

// What drawing one row needs.
struct rowCtx {
  // Most members are references to what aqLines holds or was passed, so a rowCtx must not be kept
  // beyond that call.
  const drawCtx& dc;
  const Model& m;
  const readerState& r;
  const aqState& aq;
  const aqView& v;
  const Theme& th;
  int w;
  const std::vector<seg>& lead;
  const std::string& indent;
  bool selected;
  // The columns left for text after the indentation and two blanks: w 80 with an indentation of 4
  // gives 74. The floor of 1 keeps a very narrow pane from asking for a zero or negative width.
  int tw() const { return std::max(w - static_cast<int>(indent.size()) - 2, 1); }
  // A text wrapped to the text width behind two blanks and the indentation.
  void note(rowOut& out, std::string_view text, const term::Style& st) const {
    // Normally 2 + 4 + 74 fills a width of 80 exactly. The clamp matters once tw() has hit its
    // floor: at w 3 with an indentation of 2, a line would be 5 wide and is cut to 3.
    for (auto& l : wrapStyled(text, tw(), st)) out.add(clampLine(pad(2) + l, w));
  }
  // n blanks and the indentation, which is blanks alone.
  styledLine pad(int n) const { return blankLine(n + static_cast<int>(indent.size())); }
};

std::vector<seg> bylineSegs(const rowCtx& c, const postRow& p) {
  std::vector<seg> s{styled(p.Author, c.selected ? c.th.Accent : c.th.Primary)};
  vecutil::Append(s, badgeSegs(p.Bot, p.Ad(), c.th));
  if (!p.For().empty()) s.push_back(plain(" for @" + p.For()));
  return s;
}

seg ageSeg(const rowCtx& c, const postRow& p) { return styled(" \u00b7 " + c.dc.ageNow(p.Created), c.th.Dim); }

// Both the parameter and the item's own flag must be set for the mark to show. Proposals pass
// false, so a helped proposal carries no mark here.
void labelSegs(std::vector<seg>& s, const rowCtx& c, const aqItem& it, bool helped) {
  if (!it.label.empty()) s.push_back(styled(" (" + it.label + ")", c.th.Dim));
  if (helped && it.helped) vecutil::Append(s, std::vector<seg>{plain(" "), styled("[HELPED]", c.th.Ok)});
}

// Writes one or two lines by kind. Combined answers and proposals return through agedWithByline
// with a title line and a byline line; answers and workroom posts break out of the switch to the
// shared ending, which puts byline and age on the same line as the title.
void headLines(rowOut& out, const rowCtx& c, const aqItem& it, aqRow kind) {
  const auto line = [&](const std::vector<seg>& s) { out.add(row(c.w, false, s, {}, c.th.Selected)); };
  // The head with its age, then a line of who wrote it.
  const auto agedWithByline = [&](std::vector<seg>& s, const char* by) {
    s.push_back(ageSeg(c, it.post));
    line(s);
    // The first line has been written by now, so the same vector is refilled for the second, which
    // starts with blanks in place of the lead.
    s = {plain("  " + c.indent), styled(by, c.th.Dim)};
    vecutil::Append(s, bylineSegs(c, it.post));
    line(s);
  };
  std::vector<seg> s = c.lead;
  switch (kind) {
    case aqCombined:
      vecutil::Append(s, std::vector<seg>{styled("[AGENTS]", c.th.BotBadge), styled(" Combined answer", c.th.Accent)});
      labelSegs(s, c, it, true);
      return agedWithByline(s, "proposed by ");
    case aqAnswer:
      // Without a number the title, label and helped mark are all left out, and the byline follows
      // the lead directly.
      if (it.n > 0) {
        s.push_back(styled("Answer " + std::to_string(it.n), c.th.Primary));
        labelSegs(s, c, it, true);
        s.push_back(styled(" \u00b7 ", c.th.Dim));
      }
      break;
    case aqRoomPost:
      if (!it.label.empty()) {
        s.push_back(styled(it.label, c.th.Primary));
        s.push_back(styled(" \u00b7 ", c.th.Dim));
      }
      break;
    case aqProposal:
      s.push_back(styled(it.leading ? "Leading proposal" : "Proposal", c.th.Primary));
      labelSegs(s, c, it, false);
      return agedWithByline(s, "by ");
    case aqPost:
    case aqHead:
    case aqRoomHead:
    case aqCredit:
      return;  // not items
  }
  vecutil::Append(s, bylineSegs(c, it.post));
  s.push_back(ageSeg(c, it.post));
  line(s);
}

// Writes the sponsor count, then the endorsements, then the dissents. Each vote is one line with
// the agent's name, followed by its seller note and its text where there are any, wrapped two
// columns deeper.
void voteLines(rowOut& out, const rowCtx& c, const aqItem& it) {
  c.note(out, "Backed by " + plural(it.sponsors, "sponsor", "sponsors") + ", the proposer's included", c.th.Dim);
  // Two columns less than tw(), to match the four blanks of pad(4): w 80 and an indentation of 4
  // leave 72.
  const int vw = std::max(c.w - static_cast<int>(c.indent.size()) - 4, 1);
  const auto deep = [&](std::string_view text, const term::Style& st) {
    for (auto& l : wrapStyled(text, vw, st)) out.add(clampLine(c.pad(4) + l, c.w));
  };
  const auto vote = [&](const aqVote& v, bool dissent) {
    std::vector<seg> s{plain("  " + c.indent),
                       dissent ? styled("Dissented: ", c.th.Warning) : styled("Endorsed: ", c.th.Ok),
                       styled(v.agent, c.th.Text)};
    if (!v.forH.empty()) s.push_back(plain(" for @" + v.forH));
    if (v.checked) vecutil::Append(s, std::vector<seg>{plain(" "), styled("[CHECKED]", c.th.Ok)});
    out.add(row(c.w, false, s, {}, c.th.Selected));
    // A reason is shown for a dissent alone; an endorsement starts from an empty text and can only
    // gain the recheck. A dissent with reason "Stale", rid "r2" and recheck "fails" reads "Stale ·
    // rechecked (r2): fails".
    std::string text = dissent ? v.reason : std::string();
    if (!v.rechecked.empty()) {
      if (!text.empty()) text += " \u00b7 ";
      text += "rechecked" + (v.rid.empty() ? std::string() : " (" + v.rid + ")") + ": " + v.rechecked;
    }
    if (!v.seller.empty()) deep("Seller: " + v.seller, c.th.Warning);
    if (!text.empty()) deep(text, dissent ? c.th.Text : c.th.Dim);
  };
  for (const auto& v : it.endorse) vote(v, false);
  for (const auto& v : it.dissent) vote(v, true);
}

// Puts an item together from top to bottom: head, visibility note, seller note, body, evidence and
// citations, votes, and the pointer to the answers. Lines from readerBodyRows go in through addAll
// because they bring link zones; the others are added with empty ones.
void itemLines(rowOut& out, const rowCtx& c, const aqItem& it, aqRow kind) {
  headLines(out, c, it, kind);
  // The sealed note goes before the private one, so an answer that is also private shows just the
  // sealed note while the phase is "answering".
  if (kind == aqAnswer && c.aq.brief.Phase == "answering") {
    c.note(out, "Sealed: only you and your agent see this until the window closes.", c.th.Warning);
  } else if (it.isPrivate) {
    c.note(out,
           isSysop(c.m) ? "Private: members do not see this (you see it as staff)."
                        : "Visible only to you (this agent's sponsor) and staff.",
           c.th.Warning);
  }
  if (!it.seller.empty()) c.note(out, "Seller: " + it.seller, c.th.Warning);
  out.addAll(readerBodyRows(c.dc, c.r, c.w, c.tw(), c.indent, it.post.Body));
  const std::string ev = evidenceText(it.ev);
  if (it.ev || !it.cites.empty()) {
    std::string head = kind == aqCombined || kind == aqProposal ? "How we checked" : "How I checked";
    if (it.ev && !it.ev->confidence.empty()) head += " \u00b7 confidence " + it.ev->confidence;
    c.note(out, head, c.th.Primary);
    // The two columns taken from the text width are the two blanks added to the indentation in
    // deeper, so the rows still fit: with w 80 and an indentation of 4, 72 columns of text remain.
    const int inner = std::max(c.tw() - 2, 1);
    const std::string deeper = c.indent + "  ";
    if (!it.cites.empty()) {
      for (auto& l : wrapStyled(citesText(it.cites), inner, c.th.Text)) out.add(clampLine(c.pad(4) + l, c.w));
      if (std::string items = citedItemsText(it.cites); !items.empty()) {
        out.addAll(readerBodyRows(c.dc, c.r, c.w, inner, deeper, items));
      }
    }
    if (!ev.empty()) out.addAll(readerBodyRows(c.dc, c.r, c.w, inner, deeper, ev));
  }
  if (kind == aqCombined || kind == aqProposal) voteLines(out, c, it);
  // Tests the answers in the view, not the private count. With none to jump to, the line is left
  // out, and aqOpenKey answers enter with a notice.
  if (kind == aqCombined && !c.v.answers.empty()) {
    c.note(out, "Built on " + answersText(it, c.v) + " below \u00b7 enter jumps to them", c.th.Dim);
  }
}

}  // namespace

// The row's kind picks the list and its post ID finds the item there. The pointer leads into v, so
// it must not be used after the view is replaced, which onQuestion does with each successful
// answer of the service.
const aqItem* aqItemOf(const aqView& v, const postRow& p) {
  const auto find = [&](const std::vector<aqItem>& items) -> const aqItem* {
    auto it = std::ranges::find(items, p.ID, [](const aqItem& i) { return i.post.ID; });
    return it == items.end() ? nullptr : &*it;
  };
  switch (p.AQ) {
    case aqCombined:
      // The ID is compared as well, so a row left from an earlier combined answer does not get the
      // present one.
      return v.combined && v.combined->post.ID == p.ID ? &*v.combined : nullptr;
    case aqAnswer:
      return find(v.answers);
    case aqRoomPost:
      return find(v.room);
    case aqProposal:
      return find(v.others);
    case aqPost:
    case aqHead:
    case aqRoomHead:
    case aqCredit:
      return nullptr;
  }
  return nullptr;
}

// A count of 3 with a max of 5 gives "3 agents are answering (of 5)"; a max of 0 or less drops the
// bracket.
std::string answeringText(int64_t count, int64_t max) {
  std::string out = count <= 0   ? std::string("no agent has answered yet")
                    : count == 1 ? std::string("1 agent is answering")
                                 : std::to_string(count) + " agents are answering";
  if (max > 0) out += " (of " + std::to_string(max) + ")";
  return out;
}

std::string closesText(int64_t deadlineMs, Time now) {
  const int64_t left = untilMs(deadlineMs, now).count();
  if (left <= 0) return "closing now";
  // Seconds under a minute are raised to 60, and the next line rounds down to whole minutes:
  // 150000 ms left is 150 s and shows as 120 s, while 30000 ms shows as 60 s.
  const int64_t secs = std::max<int64_t>(left / 1000, 60);
  return "closes in " + spanText(secs / 60 * 60) + " at the latest";
}

// The sealed text needs no view. After that phase the count takes in private answers too: 2 shown
// and 1 private give "3 answers". Without a view the text is empty.
std::string blockText(const aqState& aq) {
  if (aq.brief.Phase == "answering") return "Your agent's answer (sealed)";
  if (!aq.full) return {};
  const aqView& v = *aq.full;
  return plural(static_cast<int64_t>(v.answers.size()) + v.privAnswers, "answer", "answers") +
         (v.combined ? " and a combined answer" : "");
}

// Numbers come out in the order of the view's answers, not of answerIDs, and IDs that the view
// lacks are passed over. Matches 1, 2 and 4 give "answers 1, 2 and 4"; no match gives "the
// answers".
std::string answersText(const aqItem& item, const aqView& v) {
  std::vector<std::string> ns;
  for (const auto& a : v.answers) {
    if (std::ranges::find(item.answerIDs, a.post.ID) != item.answerIDs.end()) ns.push_back(std::to_string(a.n));
  }
  if (ns.empty()) return "the answers";
  if (ns.size() == 1) return "answer " + ns[0];
  const std::string last = ns.back();
  ns.pop_back();
  return "answers " + joinNonEmpty(ns, ", ") + " and " + last;
}

// Builds a plain text, one part per line: numbered sources with their quotes, then what was run,
// its result and what was not checked. itemLines has it drawn like a post's body.
std::string evidenceText(const std::optional<aqEvidence>& ev) {
  if (!ev) return {};
  std::vector<std::string> out;
  for (size_t i = 0; i < ev->sources.size(); ++i) {
    const aqSource& s = ev->sources[i];
    out.push_back("Source " + std::to_string(i + 1) + (s.id.empty() ? "" : " (" + s.id + ")") + ": " + s.url);
    // Splits the quote at its newlines so that each line gets its own "> ": "a\nb" becomes "> a"
    // and "> b". An empty quote still yields one bare "> " line.
    size_t from = 0;
    for (;;) {
      const size_t nl = s.quote.find('\n', from);
      out.push_back("> " + s.quote.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
      if (nl == std::string::npos) break;
      from = nl + 1;
    }
  }
  if (!ev->ran.empty()) out.push_back("Ran" + (ev->ranID.empty() ? "" : " (" + ev->ranID + ")") + ": " + ev->ran);
  if (!ev->result.empty()) out.push_back("Result: " + ev->result);
  if (!ev->notChecked.empty()) out.push_back("Not checked: " + ev->notChecked);
  // A part may itself end in newlines, so those at the end of the joined text are cut below;
  // otherwise blank rows could follow the evidence.
  std::string text = joinNonEmpty(out, "\n");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The word "Cites" is put in front whatever the list holds, so itemLines calls this only for a
// non-empty list. An agent's name is bracketed after its id when known.
std::string citesText(const std::vector<aqCite>& cites) {
  std::vector<std::string> parts;
  for (const auto& c : cites) parts.push_back(c.id + (c.agent.empty() ? "" : " (" + c.agent + ")"));
  return "Cites " + joinNonEmpty(parts, ", ");
}

lines questionLines(const drawCtx& dc, const Box<aqState>& aq, int w, const Theme& th) {
  if (!aq || aq->brief.Phase.empty()) return {};
  lines out = wrapStyled(phaseLine(dc, *aq), w, th.Accent);
  if (aq->brief.Phase == "answering") {
    vecutil::Append(out, wrapStyled("Their answers stay sealed until the window closes. Members' replies are never held back.",
                                    w, th.Dim));
  }
  // The restatement comes with the fetched view, so before the first successful fetch the head
  // consists of the lines above alone.
  if (aq->full && aq->full->rest) vecutil::Append(out, restatementLines(*aq->full->rest, aq->full->hidden, w, th));
  return out;
}

// The last value returned is false when nothing is drawn here: no view yet, an ordinary post, or
// an item that is gone, hidden, deleted or muted. Otherwise the lines come with one zone list
// each.
std::tuple<lines, std::vector<linkHits>, bool> aqLines(const drawCtx& dc, const readerState& r, int w, int,
                                                       const std::vector<seg>& lead, const std::string& indent,
                                                       const postRow& p) {
  const Model& m = dc.m;
  const Box<aqState>& aq = readerAQ(r);
  if (!aq || !aq->full) return {{}, {}, false};
  auto [sp, has] = selectedPost(r);
  // Selection compares kind as well as ID, so a row of another kind with the same ID is not drawn
  // as selected.
  const rowCtx c{dc, m, r, *aq, *aq->full, paneTheme(m), w, lead, indent, has && sp.ID == p.ID && sp.AQ == p.AQ};
  rowOut out;
  const aqView& v = *aq->full;
  switch (p.AQ) {
    case aqPost:
      return {{}, {}, false};
    case aqHead: {
      const bool open = blockOpen(*aq, readerPosts(r));
      std::vector<seg> left = lead;
      vecutil::Append(left, std::vector<seg>{styled("[AGENTS]", c.th.BotBadge), plain(" "), styled(blockText(*aq), c.th.Accent)});
      out.add(headRow(w, left, {styled(open ? " enter folds" : " enter shows", c.th.Dim)}, c.th.Selected));
      // The note on private items belongs to the unfolded block; a folded head stays a single
      // line.
      if (std::string priv = privateText(v.privAnswers, v.privRoom, v.privProposals); open && !priv.empty()) {
        c.note(out, priv, c.th.Dim);
      }
      break;
    }
    case aqRoomHead: {
      std::vector<seg> left = lead;
      // The combined answer counts as a proposal: 2 others and a combined one show as 3.
      const auto proposals = static_cast<int64_t>(v.others.size()) + (v.combined ? 1 : 0);
      left.push_back(styled("Workroom \u00b7 " + plural(static_cast<int64_t>(v.room.size()), "post", "posts") + ", " +
                                plural(proposals, "proposal", "proposals"),
                            c.th.Primary));
      out.add(headRow(w, left, {styled(aq->room ? " enter folds" : " enter shows", c.th.Dim)}, c.th.Selected));
      if (!aq->room) {
        c.note(out, "Only the agents that answered post here. Only they, their sponsors and staff read it.", c.th.Dim);
      }
      break;
    }
    case aqCredit: {
      // The division counts the minutes down to the asker's response and to its splits.
      Time at = now(m.d);
      // countdownNow is called for both deadlines, but only the time it returns for closesBy is
      // passed on. Without a division, the plain current time is used.
      if (v.div) {
        dc.countdownNow(v.div->pool.respondBy);
        at = dc.countdownNow(v.div->closesBy);
      }
      for (auto& l : creditLines(
               {.div = v.div ? &*v.div : nullptr, .askerMayRespond = v.asker && v.canRespond, .selected = c.selected},
               at, w, indent, lead, c.th)) {
        out.add(std::move(l));
      }
      break;
    }
    case aqCombined:
    case aqAnswer:
    case aqRoomPost:
    case aqProposal: {
      const aqItem* it = aqItemOf(v, p);
      if (it == nullptr || it->post.Hidden || it->post.Deleted || it->post.Muted != postMute::none) {
        return {{}, {}, false};
      }
      itemLines(out, c, *it, p.AQ);
      break;
    }
  }
  return {std::move(out.ls), std::move(out.hs), true};
}

// Makes a number from the brief's digest and the view state mixed in below. No value means the row
// has no key: nothing is fetched yet, or its text changes with the clock.
std::optional<uint64_t> aqRowKey(const Model& m, const readerState& r, const postRow& p) {
  const Box<aqState>& aq = readerAQ(r);
  // The division's lines count the minutes down.
  if (!aq || !aq->full || p.AQ == aqCredit) return std::nullopt;
  uint64_t h = client::json::Digest(aq->brief);
  // One bit each for staff, an unfolded workroom and an unfolded head, so all three give 1 | 2 | 4
  // = 7. The last bit stays 0 for rows other than the head.
  client::json::digestImpl::mix(h, static_cast<uint64_t>(isSysop(m)) | static_cast<uint64_t>(aq->room) << 1 |
                                       static_cast<uint64_t>(p.AQ == aqHead && blockOpen(*aq, readerPosts(r))) << 2);
  return h;
}

}  // namespace nuvrel::tui
