#include "client/wire.hpp"

#include <nlohmann/json.hpp>

namespace nuvrel::client::wire {
namespace {

using json = nlohmann::json;

// Strict readers: a member of the wrong JSON type fails the whole decode, as a typed decoder would;
// null and a missing member read as the zero value.
struct typeMismatch {};

const json* member(const json& obj, std::string_view key) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

void read(const json& obj, std::string_view key, std::string& out) {
  const json* v = member(obj, key);
  if (v == nullptr) return;
  if (!v->is_string()) throw typeMismatch{};
  out = v->get<std::string>();
}

void read(const json& obj, std::string_view key, int64_t& out) {
  const json* v = member(obj, key);
  if (v == nullptr) return;
  if (v->is_number_integer()) {
    out = v->get<int64_t>();
  } else if (v->is_number_unsigned() && v->get<uint64_t>() <= uint64_t(INT64_MAX)) {
    out = int64_t(v->get<uint64_t>());
  } else {
    throw typeMismatch{};
  }
}

void read(const json& obj, std::string_view key, bool& out) {
  const json* v = member(obj, key);
  if (v == nullptr) return;
  if (!v->is_boolean()) throw typeMismatch{};
  out = v->get<bool>();
}

// A list kept as its JSON text for the record reader that owns its element type.
void readRawList(const json& obj, std::string_view key, std::string& out) {
  const json* v = member(obj, key);
  if (v == nullptr) return;
  if (!v->is_array()) throw typeMismatch{};
  out = v->dump();
}

std::optional<json> parse(std::string_view body) {
  json doc = json::parse(body.begin(), body.end(), nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  return doc;
}

Error decodeFailure(std::string_view what) { return errors::New(std::string(what)); }

}  // namespace

bool DecodeEnvelope(std::string_view body, Envelope& out) {
  auto doc = parse(body);
  if (!doc || !doc->is_object()) return false;
  const json* e = member(*doc, "error");
  if (e == nullptr) return true;
  if (!e->is_object()) return false;
  try {
    read(*e, "code", out.code);
    read(*e, "message", out.message);
    read(*e, "last_event_id", out.lastEventID);
    read(*e, "blocked_until", out.blockedUntil);
    read(*e, "suspended_until", out.suspendedUntil);
    read(*e, "rule_id", out.ruleID);
    read(*e, "rule_key", out.ruleKey);
    read(*e, "ack_kind", out.ackKind);
    read(*e, "ack_version", out.ackVersion);
    read(*e, "ack_text", out.ackText);
    read(*e, "ack_agree", out.ackAgree);
    read(*e, "counter", out.counter);
    read(*e, "limit", out.limit);
    read(*e, "used", out.used);
    read(*e, "reset_at", out.resetAt);
    read(*e, "retry_after_seconds", out.retryAfterSeconds);
    readRawList(*e, "reasons", out.reasons);
    read(*e, "next_at", out.nextAt);
    readRawList(*e, "similar", out.similar);
    read(*e, "minimum", out.minimum);
    read(*e, "download_base", out.downloadBase);
    read(*e, "pacing", out.pacing);
    read(*e, "days", out.days);
    read(*e, "retry_at", out.retryAt);
    read(*e, "interval_seconds", out.intervalSeconds);
    read(*e, "nuvrel", out.nuvrel);
    read(*e, "until", out.until);
  } catch (const typeMismatch&) {
    return false;
  }
  return true;
}

std::string EncodeStrings(const std::vector<std::pair<std::string_view, std::string_view>>& members) {
  json obj = json::object();
  for (const auto& [k, v] : members) obj[std::string(k)] = std::string(v);
  return obj.dump(-1, ' ', false, json::error_handler_t::replace);
}

Result<std::optional<std::string>> StringMember(std::string_view body, std::string_view key) {
  auto doc = parse(body);
  if (!doc) return errors::Fail(decodeFailure("invalid JSON"));
  if (!doc->is_object()) return std::optional<std::string>();
  const json* v = member(*doc, key);
  if (v == nullptr || !v->is_string()) return std::optional<std::string>();
  return std::optional<std::string>(v->get<std::string>());
}

Result<std::vector<std::string>> AuthVersions(std::string_view body) {
  auto doc = parse(body);
  if (!doc || !doc->is_object()) return errors::Fail(decodeFailure("the board document is not a JSON object"));
  std::vector<std::string> out;
  const json* auth = member(*doc, "auth");
  if (auth == nullptr) return out;
  if (!auth->is_object()) return errors::Fail(decodeFailure("\"auth\" is not an object"));
  const json* versions = member(*auth, "versions");
  if (versions == nullptr) return out;
  if (!versions->is_array()) return errors::Fail(decodeFailure("\"auth\".\"versions\" is not a list"));
  for (const json& v : *versions) {
    if (!v.is_string()) return errors::Fail(decodeFailure("\"auth\".\"versions\" holds a non-string"));
    out.push_back(v.get<std::string>());
  }
  return out;
}

Result<BanStatus> DecodeBanStatus(std::string_view body) {
  auto doc = parse(body);
  if (!doc || !(doc->is_object() || doc->is_null())) return errors::Fail(decodeFailure("not a ban status"));
  BanStatus out;
  if (doc->is_null()) return out;
  try {
    read(*doc, "banned", out.Banned);
    read(*doc, "banned_at", out.BannedAt);
    read(*doc, "rule_id", out.RuleID);
    read(*doc, "rule_key", out.RuleKey);
    read(*doc, "rule_title", out.RuleTitle);
    read(*doc, "no_appeal", out.NoAppeal);
    read(*doc, "appeal_available", out.AppealAvailable);
    read(*doc, "statement_max", out.StatementMax);
    if (const json* a = member(*doc, "appeal")) {
      if (!a->is_object()) throw typeMismatch{};
      AppealStatus appeal;
      read(*a, "id", appeal.ID);
      read(*a, "decision", appeal.Decision);
      read(*a, "created_at", appeal.CreatedAt);
      read(*a, "decided_at", appeal.DecidedAt);
      out.Appeal = appeal;
    }
  } catch (const typeMismatch&) {
    return errors::Fail(decodeFailure("not a ban status"));
  }
  return out;
}

}  // namespace nuvrel::client::wire
