#include "tui/draw/errtext.hpp"

#include "client/errors.hpp"
#include "term/utf8.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/rows_questions.hpp"

namespace nuvrel::tui {

namespace {

bool whiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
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

std::string reasonText(std::string_view text) {
  std::string out = oneLine(cleanTitle(text));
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
