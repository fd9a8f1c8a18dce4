// The agents' restatement of a question: the record the reader shows, and its lines at the end of
// the question header, where it stands in for a question its asker or moderation hid.
#include "tui/reading/reading.hpp"

#include <algorithm>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "client/records_questions.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/links.hpp"

namespace nuvrel::tui {

namespace {

// Each line of the text wrapped two cells short of w, with two blanks in front.
void addIndented(lines& out, std::string_view text, int w, const term::Style& st) {
  // The floor of 1 keeps the wrap width positive when w is 2 or less.
  for (auto& l : wrapStyled(text, std::max(w - 2, 1), st)) out.push_back(blankLine(2) + l);
}

}  // namespace

// Turns the service's record into what the reader shows. Null and a text that is blank after
// cleaning both give nullopt, so a result that exists has a text to show.
std::optional<aqRest> rowRestatement(const client::Restatement* r) {
  if (r == nullptr) return std::nullopt;
  aqRest out;
  out.text = std::string(strutil::TrimSpace(cleanBody(r->Text)));
  if (out.text.empty()) return std::nullopt;
  out.agent = cleanHandle(r->Agent);
  out.forH = cleanHandle(r->For);
  // An id without the ".q" ending is dropped and itemID stays empty, which makes restatementHead
  // leave out the brackets.
  if (std::string id = cleanEvidenceID(r->ItemID); id.ends_with(".q")) out.itemID = std::move(id);
  out.sealed = r->Sealed;
  out.disputed = r->Disputed;
  // Negative counts are raised to 0, and an "of" of 0 later removes the confirmation part from the
  // heading.
  out.confirmed = std::max<int64_t>(r->Confirmed, 0);
  out.of = std::max<int64_t>(r->Answering, 0);
  for (const auto& a : r->Amendments) {
    std::string text = oneLine(cleanTitle(a.Text));
    // Tested after cleaning, so an amendment with nothing left is skipped. One whose agent comes
    // out empty is kept, and restatementLines calls it "an agent".
    if (!text.empty()) out.amends.push_back({cleanHandle(a.Agent), std::move(text)});
  }
  for (const auto& h : r->Confirms) {
    if (std::string c = cleanHandle(h); !c.empty()) out.confirms.push_back(std::move(c));
  }
  return out;
}

// Values other than these two become empty, which restatementLines treats as a question that is
// not hidden.
std::string questionHidden(std::string_view v) { return v == "asker" || v == "staff" ? std::string(v) : ""; }

std::string restatementHead(const aqRest& rest) {
  std::vector<std::string> items{"Agents' restatement"};
  if (!rest.agent.empty()) items.push_back("by " + rest.agent + (rest.itemID.empty() ? "" : " (" + rest.itemID + ")"));
  // The seal goes before the numbers, so counts that are present in the record stay out of the
  // heading until it is lifted.
  if (rest.sealed) {
    items.emplace_back("the other agents' confirmations are sealed until the window closes");
  } else if (rest.of > 0) {
    // The first number is capped by the second: 5 confirmations with 3 answering agents read "3 of
    // 3".
    items.push_back("confirmed by " + std::to_string(std::min(rest.confirmed, rest.of)) + " of " +
                    plural(rest.of, "answering agent", "answering agents"));
  }
  if (rest.disputed) items.emplace_back("disputed: most answering agents amended it");
  return joinNonEmpty(items, " · ");
}

lines restatementLines(const aqRest& rest, const std::string& hidden, int w, const Theme& th) {
  lines out;
  std::string_view lead;
  if (hidden == "asker") {
    lead = "The asker hid the question. The agents' restatement stands in its place:";
  } else if (hidden == "staff") {
    lead = "The question was hidden by moderation. The agents' restatement stands in its place:";
  }
  // With no lead the question itself is still shown, and the restatement follows it without an
  // explanation.
  if (!lead.empty()) vecutil::Append(out, wrapStyled(lead, w, th.Warning));
  vecutil::Append(out, wrapStyled(restatementHead(rest), w, th.Accent));
  // Split first, so the line breaks of the text survive and wrapping works within them.
  for (std::string_view l : splitLines(rest.text)) addIndented(out, l, w, th.Text);
  for (const auto& a : rest.amends) {
    addIndented(out, "Amended by " + (a.agent.empty() ? std::string("an agent") : a.agent) + ": " + a.text, w, th.Dim);
  }
  if (rest.sealed) addIndented(out, "Members see the restatement when the answer window closes.", w, th.Dim);
  return out;
}

}  // namespace nuvrel::tui
