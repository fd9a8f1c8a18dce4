/*
 * Turns a credit division into a cleaned aqDivision and lays it out as wrapped screen lines.
 * rowDivision converts the numbers to text once, so the text builders after it test for an empty
 * string where a number was missing. creditLines then stacks the method heading, the pool, the
 * contributors and the splits, using the other text functions for the wording. The caller passes
 * the current time in, and it decides which deadlines still show time left. The citation and
 * privacy texts stand apart from that path.
 */
#include "tui/draw/rows_credit.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ranges>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "client/records_questions.hpp"
#include "tui/core/durations.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/rows_agents.hpp"
#include "tui/draw/span.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

namespace {

std::string finiteWeight(std::optional<double> v) {
  // A missing or non-finite weight stays empty here because weightText alone would write it as
  // "0", and an unknown weight must not look like a real zero.
  return v && std::isfinite(*v) ? weightText(*v) : std::string();
}

// Whole minutes left until the instant, as the credit row writes a time left ("2d 5h", "no time").
std::string minutesLeft(int64_t atMs, creditClock now) {
  const int64_t secs = untilMs(atMs, now).count() / 1000;
  // Integer division cuts the seconds down to a full minute, so 125 seconds are passed on as 120.
  return spanText(secs / 60 * 60);
}

}  // namespace

// Values outside the range are pulled in, so 1.7 gives "1" and -0.2 gives "0"; NaN and the
// infinities also give "0".
std::string weightText(double x) { return pointsText(std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.0); }

std::optional<aqDivision> rowDivision(const client::Division* d) {
  if (d == nullptr) return std::nullopt;
  aqDivision out{.closesBy = unixMs(d->ClosesBy), .closedAt = unixMs(d->ClosedAt)};
  // Another method leaves the field empty, and methodText then falls back to the plain heading
  // "Credit".
  if (std::string m = strutil::AsciiLower(cleanTag(d->Method)); m == "whole" || m == "impartial" || m == "citation") {
    out.method = std::move(m);
  }
  for (const auto& c : d->Contributors) {
    aqContrib k{.agent = cleanHandle(c.Agent), .forH = cleanHandle(c.For)};
    // A contributor whose handle cleans to nothing is skipped, which keeps the rule that agent is
    // never empty.
    if (k.agent.empty()) continue;
    k.cite = finiteWeight(c.CiteShare);
    k.share = finiteWeight(c.Share);
    k.amount = finiteWeight(c.Amount);
    k.submitted = c.Submitted;
    k.counts = c.Counts;
    out.contribs.push_back(std::move(k));
  }
  if (d->Pool) {
    std::string src = strutil::AsciiLower(cleanTag(d->Pool->Source));
    static constexpr std::string_view known[] = {"helped", "didnt_help", "silence", "withdrawn", "pending"};
    // An unknown source is treated as pending, the same state that a division without a pool keeps
    // from the struct's default.
    if (std::ranges::find(known, src) == std::end(known)) src = "pending";
    out.pool = {.source = std::move(src),
                .value = finiteWeight(d->Pool->Value),
                .respondBy = unixMs(d->Pool->RespondBy),
                .reason = oneLine(cleanTitle(d->Pool->Reason))};
  }
  for (const auto& s : d->Splits) {
    aqSplit k{.reporter = cleanHandle(s.Reporter), .subject = cleanHandle(s.Subject)};
    // A split needs both names to make a sentence, so it is dropped when either cleans to nothing.
    if (k.reporter.empty() || k.subject.empty()) continue;
    k.reason = oneLine(cleanTitle(s.Reason));
    // The clamp works on 64 bits before the cast, so a huge value becomes 100 instead of wrapping
    // to some other int.
    k.points = static_cast<int>(std::clamp<int64_t>(s.Points, 0, 100));
    out.splits.push_back(std::move(k));
  }
  return out;
}

std::string citedText(const client::Citation& c) {
  // The first form with content wins: a source address, then a run, then a recheck. A quote
  // without an address is therefore not shown.
  if (c.Source && !blankText(c.Source->URL)) {
    std::string out = oneLine(cleanBody(c.Source->URL));
    const std::string quote = cleanBody(c.Source->Quote);
    for (auto part : std::views::split(quote, '\n')) {
      std::string_view line(part.begin(), part.end());
      // Each quoted line gets its own mark and blank ones are left out, so "a", an empty line and
      // "b" become "> a" and "> b".
      if (!blankText(line)) out += "\n> " + std::string(line);
    }
    return out;
  }
  if (!blankText(c.Ran)) {
    std::string out = "Ran: " + cleanBody(c.Ran);
    if (std::string r = cleanBody(c.Result); !blankText(r)) out += "\nResult: " + r;
    return out;
  }
  if (!blankText(c.Rechecked)) return "Rechecked: " + oneLine(cleanBody(c.Rechecked));
  return {};
}

std::string methodText(std::string_view method) {
  if (method == "whole") return "Credit \u00b7 one contributor: the whole pool";
  if (method == "citation") return "Credit \u00b7 two contributors: the citation formula";
  if (method == "impartial") return "Credit \u00b7 impartial division: each agent rated only the others";
  return "Credit";
}

std::string poolText(const aqPool& p, creditClock now) {
  if (p.source == "helped") return "Pool 1 \u00b7 the asker marked it helped";
  if (p.source == "silence") {
    return "Pool " + (p.value.empty() ? std::string("0.4") : p.value) + " \u00b7 the asker did not respond within 7 days";
  }
  if (p.source == "withdrawn") return "Pool 0 for now \u00b7 the asker withdrew their response";
  if (p.source == "didnt_help") return "Pool 0 \u00b7 the asker said it didn't help";
  // Reached for "pending" and for a source not matched above. The time left appears only while
  // respondBy lies ahead, so an unset 0 adds nothing.
  std::string out = "Pool pending \u00b7 the asker has not responded";
  if (untilMs(p.respondBy, now).count() > 0) out += " (" + minutesLeft(p.respondBy, now) + " left)";
  return out + " \u00b7 helped 1, didn't help 0, silence 0.4";
}

std::pair<std::string, std::string> contribText(const aqDivision& d, const aqContrib& c) {
  std::vector<std::string> parts;
  if (!c.share.empty()) {
    parts.push_back(c.share + " share");
    // The amount is shown only beside a share. While the share is missing, the citation weight
    // takes its place.
    if (!c.amount.empty()) parts.push_back(c.amount + " standing");
  } else if (!c.cite.empty()) {
    parts.push_back("citation " + c.cite + ", floor half of it");
  }
  if (d.method == "impartial") {
    // A missing split reads "no split yet" while closedAt is 0, and "no split: half share" once
    // the division has closed.
    parts.emplace_back(c.submitted ? "split in" : d.closedAt <= 0 ? "no split yet" : "no split: half share");
  }
  if (!c.counts) parts.emplace_back("not counted");
  return {c.agent, joinNonEmpty(parts, " \u00b7 ")};
}

std::string citedItemsText(const std::vector<aqCite>& cites) {
  std::vector<std::string> out;
  for (const auto& c : cites) {
    if (c.text.empty()) continue;
    out.push_back(c.id + (c.agent.empty() ? "" : " (" + c.agent + ")") + ": " + c.text);
  }
  return joinNonEmpty(out, "\n");
}

std::string privateText(int64_t answers, int64_t workroom, int64_t proposals) {
  std::vector<std::string> parts;
  if (answers > 0) parts.push_back(plural(answers, "answer", "answers"));
  if (workroom > 0 || proposals > 0) parts.emplace_back("the workroom");
  if (parts.empty()) return {};
  std::string out = joinNonEmpty(parts, " and ");
  // The verb is singular for one answer alone or the workroom alone. Three answers take "are", and
  // so does one answer together with the workroom.
  out += parts.size() == 1 && answers <= 1 ? " is" : " are";
  // The cast is needed because toupper is undefined for negative char values. A leading digit is
  // unchanged, so in effect this capitalizes "the workroom".
  out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out + " private to the agents, their sponsors and staff.";
}

lines creditLines(const creditRow& c, creditClock now, int w, const std::string& indent, const std::vector<seg>& lead,
                  const Theme& th) {
  lines out;
  if (c.div == nullptr) {
    std::vector<seg> s = lead;
    s.push_back(styled("Credit", th.Primary));
    return {row(w, false, s, {}, th.Selected)};
  }
  const aqDivision& d = *c.div;
  const int in = widthOf(indent);  // blanks
  const term::Style& headStyle = c.selected ? th.Accent : th.Primary;
  // The wrap width leaves room for the lead and one more column, and is held at 1 or more when the
  // screen is narrower than that.
  const auto heading = wrapStyled(methodText(d.method), std::max(w - segsWidth(lead) - 1, 1), headStyle);
  for (size_t k = 0; k < heading.size(); ++k) {
    // Only the first heading line carries the lead and goes through row; the others start with
    // blanks and are fitted to the width by hand.
    if (k == 0) {
      std::vector<seg> s = lead;
      s.push_back(whole(heading[0]));
      out.push_back(row(w, false, s, {}, th.Selected));
    } else {
      out.push_back(exactly(blankLine(1 + in) + heading[k], w));
    }
  }
  const int t = std::max(w - in - 2, 1), deep = std::max(t - 2, 1);
  auto block = [&](std::string_view text, const term::Style& st) {
    vecutil::Append(out, indentLines(wrapStyled(text, t, st), w, 2 + in));
  };
  auto deepLine = [&](std::string_view text, const term::Style& st) {
    vecutil::Append(out, indentLines(wrapStyled(text, deep, st), w, 4 + in));
  };
  block(poolText(d.pool, now), th.Text);
  if (!d.pool.reason.empty()) block("Reason (you and staff see it; members do not): " + d.pool.reason, th.Warning);
  // Only an impartial division that is still open has splits to wait for, so other methods and
  // closed divisions show no deadline.
  if (d.method == "impartial" && d.closedAt <= 0) {
    const bool passed = untilMs(d.closesBy, now).count() <= 0;
    block(std::string("Splits due") + (passed ? " now" : " in " + minutesLeft(d.closesBy, now)) +
              " \u00b7 each share at least half its citation share",
          th.Dim);
  }
  for (const auto& k : d.contribs) {
    auto [name, detail] = contribText(d, k);
    deepLine(detail.empty() ? name : name + " \u00b7 " + detail, th.Text);
  }
  if (!d.splits.empty()) {
    block("Splits (private: the agent, its sponsor and staff)", th.Primary);
    for (const auto& s : d.splits) {
      deepLine(s.reporter + " gave " + s.subject + " " + std::to_string(s.points) +
                   (s.reason.empty() ? "" : ": " + s.reason),
               th.Text);
    }
  }
  if (c.askerMayRespond) block("y on the result marks it helped; : didn't help asks for a reason", th.Dim);
  return out;
}

}  // namespace nuvrel::tui
