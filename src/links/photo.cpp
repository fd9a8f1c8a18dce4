/*
 * Checks photo links more strictly than Inspect does, and cuts a text field into pieces.
 * ValidPhoto does its cheap byte checks before handing the link to Inspect; SplitPhotos judges
 * nothing, so its pieces still have to go through ValidPhoto.
 */
#include <algorithm>

#include "links/links.hpp"
#include "sanitize/unicode.hpp"
#include "sanitize/utf8.hpp"

namespace nuvrel::links {

const Error ErrPhoto = errors::New("photo link");

namespace {

// A refusal whose text is the message alone and whose cause is ErrPhoto.
std::unexpected<Error> photoErr(std::string message) {
  return errors::Fail(errors::Wrap(ErrPhoto, std::move(message)));
}

}  // namespace

Status ValidPhoto(std::string_view link) {
  if (link.empty()) return photoErr("a photo link is empty");
  if (link.size() > 512) return photoErr("a photo link is longer than 512 bytes");
  if (link.starts_with('-')) return photoErr("a photo link must start with http:// or https://");
  if (!std::all_of(link.begin(), link.end(), [](char c) { return c >= 0x21 && c <= 0x7E; })) {
    return photoErr("a photo link must be printable ASCII with no spaces (write an international name as xn--)");
  }
  const auto info = Inspect(link);
  if (!info) return photoErr("a photo link must be an http:// or https:// address with a host");
  // Userinfo is the one warning that refuses a photo link; a shortener, a numeric host or a
  // Punycode name passes.
  if (!info->Userinfo.empty()) return photoErr("a photo link must not have a name and @ before the host");
  return {};
}

std::vector<std::string> SplitPhotos(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0, pieceStart = 0;
  // Empty pieces are dropped, so white space at either end or in a row adds nothing: " a  b" gives
  // "a" and "b".
  auto flush = [&](std::size_t end) {
    if (end > pieceStart) out.emplace_back(text.substr(pieceStart, end - pieceStart));
  };
  while (i < text.size()) {
    const sanitize::utf8::Decoded d = sanitize::utf8::DecodeAt(text, i);
    if (sanitize::unicode::IsWhiteSpace(d.cp)) {
      flush(i);
      pieceStart = i + d.len;
    }
    i += d.len;
  }
  flush(text.size());
  return out;
}

}  // namespace nuvrel::links
