// The reading of an Icecast status document: the source heard at the played stream's path, and its
// title made fit to show.
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "base/strutil.hpp"
#include "base/url.hpp"
#include "radio/radio.hpp"
#include "sanitize/sanitize.hpp"
#include "sanitize/unicode.hpp"
#include "sanitize/utf8.hpp"

namespace nuvrel::radio {

namespace {

using json = nlohmann::ordered_json;
namespace utf8 = sanitize::utf8;

const Error errNotJSON = errors::New("radio: status document is not JSON");
const Error errShape = errors::New("radio: status document has an unexpected shape");

constexpr size_t maxTitle = 100;

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// A byte that stands for itself in an escaped path.
bool pathByte(char c) { return isAlnum(c) || std::string_view("-_.~$&+,/:;=@").find(c) != std::string_view::npos; }

// The path as a URL library writes it out: as given when every byte may stand there, else decoded and
// escaped again.
std::string escapedPath(std::string_view raw) {
  const bool valid = std::ranges::all_of(
      raw, [](char c) { return pathByte(c) || std::string_view("!'()*[]%").find(c) != std::string_view::npos; });
  if (valid) return std::string(raw);
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c == '%' && i + 2 < raw.size() && isHex(raw[i + 1]) && isHex(raw[i + 2])) {
      c = static_cast<unsigned char>(hexValue(raw[i + 1]) << 4 | hexValue(raw[i + 2]));
      i += 2;
    }
    if (pathByte(static_cast<char>(c))) {
      out += static_cast<char>(c);
    } else {
      url::AppendEscaped(out, c);
    }
  }
  return out;
}

std::optional<unsigned> escapeAt(std::string_view s, size_t i) {
  if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return std::nullopt;
  unsigned v = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    if (!isHex(s[k])) return std::nullopt;
    v = v << 4 | static_cast<unsigned>(hexValue(s[k]));
  }
  return v;
}

// The document as a lenient reader takes it: a byte that is not UTF-8 and an unpaired surrogate
// escape each stand for U+FFFD, where the strict parser would refuse the whole document.
std::string lenient(std::string_view doc) {
  std::string s = utf8::Valid(doc) ? std::string(doc) : utf8::Repair(doc);
  if (s.find("\\u") == std::string::npos) return s;
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '\\') {
      out += s[i++];
      continue;
    }
    auto cp = escapeAt(s, i);
    if (!cp) {
      out.append(s, i, 2);  // an escape of one character, or a stray backslash the parser refuses
      i += 2;
      continue;
    }
    if (*cp >= 0xD800 && *cp <= 0xDBFF) {
      if (auto low = escapeAt(s, i + 6); low && *low >= 0xDC00 && *low <= 0xDFFF) {
        out.append(s, i, 12);
        i += 12;
        continue;
      }
    }
    out.append(*cp >= 0xD800 && *cp <= 0xDFFF ? std::string_view("\\ufffd") : std::string_view(s).substr(i, 6));
    i += 6;
  }
  return out;
}

bool blank(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::DecodeAt(s, i);
    if (!sanitize::unicode::IsWhiteSpace(d.cp)) return false;
    i += d.len;
  }
  return true;
}

// The value of a key matched as a field name is by default, without regard to case; a later key wins.
const json* field(const json& obj, std::string_view name) {
  const json* found = nullptr;
  for (const auto& [key, value] : obj.items()) {
    if (strutil::EqualFold(key, name)) found = &value;
  }
  return found;
}

// The "source" of the document; null when there is none.
Result<const json*> sourceOf(const json& doc) {
  if (doc.is_null()) return nullptr;
  if (!doc.is_object()) return errors::Fail(errNotJSON);
  const json* source = nullptr;
  for (const auto& [key, value] : doc.items()) {
    if (!strutil::EqualFold(key, "icestats") || value.is_null()) continue;
    if (!value.is_object()) return errors::Fail(errNotJSON);
    if (const json* s = field(value, "source")) source = s;
  }
  return source;
}

std::string stringAt(const json& source, const char* key) {
  if (!source.is_object()) return {};
  auto it = source.find(key);
  return it != source.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

Result<std::string> TitleFromStatus(std::string_view document, std::string_view streamURL) {
  auto stream = url::Parse(streamURL);
  if (!stream) return errors::Fail(fmt::format("radio: the stream address {:?} is not a URL", streamURL));
  const std::string path = escapedPath(stream->path);
  if (path.empty() || path == "/") return std::string();

  const json doc = json::parse(lenient(document), nullptr, false);
  if (doc.is_discarded()) return errors::Fail(errNotJSON);
  auto source = sourceOf(doc);
  if (!source) return errors::Fail(source.error());
  if (*source == nullptr || (*source)->is_null()) return std::string();

  std::vector<const json*> sources;
  if ((*source)->is_array()) {
    for (const json& s : **source) {
      if (!s.is_object() && !s.is_null()) return errors::Fail(errShape);
      sources.push_back(&s);
    }
  } else if ((*source)->is_object()) {
    sources.push_back(*source);
  } else {
    return errors::Fail(errShape);
  }

  for (const json* s : sources) {
    std::string listen = stringAt(*s, "listenurl");
    listen.resize(std::min(listen.size(), listen.find_first_of("?#")));
    if (listen.empty() || !listen.ends_with(path)) continue;
    for (const char* key : {"title", "yp_currently_playing"}) {
      std::string title = stringAt(*s, key);
      if (!blank(title)) return CleanTitle(title);
    }
    return std::string();
  }
  return std::string();
}

std::string CleanTitle(std::string_view text) {
  const std::string safe = sanitize::Render(text, sanitize::Field::title, sanitize::DefaultLimits());
  std::string out;
  size_t points = 0, cut = std::string::npos;
  bool gap = false;
  for (size_t i = 0; i < safe.size();) {
    const utf8::Decoded d = utf8::DecodeAt(safe, i);
    if (sanitize::unicode::IsWhiteSpace(d.cp)) {
      gap = !out.empty();
    } else {
      if (gap) {
        if (++points == maxTitle) cut = out.size();
        out += ' ';
        gap = false;
      }
      if (++points == maxTitle) cut = out.size();
      out.append(safe, i, d.len);
    }
    i += d.len;
  }
  if (points > maxTitle) out = out.substr(0, cut) + "…";
  return out;
}

}  // namespace nuvrel::radio
