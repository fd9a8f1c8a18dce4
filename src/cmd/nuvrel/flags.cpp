/*
 * Turns command-line arguments into typed values written straight through pointers that the caller
 * registered. Parse walks the arguments from the left, splits each into name and value, looks the
 * name up and hands the value to set, which converts it by the type of the target. What follows
 * the flags is kept for Args. Flags must be registered before Parse runs, and the targets must
 * outlive it; a target whose flag is not given keeps the value it had.
 */
#include "cmd/nuvrel/flags.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "cmd/nuvrel/run.hpp"

namespace nuvrel::cmd {

namespace {

// Go-style boolean texts.
int parseBool(std::string_view v) {
  // Only these spellings count: "yes", "tRuE" and an empty text all give -1, which set reports as
  // an error.
  for (std::string_view t : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (v == t) return 1;
  }
  for (std::string_view f : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (v == f) return 0;
  }
  return -1;
}

// A decimal integer with an optional sign, or a 0x, 0o or 0b prefixed one.
bool parseInt(std::string_view v, std::int64_t& out) {
  bool neg = false;
  if (!v.empty() && (v[0] == '-' || v[0] == '+')) {
    neg = v[0] == '-';
    v.remove_prefix(1);
  }
  int base = 10;
  // The size test leaves a bare "0x" to the decimal path, where it fails at the x. "-0x10" gives
  // -16, and "010" is decimal 10, not octal.
  if (v.size() > 2 && v[0] == '0' &&
      (v[1] == 'x' || v[1] == 'X' || v[1] == 'o' || v[1] == 'O' || v[1] == 'b' || v[1] == 'B')) {
    // Setting bit 0x20 folds the prefix letter to lower case.
    base = (v[1] | 0x20) == 'x' ? 16 : (v[1] | 0x20) == 'o' ? 8 : 2;
    v.remove_prefix(2);
  }
  if (v.empty()) return false;
  std::uint64_t mag = 0;
  // The magnitude is read as unsigned, so from_chars accepts no second sign and "+-5" fails. The
  // end test refuses trailing text such as "12k".
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), mag, base);
  if (ec != std::errc() || end != v.data() + v.size()) return false;
  constexpr std::uint64_t maxPos = static_cast<std::uint64_t>(INT64_MAX);
  // The negative side reaches one further: 9223372036854775808 is accepted only after a minus.
  if (mag > maxPos + (neg ? 1 : 0)) return false;
  // Negating in unsigned arithmetic avoids signed overflow for the smallest value.
  out = neg ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
  return true;
}

}  // namespace

void FlagSet::String(std::string* target, std::string name, std::string usage) {
  flags_.push_back({std::move(name), std::move(usage), target});
}
void FlagSet::Bool(bool* target, std::string name, std::string usage) {
  flags_.push_back({std::move(name), std::move(usage), target});
}
void FlagSet::Int(std::int64_t* target, std::string name, std::string usage) {
  flags_.push_back({std::move(name), std::move(usage), target});
}

const FlagSet::Flag* FlagSet::find(std::string_view name) const {
  for (const auto& f : flags_) {
    // If a name is registered twice, the first one wins. The pointer is good only until another
    // flag is added, since flags_ may then move.
    if (f.name == name) return &f;
  }
  return nullptr;
}

// It can be const because it writes through the stored pointers, not to the FlagSet. A value that
// does not parse leaves its target unchanged.
std::string FlagSet::set(const Flag& f, std::string_view value) const {
  if (auto* s = std::get_if<std::string*>(&f.target)) {
    **s = std::string(value);
  } else if (auto* b = std::get_if<bool*>(&f.target)) {
    int v = parseBool(value);
    if (v < 0) return fmt::format("invalid boolean value \"{}\" for -{}: parse error", plainLine(value), f.name);
    **b = v == 1;
  } else if (!parseInt(value, *std::get<std::int64_t*>(f.target))) {
    return fmt::format("invalid value \"{}\" for flag -{}: parse error", plainLine(value), f.name);
  }
  return "";
}

bool FlagSet::Parse(const std::vector<std::string>& args, std::FILE* err) {
  auto fail = [&](const std::string& msg) {
    fmt::print(err, "{}\n", msg);
    PrintUsage(err);
    return false;
  };
  size_t i = 0;
  for (; i < args.size(); ++i) {
    std::string_view a = args[i];
    // A lone "-" is an ordinary argument and ends the flags.
    if (a.size() < 2 || a[0] != '-') break;
    if (a == "--") {
      ++i;
      break;
    }
    std::string_view name = a.substr(a[1] == '-' ? 2 : 1);
    if (name.empty() || name[0] == '-' || name[0] == '=') return fail(fmt::format("bad flag syntax: {}", plainLine(a)));
    std::string_view value;
    bool hasValue = false;
    // The split is at the first "=", so -a=b=c gives a the value "b=c", and -a= gives it an empty
    // one.
    if (size_t eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    const Flag* f = find(name);
    if (f == nullptr) {
      // This is reached only when no such flag is registered, so a program can define its own -h
      // or -help.
      if (name == "help" || name == "h") {
        PrintUsage(err);
        return false;
      }
      return fail(fmt::format("flag provided but not defined: -{}", plainLine(name)));
    }
    if (std::holds_alternative<bool*>(f->target)) {
      // A boolean takes a value only after "=". With "-v false", v becomes true and "false" is the
      // first argument left over.
      if (!hasValue) value = "true";
    } else if (!hasValue) {
      if (i + 1 >= args.size()) return fail(fmt::format("flag needs an argument: -{}", plainLine(name)));
      // The next argument is taken whatever it looks like, even when it starts with "-".
      value = args[++i];
    }
    // Flags set before a failure keep their new values. When a flag is repeated, the last value
    // stands.
    if (std::string msg = set(*f, value); !msg.empty()) return fail(msg);
  }
  rest_.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return true;
}

void FlagSet::PrintUsage(std::FILE* err) const {
  fmt::print(err, "Usage of {}:\n", name_);
  // Pointers are sorted instead of flags_ itself, which keeps the order of registration.
  std::vector<const Flag*> sorted;
  for (const auto& f : flags_) sorted.push_back(&f);
  std::sort(sorted.begin(), sorted.end(), [](const Flag* a, const Flag* b) { return a->name < b->name; });
  for (const Flag* f : sorted) {
    std::string_view kind = std::holds_alternative<std::string*>(f->target)    ? " string"
                            : std::holds_alternative<std::int64_t*>(f->target) ? " int"
                                                                               : "";
    fmt::print(err, "  -{}{}\n    \t{}\n", f->name, kind, f->usage);
  }
}

}  // namespace nuvrel::cmd
