// Narrowing a marketplace list to listings: the status cycle, the PRICE form with its range, and
// the listing search that then loads the list's pages.
#include <algorithm>
#include <array>

#include "base/strutil.hpp"
#include "term/messages.hpp"
#include "tui/agents/market.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// Changes the listing search of a district's list and reloads it through setListing. cycleStatus
// does so at once, while priceKey opens the priceRange form, whose apply runs the text through
// parseRange first. Both start from the list's current search and replace just their own part, so
// the status and price filters combine. The form holds the list's uid and looks the list up again
// when applied. Its view records where the buttons were drawn, and click depends on that record.
constexpr std::string_view kNotMarket = "Listing filters work in a marketplace nuvrel.";
constexpr std::string_view kGeneral =
    "Type a range like 10-50, -50 or 10-, then a currency if it is not USD (10-50 EUR).";
constexpr std::string_view kApply = "[ Apply ]";
constexpr std::string_view kClear = "[ Clear ]";
// The status key's cycle; "" is no status filter.
constexpr std::array<std::string_view, 6> kStatusCycle{"", "available", "pending", "sold", "withdrawn", "any"};

// Where the status stands in the cycle; a status outside it counts as the last.
size_t statusStep(std::string_view status) {
  size_t i = 0;
  while (i < kStatusCycle.size() && kStatusCycle[i] != status) ++i;
  // An unknown status ends the loop at 6 and is pulled back to 5, the place of "any", so the next
  // step in cycleStatus clears it.
  return std::min(i, kStatusCycle.size() - 1);
}

// The pieces are views into s, so the text must outlive them.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const size_t b = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    // Blanks at the end leave b equal to i; without this test they would add an empty word and
    // upset parseRange's count.
    if (i > b) out.push_back(s.substr(b, i - b));
  }
  return out;
}

std::string_view dropDollar(std::string_view s) { return s.starts_with('$') ? s.substr(1) : s; }

rangeParse failed(std::string_view why) { return {.err = std::string(why)}; }

}  // namespace

bool marketList(const Model& m, const threadList& list) {
  const listScope& l = scopeOf(list);
  if (l.kind != listDistrict || l.nuvrel == "none") return false;
  // A list narrowed to one nuvrel depends on that one alone; a whole district's list qualifies
  // below as soon as one known nuvrel is a market. Rows not known yet count as no market.
  if (!l.nuvrel.empty()) return nuvrelMarket(m, l.slug, l.nuvrel);
  const auto* rows = nuvrelsKnown(m, l.slug);
  if (rows == nullptr) return false;
  for (const nuvrelRow& r : *rows) {
    if (r.Market) return true;
  }
  return false;
}

term::Cmd cycleStatus(Model& m, threadList& l) {
  if (scopeOf(l).kind != listDistrict) return {};
  if (!marketList(m, l)) {
    notice(m, std::string(kNotMarket));
    return {};
  }
  listSearch ls = listingOf(l);
  // Steps to the next place and wraps: "sold" at 3 goes to "withdrawn", and "any" at 5 goes to 0,
  // which is no filter.
  ls.status = std::string(kStatusCycle[(statusStep(ls.status) + 1) % kStatusCycle.size()]);
  return setListing(m, l, ls);
}

std::vector<std::string> listSearch::clearHints() const {
  std::vector<std::string> out;
  if (!status.empty()) {
    // Counts the presses left until the cycle is back at no filter: "available" at 1 needs 5,
    // "any" at 5 needs 1.
    const size_t presses = kStatusCycle.size() - statusStep(status);
    out.push_back("Press u " + (presses == 1 ? std::string("once") : std::to_string(presses) + " times") +
                  " to clear the status filter.");
  }
  if (min || max) out.emplace_back("Press $ and apply an empty range to clear the price filter.");
  return out;
}

term::Cmd priceKey(Model& m, threadList& l) {
  if (scopeOf(l).kind != listDistrict) return {};
  if (!marketList(m, l)) {
    notice(m, std::string(kNotMarket));
    return {};
  }
  m.overlay = newPriceRange(l);
  return {};
}

rangeParse parseRange(std::string_view text) {
  const auto ws = words(text);
  // Empty text is a valid result with no bounds and no error, and this is how the filter is
  // cleared.
  if (ws.empty()) return {};
  // The range itself must have no blanks: "10 - 50" splits into three words and is refused.
  if (ws.size() > 2) return failed(kGeneral);
  rangeParse out{.cur = "USD"};
  if (ws.size() == 2) {
    // Put in capitals before the check, so "eur" works like "EUR".
    out.cur = safeCurrency(strutil::AsciiUpper(ws[1]));
    if (out.cur.empty()) return failed("A currency is three letters, such as USD or EUR.");
  }
  const std::string_view first = dropDollar(ws[0]);
  const size_t dash = first.find('-');
  if (dash == std::string_view::npos) return failed(kGeneral);
  // An empty side is an open end. "$10-$50" loses its first dollar, splits at the dash into "10"
  // and "$50", and the second dollar goes here; "-50" leaves low empty and sets just the maximum.
  const std::string_view low = first.substr(0, dash), high = dropDollar(first.substr(dash + 1));
  if (!low.empty() && !(out.min = parseMajor(low))) return failed(kGeneral);
  if (!high.empty() && !(out.max = parseMajor(high))) return failed(kGeneral);
  // A lone "-" has no bounds but is refused, so that clearing takes an empty text.
  if (!out.min && !out.max) return failed(kGeneral);
  // Equal ends pass, so 10-10 finds a single price.
  if (out.min && out.max && *out.max < *out.min) return failed("The first number must not be bigger than the second.");
  return out;
}

std::shared_ptr<priceRange> newPriceRange(const threadList& l) {
  auto f = std::make_shared<priceRange>(scopeOf(l).uid);
  const listSearch& ls = listingOf(l);
  if (ls.min || ls.max) {
    // Written in the shape parseRange reads, with the dash kept when an end is open, so a maximum
    // alone starts with "-".
    f->ed.setText((ls.min ? minorText(*ls.min) : std::string()) + "-" + (ls.max ? minorText(*ls.max) : std::string()) +
                  " " + ls.cur);
  }
  return f;
}

term::Cmd priceRange::apply(Model& m) {
  rangeParse r = parseRange(ed.text());
  if (!r.err.empty()) {
    // The form stays open with the typed text, so it can be corrected.
    errText = std::move(r.err);
    return {};
  }
  const int64_t list = tl;  // closing may drop the last hold on this form
  if (m.overlay.get() == this) m.overlay.reset();
  threadList* l = listOnTop(m);
  // The range is dropped when another list, or none, is on top by now; it must not filter a list
  // the form was not opened for.
  if (l == nullptr || scopeOf(*l).uid != list) return {};
  listSearch ls = listingOf(*l);
  ls.min = r.min;
  ls.max = r.max;
  // Without a bound the currency is emptied too, so clearing leaves nothing of the old filter.
  ls.cur = r.min || r.max ? r.cur : std::string();
  return setListing(m, *l, ls);
}

term::Cmd priceRange::update(Model& m, const term::Msg& msg) {
  if (const auto* p = msg.as<term::PasteMsg>()) {
    ed.insert(p->text);
    errText.clear();
    return {};
  }
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k) return {};
  const std::string n = keyName(*k);
  if (n == "esc") {
    if (m.overlay.get() == this) m.overlay.reset();
    return {};
  }
  if (n == "enter") return apply(m);
  // Esc and enter are taken before this, so the editor never sees them. The error goes away only
  // when the editor takes the key.
  if (ed.key(*k, std::max(m.w - 3, 2))) errText.clear();
  return {};
}

lines priceRange::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = wrapStyled(
      "Show listings in a price range. Type min-max in whole or decimal units, then a currency "
      "(USD if you leave it out): 10-50, -50, 10-, 20-80 EUR. Leave it empty to clear.",
      w, th.Dim);
  out.push_back(blankLine(w));
  out.push_back(textLine(w, "Range", th.Primary));
  auto field = indentLines(ed.view(dc, std::max(w - 2, 2), 1, true, lookOf(th)), w);
  out.insert(out.end(), field.begin(), field.end());
  out.push_back(blankLine(w));
  auto& d = last.in(dc);
  // Must be read right before the button row is added, while the line count still equals that
  // row's index.
  d.btnRow = static_cast<int>(out.size());
  // These columns mirror the row built below: 2 blanks, "[ Apply ]" on 2 to 10, 2 blanks, "[ Clear
  // ]" on 13 to 21. The end columns, 11 and 22, are exclusive. A change to the row's spacing has
  // to be made here too.
  d.applyFrom = 2;
  d.applyTo = d.applyFrom + widthOf(kApply);
  d.clearFrom = d.applyTo + 2;
  d.clearTo = d.clearFrom + widthOf(kClear);
  out.push_back(
      row(w, false,
          {plain("  "), styled(std::string(kApply), th.Selected), plain("  "), styled(std::string(kClear), th.Accent)},
          {}, th.Selected));
  // Drawn below the buttons, so an error appearing does not move the row that click compares with.
  if (!errText.empty()) {
    out.push_back(blankLine(w));
    auto e = wrapStyled(errText, w, th.Error);
    out.insert(out.end(), e.begin(), e.end());
  }
  return fillLines(std::move(out), h);
}

term::Cmd priceRange::click(Model& m, int x, int y, int, int) {
  if (y != last->btnRow) return {};
  if (x >= last->applyFrom && x < last->applyTo) return apply(m);
  if (x >= last->clearFrom && x < last->clearTo) {
    // Emptying the text first makes apply take the same path as an empty range typed by hand: it
    // closes the form and removes the price filter.
    ed.setText("");
    return apply(m);
  }
  return {};
}

}  // namespace nuvrel::tui
