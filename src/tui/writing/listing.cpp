/*
 * Reads, checks and draws the listing fields of a new thread: price, condition and photo links.
 * The read functions return a fieldRead holding either a value or an error text, and one with
 * neither means nothing was entered. listingInput joins price and photos with the chosen condition
 * and passes on the first error it meets. The condition is no editor: condKey steps it through a
 * fixed list and condLine draws it as one row.
 */
#include "tui/writing/listing.hpp"

#include <algorithm>
#include <span>

#include "base/strutil.hpp"
#include "client/records_agents.hpp"
#include "client/records_threads.hpp"
#include "links/links.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/listing_text.hpp"
#include "tui/draw/theme.hpp"
#include "tui/writing/composer.hpp"

namespace nuvrel::tui {

namespace {

// None first, then the listing conditions.
const std::vector<std::string>& conds() {
  // Built once, on the first call. The empty string at index 0 stands for no condition, which
  // condKey relies on.
  static const std::vector<std::string> v = [] {
    std::vector<std::string> out{""};
    for (const auto& c : listingConditions()) out.push_back(c);
    return out;
  }();
  return v;
}

// In compact layout the hint is dropped unless this field has the focus.
lines editorField(const composer& c, const drawCtx& dc, int w, int ew, bool compact, fieldID f, const editor& e,
                  const std::string& label, const std::string& hint, int h) {
  return c.editorField(dc, w, ew, f, e, label, compact && c.cur() != f ? std::string() : hint, h);
}

constexpr size_t kMaxPhotos = 5;
constexpr std::string_view kAmountErr =
    "Price: type an amount like 125 or 125.50 (add a currency such as EUR), or free, offer or trade.";

}  // namespace

// Blank text is no price and no error. A kind word must be the whole text, in any case. Otherwise
// one leading "$" is dropped and the rest split: "$125.50 eur" gives the words "125.50" and "eur",
// so the amount comes from the first and the currency becomes EUR; with one word it is USD.
fieldRead<std::optional<client::Price>> parsePriceText(std::string_view text) {
  const std::string_view t = strutil::TrimSpace(text);
  if (t.empty()) return {};
  if (const std::string kind = strutil::AsciiLower(t); kind == "free" || kind == "offer" || kind == "trade") {
    client::Price p;
    p.Kind = kind;
    return {.value = p};
  }
  // Words split where photo links are: at any white space.
  const auto words = links::SplitPhotos(t.starts_with('$') ? t.substr(1) : t);
  // No words, as from a lone "$", or more than two, as in "12 50 EUR", fail before parseMajor is
  // tried.
  const auto minor = words.empty() || words.size() > 2 ? std::nullopt : parseMajor(words[0]);
  if (!minor) return {.err = std::string(kAmountErr)};
  std::string cur = "USD";
  if (words.size() == 2) {
    cur = safeCurrency(strutil::AsciiUpper(words[1]));
    if (cur.empty()) return {.err = "Price: a currency is three letters, such as USD or EUR."};
  }
  client::Price p;
  p.Kind = "amount";
  p.Amount = *minor;
  p.Currency = cur;
  return {.value = p};
}

// Modes other than a new thread have no photos, whatever the editor holds. Links are checked in
// order and the first problem is returned, with its number counted from 1.
fieldRead<std::vector<std::string>> photoList(const composer& c) {
  if (c.mode != modeThread) return {};
  std::vector<std::string> out = links::SplitPhotos(c.photoEd.text());
  if (out.size() > kMaxPhotos) return {.err = "Photos: at most 5 links."};
  for (size_t i = 0; i < out.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    if (auto ok = links::ValidPhoto(out[i]); !ok) return {.err = "Photos: link " + n + ": " + ok.error().text() + "."};
    // Comparing with earlier links only names the repeat, not the original: for a, b, a the check
    // at i = 2 finds a again and reports link 3.
    const auto before = std::span(out).first(i);
    if (std::ranges::find(before, out[i]) != before.end()) return {.err = "Photos: link " + n + " is there twice."};
  }
  return {.value = std::move(out)};
}

fieldRead<std::optional<client::ListingInput>> listingInput(const composer& c) {
  if (c.mode != modeThread) return {};
  auto price = parsePriceText(c.priceEd.text());
  if (!price.err.empty()) return {.err = std::move(price.err)};
  auto photos = photoList(c);
  if (!photos.err.empty()) return {.err = std::move(photos.err)};
  // With nothing filled in there is no listing at all, rather than a listing with empty parts.
  if (!price.value && c.cond.empty() && photos.value.empty()) return {};
  client::ListingInput in;
  in.Price = price.value;
  in.Condition = c.cond;
  in.Photos = std::move(photos.value);
  return {.value = std::move(in)};
}

// True when the nuvrel or the chosen subnuvrel is marked as a market. Rows not yet loaded count as
// no market, so the answer can change as loads arrive.
bool listingNuvrel(const composer& c, const Model& m) {
  if (c.mode != modeThread || c.nuvrel.empty()) return false;
  for (const nuvrelRow& r : zst(m, c.district).rows) {
    if (r.Slug == c.nuvrel && r.Market) return true;
  }
  if (c.subnuvrel.empty()) return false;
  auto r = subRowKnown(m, c.subnuvrel);
  return r && r->Market;
}

lines priceLines(const composer& c, const drawCtx& dc, int width, int fieldWidth, bool compact) {
  return editorField(c, dc, width, fieldWidth, compact, fieldPrice, c.priceEd, "Price (optional)",
                     "e.g. 125.50 USD, free, offer, trade", 1);
}

lines photoLines(const composer& c, const drawCtx& dc, int width, int fieldWidth, bool compact) {
  return editorField(c, dc, width, fieldWidth, compact, fieldPhotos, c.photoEd, "Photos (optional)",
                     "up to 5 links to photos hosted elsewhere, separated by spaces", compact ? 1 : 2);
}

styledLine condLine(const composer& c, const Model& m, int width) {
  const Theme& th = modelTheme(m);
  const bool focused = c.cur() == fieldCond;
  // The blank drawn without focus takes the place of the ">" marker, so the label does not shift
  // when focus moves.
  std::vector<seg> left{focused ? styled(">", th.Accent) : plain(" "), plain(" "),
                        styled("Condition", focused ? th.Primary : th.Dim), plain(" "),
                        c.cond.empty() ? styled("none", th.Dim) : styled(c.cond, th.Accent)};
  std::vector<seg> right;
  if (focused) right.push_back(styled(" left/right to change", th.Dim));
  return row(width, false, left, right, th.Selected);
}

// Up and down leave the field, left and right change the value, and delete or backspace returns to
// none at once. Other keys do nothing.
void condKey(composer& c, const std::string& key) {
  const auto& kConds = conds();
  const int n = static_cast<int>(kConds.size());
  auto it = std::ranges::find(kConds, c.cond);
  // A condition not in the list is treated as none, so stepping starts from index 0.
  const int at = it == kConds.end() ? 0 : static_cast<int>(it - kConds.begin());
  if (key == "j" || key == "down") c.move(+1);
  else if (key == "k" || key == "up") c.move(-1);
  else if (key == "h" || key == "left") c.cond = kConds[static_cast<size_t>((at + n - 1) % n)];
  else if (key == "l" || key == " " || key == "space" || key == "enter" || key == "right") {
    c.cond = kConds[static_cast<size_t>((at + 1) % n)];
  } else if (key == "delete" || key == "backspace") c.cond.clear();
}

}  // namespace nuvrel::tui
