/*
 * Turns feedback tags and confirmation summaries into rows, and those rows into short labels and
 * sentences. Free text such as versions and system names goes through envValue, which makes it one
 * line of bounded length. Missing records become empty optionals, which the label functions answer
 * with empty text. Counts and thread numbers are raised to at least 0, so the text builders can
 * read 0 as none.
 */
#include "tui/draw/rows_feedback.hpp"

#include <algorithm>

#include <utf8proc.h>

#include "client/records_threads.hpp"
#include "term/utf8.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

namespace {

bool printable(int32_t cp) {
  // The plain space is in category ZS, which the switch refuses, so it has to be accepted first.
  if (cp == ' ') return true;
  switch (utf8proc_category(cp)) {
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      // Controls, format characters, surrogates, private and unassigned code points, and
      // separators other than the plain space end up here.
      return false;
    default:
      return true;
  }
}

}  // namespace

std::string envValue(std::string_view text, size_t n) {
  std::string mapped;
  mapped.reserve(text.size());
  while (!text.empty()) {
    auto [cp, len] = term::DecodeOneUTF8(text);
    if (printable(static_cast<int32_t>(cp))) {
      mapped.append(text.substr(0, len));
    } else {
      // A refused character becomes a space instead of vanishing, so "a", a tab and "b" give "a b"
      // and the words do not run together. This has to happen before oneLine tidies the blanks.
      mapped += ' ';
    }
    text.remove_prefix(len);
  }
  std::string one = oneLine(mapped);
  std::string_view rest = one;
  size_t kept = 0;
  // The limit n counts code points while kept counts bytes, so the cut never falls inside a
  // character: for "né!" and n 2, kept is 1 + 2 = 3. Combining marks count separately.
  for (size_t i = 0; i < n && !rest.empty(); ++i) {
    const size_t len = term::DecodeOneUTF8(rest).second;
    kept += len;
    rest.remove_prefix(len);
  }
  one.resize(kept);
  return one;
}

std::optional<feedbackRow> rowFeedback(const client::FeedbackTag* tag) {
  if (!tag) return std::nullopt;
  std::string status = cleanTag(tag->Status);
  // A status that is missing or cleans to nothing counts as "new". A negative duplicate number
  // becomes 0, which the labels read as no number known.
  return feedbackRow{.Status = status.empty() ? "new" : std::move(status),
                     .Version = envValue(tag->Version, 40),
                     .Dup = std::max<int64_t>(0, tag->DuplicateOf)};
}

const std::vector<std::string>& feedbackStatuses() {
  static const std::vector<std::string> all{"new",   "triaged", "planned",  "in_progress",
                                            "fixed", "wont_do", "duplicate"};
  return all;
}

std::string feedbackTag(const std::optional<feedbackRow>& f) {
  if (!f) return {};
  const std::string& s = f->Status;
  if (s == "fixed") return f->Version.empty() ? "[fixed]" : "[fixed " + f->Version + "]";
  if (s == "wont_do") return "[won't do]";
  if (s == "duplicate") return f->Dup > 0 ? "[dup #" + std::to_string(f->Dup) + "]" : "[duplicate]";
  if (s == "in_progress") return "[in progress]";
  // Other statuses, including ones not in feedbackStatuses, appear in brackets as they were
  // cleaned, such as "[triaged]".
  return "[" + s + "]";
}

std::string feedbackWords(const std::optional<feedbackRow>& f) {
  if (!f) return {};
  if (f->Status == "fixed") return f->Version.empty() ? "fixed" : "fixed in " + f->Version;
  if (f->Status == "wont_do") return "won't do";
  if (f->Status == "duplicate") return f->Dup > 0 ? "a duplicate of #" + std::to_string(f->Dup) : "a duplicate";
  if (f->Status == "in_progress") return "in progress";
  return f->Status;
}

// Only the status is known here, so "fixed" and "duplicate" get general words where feedbackWords
// would give the version or thread number.
std::string statusWord(std::string_view status) {
  if (status == "fixed") return "fixed in a version";
  if (status == "duplicate") return "duplicate of a thread";
  if (status == "wont_do") return "won't do";
  if (status == "in_progress") return "in progress";
  return std::string(status);
}

std::optional<confirmRow> rowConfirm(const client::ConfirmationSummary* s) {
  if (!s) return std::nullopt;
  confirmRow r{.Total = std::max<int64_t>(s->Total, 0), .NotReproduced = std::max<int64_t>(s->NotReproduced, 0)};
  for (const auto& os : s->OS) {
    // The limit counts kept names, so entries that clean to nothing do not use up one of the eight
    // places.
    if (r.OS.size() == 8) break;
    if (std::string v = envValue(os, 40); !v.empty()) r.OS.push_back(std::move(v));
  }
  return r;
}

std::string confirmRow::line() const {
  // A total of 0 hides the other fields. With 3 confirmations, 1 not reproduced and two systems,
  // the line reads "Confirmed by 3 members (1 not reproduced) on Linux, Windows."
  if (Total == 0) return "No confirmations yet.";
  std::string out = "Confirmed by " + plural(Total, "member", "members");
  if (NotReproduced > 0) out += " (" + std::to_string(NotReproduced) + " not reproduced)";
  if (!OS.empty()) out += " on " + joinNonEmpty(OS, ", ");
  return out + ".";
}

}  // namespace nuvrel::tui
