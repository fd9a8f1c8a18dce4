// Command-line flags in the single-dash style: "-name value", "-name=value", "--name", a boolean
// alone meaning true; parsing stops at the first argument that is not a flag, or after "--".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nuvrel::cmd {

class FlagSet {
 public:
  explicit FlagSet(std::string name) : name_(std::move(name)) {}

  void String(std::string* target, std::string name, std::string usage);
  void Bool(bool* target, std::string name, std::string usage);
  void Int(std::int64_t* target, std::string name, std::string usage);

  // Parses args onto the targets. On a failure (an unknown flag, a bad value, or -h / -help) writes
  // the error line and the flag list to err and returns false.
  bool Parse(const std::vector<std::string>& args, std::FILE* err);
  // The arguments left after the flags.
  const std::vector<std::string>& Args() const { return rest_; }
  // "Usage of <name>:" and every flag with its help text, sorted by name.
  void PrintUsage(std::FILE* err) const;

 private:
  struct Flag {
    std::string name;
    std::string usage;
    std::variant<std::string*, bool*, std::int64_t*> target;
  };
  const Flag* find(std::string_view name) const;
  // The error text of one flag's value, or "" when it was set.
  std::string set(const Flag& f, std::string_view value) const;

  std::string name_;
  std::vector<Flag> flags_;
  std::vector<std::string> rest_;
};

}  // namespace nuvrel::cmd
