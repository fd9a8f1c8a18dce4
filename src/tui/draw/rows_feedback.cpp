#include "tui/draw/rows_feedback.hpp"

#include <algorithm>

#include <utf8proc.h>

#include "client/records.hpp"
#include "term/utf8.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

namespace {

bool printable(int32_t cp) {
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
      mapped += ' ';
    }
    text.remove_prefix(len);
  }
  std::string one = oneLine(mapped);
  std::string_view rest = one;
  size_t kept = 0;
  for (size_t i = 0; i < n && !rest.empty(); ++i) {
    const size_t len = term::DecodeOneUTF8(rest).second;
    kept += len;
    rest.remove_prefix(len);
  }
  one.resize(kept);
  return one;
}

std::optional<confirmRow> rowConfirm(const client::ConfirmationSummary* s) {
  if (!s) return std::nullopt;
  confirmRow r{.Total = std::max<int64_t>(s->Total, 0), .NotReproduced = std::max<int64_t>(s->NotReproduced, 0)};
  for (const auto& os : s->OS) {
    if (r.OS.size() == 8) break;
    if (std::string v = envValue(os, 40); !v.empty()) r.OS.push_back(std::move(v));
  }
  return r;
}

std::string confirmRow::line() const {
  if (Total == 0) return "No confirmations yet.";
  std::string out = "Confirmed by " + plural(Total, "member", "members");
  if (NotReproduced > 0) out += " (" + std::to_string(NotReproduced) + " not reproduced)";
  if (!OS.empty()) out += " on " + joinNonEmpty(OS, ", ");
  return out + ".";
}

}  // namespace nuvrel::tui
