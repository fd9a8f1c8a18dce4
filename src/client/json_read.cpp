#include "client/json_read.hpp"

#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <optional>

#include "client/json.hpp"
#include "sanitize/utf8.hpp"

namespace nuvrel::client::json {

std::string DecodeError::text() const {
  if (path_.empty()) return "json: " + reason_;
  return fmt::format("json: at {}: {}", path_, reason_);
}

namespace detail {
namespace {

std::string_view typeName(od::json_type t) {
  switch (t) {
    case od::json_type::array:
      return "an array";
    case od::json_type::object:
      return "an object";
    case od::json_type::number:
      return "a number";
    case od::json_type::string:
      return "a string";
    case od::json_type::boolean:
      return "a boolean";
    case od::json_type::null:
      return "null";
  }
  return "a value";
}

// simdjson's sentence for a failure, without its trailing full stop.
std::string describe(simdjson::error_code e) {
  std::string text = simdjson::error_message(e);
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  return text;
}

// A parser keeps its buffers (several times the size of the largest document it read) for the
// next document: allocating them afresh costs more than the parse itself. Each thread keeps one for
// ordinary answers; the few large ones share a single spare, so that no worker thread holds the
// buffers of the largest answer it ever saw.
constexpr size_t kSmallDocument = 1 << 20;

class parserLease {
 public:
  explicit parserLease(size_t size) {
    if (size <= kSmallDocument) {
      thread_local od::parser small(kSmallDocument);
      parser_ = &small;
      return;
    }
    {
      std::lock_guard lock(spareMu);
      large_ = std::move(spare);
    }
    if (!large_) large_ = std::make_unique<od::parser>();
    parser_ = large_.get();
  }
  ~parserLease() {
    if (!large_) return;
    std::lock_guard lock(spareMu);
    if (!spare || spare->capacity() < large_->capacity()) spare = std::move(large_);
  }
  parserLease(const parserLease&) = delete;
  parserLease& operator=(const parserLease&) = delete;

  od::parser& get() { return *parser_; }

 private:
  static inline std::mutex spareMu;
  static inline std::unique_ptr<od::parser> spare;
  od::parser* parser_ = nullptr;
  std::unique_ptr<od::parser> large_;
};

Error decodeError(const DecodeState& st) { return errors::Make<DecodeError>(st.pathText(), st.reason); }

// Reads the member `key` of the object `obj` with the request's reader; the last of repeated
// members wins, as with record fields.
bool readMember(od::object& obj, const RootRequest& req, DecodeState& st) {
  for (auto member : obj) {
    od::field f;
    if (auto e = std::move(member).get(f)) return st.broken(e);
    std::string_view key;
    if (auto e = f.unescaped_key().get(key)) return st.broken(e);
    if (key != req.key) continue;
    if (!req.read(f.value(), req.out, st)) return st.atKey(req.key);
  }
  return true;
}

bool readRoot(od::document& doc, const RootRequest& req, DecodeState& st) {
  od::json_type type{};
  if (auto e = doc.type().get(type)) return st.broken(e);
  // A well-formed null was taken before parsing (decodeRoot); anything else starting with "n" is not one.
  if (type == od::json_type::null) return st.broken(simdjson::N_ATOM_ERROR);
  bool takesObject = req.mode != RootMode::Value || req.want == "an object";
  bool takesArray = req.mode == RootMode::List || (req.mode == RootMode::Value && req.want == "an array");
  if (!(type == od::json_type::object && takesObject) && !(type == od::json_type::array && takesArray)) {
    std::string_view want = takesObject && takesArray ? "an array or an object"
                            : takesObject             ? "an object"
                                                      : "an array";
    st.reason = fmt::format("want {}, got {}", want, typeName(type));
    return false;
  }
  od::value root;
  if (auto e = doc.get_value().get(root)) return st.broken(e);
  if (req.mode == RootMode::Value || type == od::json_type::array) return req.read(root, req.out, st);
  od::object obj;
  if (auto e = root.get_object().get(obj)) return st.broken(e);
  return readMember(obj, req, st);
}

// A number written with a fraction or an exponent (5.0, 1e3): never read as an integer.
bool hasFraction(od::value& v) {
  std::string_view raw = v.raw_json_token();
  return raw.find_first_of(".eE") != std::string_view::npos;
}

// The text is the literal null, between white space.
bool isNullDocument(std::string_view text) {
  constexpr std::string_view space = " \t\n\r";
  size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return false;
  text.remove_prefix(first);
  text.remove_suffix(text.size() - text.find_last_not_of(space) - 1);
  return text == "null";
}

}  // namespace

bool DecodeState::wrong(simdjson::error_code e, od::value& v, std::string_view want, bool numeric) {
  od::json_type type{};
  bool typed = v.type().get(type) == simdjson::SUCCESS;
  if (e == simdjson::STRING_ERROR) {
    reason = "invalid escape in a string";
  } else if (typed && numeric && type == od::json_type::number) {
    reason = fmt::format("want {}, got a number that {}", want, e == simdjson::INCORRECT_TYPE && hasFraction(v) ? "is not an integer" : "does not fit");
  } else if (typed && e == simdjson::INCORRECT_TYPE) {
    reason = fmt::format("want {}, got {}", want, typeName(type));
  } else {
    reason = describe(e);
  }
  return false;
}

bool DecodeState::broken(simdjson::error_code e) {
  reason = describe(e);
  return false;
}

bool DecodeState::atKey(std::string_view key) {
  path.emplace_back(key);
  return false;
}

bool DecodeState::atMapKey(std::string_view key) {
  // Keys of maps come from the answer: quoted and cut short, so the path stays one readable line.
  constexpr size_t kShown = 40;
  std::string seg = "[";
  AppendQuoted(seg, key.substr(0, kShown));
  seg += ']';
  path.push_back(std::move(seg));
  return false;
}

bool DecodeState::atIndex(size_t i) {
  path.push_back(fmt::format("[{}]", i));
  return false;
}

std::string DecodeState::pathText() const {
  std::string out;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (!out.empty() && it->front() != '[') out += '.';
    out += *it;
  }
  return out;
}

namespace {

// Parses and reads the text; nullopt when the parser's first stage found invalid UTF-8.
std::optional<Status> decodeValid(const char* data, size_t size, size_t capacity, const RootRequest& req) {
  parserLease parser(size);
  DecodeState st;
  st.end = data + size;
  od::document doc;
  if (auto e = parser.get().iterate(data, size, capacity).get(doc)) {
    if (e == simdjson::UTF8_ERROR) return std::nullopt;
    st.broken(e);
  } else if (readRoot(doc, req, st)) {
    const char* rest = nullptr;
    // The on-demand parser stops after the root value; anything but white space after it is an error.
    if (doc.current_location().get(rest) != simdjson::SUCCESS) return Status{};
    st.reason = "unexpected content after the top-level value";
  }
  return errors::Fail(decodeError(st));
}

}  // namespace

Status decodeRoot(const char* data, size_t size, size_t capacity, const RootRequest& req) {
  // The target keeps its zero value. Checked here because simdjson 3.0 misreads a root null that
  // white space follows.
  if (isNullDocument({data, size})) return {};
  if (auto done = decodeValid(data, size, capacity, req)) return *std::move(done);
  // One bad byte in one post must not make a whole answer unreadable: invalid UTF-8 becomes U+FFFD
  // (the sanitiser shows it as such) and only a broken structure fails. The parser's first stage
  // checks the text anyway, so valid answers, nearly all, pay nothing more.
  simdjson::padded_string repaired(sanitize::utf8::Repair({data, size}));
  if (auto done = decodeValid(repaired.data(), repaired.size(), repaired.size() + simdjson::SIMDJSON_PADDING, req)) {
    return *std::move(done);
  }
  DecodeState st;
  st.broken(simdjson::UTF8_ERROR);
  return errors::Fail(decodeError(st));
}

Status decodeRoot(std::string_view text, const RootRequest& req) {
  simdjson::padded_string padded(text);
  return decodeRoot(padded.data(), padded.size(), padded.size() + simdjson::SIMDJSON_PADDING, req);
}

}  // namespace detail
}  // namespace nuvrel::client::json
