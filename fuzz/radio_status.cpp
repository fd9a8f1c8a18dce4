// fuzz-deps: nuvrel_radio nuvrel_sanitize
// fuzz-max-len: 16384
// A station's status document is outside input: any bytes give a title fit for the header, no title,
// or one of the reader's own errors, never a crash. The first line is the stream address.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check.hpp"
#include "radio/radio.hpp"
#include "sanitize/unicode.hpp"
#include "sanitize/utf8.hpp"

namespace {

namespace utf8 = nuvrel::sanitize::utf8;

// At most 100 characters, no control character, single blanks between words and none at the ends.
void checkTitle(const std::string& t) {
  check(utf8::Valid(t), "valid UTF-8");
  size_t points = 0;
  bool lastWhite = true;
  for (size_t i = 0; i < t.size();) {
    const utf8::Decoded d = utf8::DecodeAt(t, i);
    check(d.cp >= 0x20 && !(d.cp >= 0x7F && d.cp <= 0x9F), "control character");
    const bool white = nuvrel::sanitize::unicode::IsWhiteSpace(d.cp);
    check(!(white && lastWhite), "leading or doubled white space");
    check(!white || d.cp == ' ', "white space other than a blank");
    lastWhite = white;
    ++points;
    i += d.len;
  }
  check(t.empty() || !lastWhite, "trailing white space");
  check(points <= 100, "longer than 100 characters");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nl = input.find('\n');
  const std::string_view stream = nl == std::string_view::npos ? "http://radio.example/live" : input.substr(0, nl);
  const std::string_view doc = nl == std::string_view::npos ? input : input.substr(nl + 1);

  checkTitle(nuvrel::radio::CleanTitle(input));
  auto title = nuvrel::radio::TitleFromStatus(doc, stream);
  if (title) {
    checkTitle(*title);
    return 0;
  }
  const std::string err = title.error().text();
  check(err == "radio: status document is not JSON" || err == "radio: status document has an unexpected shape" ||
            err.starts_with("radio: the stream address "),
        "an error of the reader's own");
  return 0;
}
