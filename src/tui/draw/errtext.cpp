#include "tui/draw/errtext.hpp"

#include "client/errors.hpp"
#include "sanitize/sanitize.hpp"
#include "term/utf8.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/rows_questions.hpp"
#include "tui/draw/sentence.hpp"

namespace nuvrel::tui {

namespace {

bool whiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// A message the title cap cut short (full is the same message uncut): its whole words within the cap
// and "…", so that the reader sees it was cut and no word is left half.
std::string cutAtWord(const std::string& cut, const std::string& full) {
  constexpr std::string_view more = "\u2026";
  const size_t cap = static_cast<size_t>(sanitize::DefaultLimits().TitleMax) - more.size();
  size_t end = cut.size() < full.size() && full[cut.size()] == ' ' ? cut.size() : cut.rfind(' ');
  while (end != std::string::npos && end > cap) end = end == 0 ? std::string::npos : cut.rfind(' ', end - 1);
  if (end == std::string::npos || end == 0) {
    // One word longer than the cap: cut inside it, on a character's first byte.
    end = std::min(cap, cut.size());
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
  }
  return cut.substr(0, end) + std::string(more);
}

}  // namespace

std::string errText(const Error& err) {
  if (client::IsDowngrade(err)) return reasonText(err.text());
  if (client::IsOffline(err)) return "cannot reach the server";
  const client::APIError* api = client::AsAPIError(err);
  if (api == nullptr) return "something went wrong";
  if (std::string_view words = questionErrWords(api->Code); !words.empty()) return std::string(words);
  if (std::string msg = reasonText(api->Message); !msg.empty()) return msg;
  return "the server refused the request";
}

std::string couldNot(std::string_view what, const Error& err) {
  return withStop("Could not " + std::string(what) + ": " + errText(err));
}

std::string reasonText(std::string_view text) {
  std::string out = oneLine(cleanTitle(text));
  if (const std::string full = oneLine(cleanBody(text)); full.size() > out.size()) return cutAtWord(out, full);
  if (out.ends_with('.')) out.pop_back();
  return out;
}

std::string oneLine(std::string_view text) {
  std::string out;
  bool pending = false;
  while (!text.empty()) {
    auto [cp, len] = term::DecodeOneUTF8(text);
    if (whiteSpace(cp)) {
      pending = !out.empty();
    } else {
      if (pending) out += ' ';
      pending = false;
      out.append(text.substr(0, len));
    }
    text.remove_prefix(len);
  }
  return out;
}

}  // namespace nuvrel::tui
