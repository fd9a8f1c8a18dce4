// Where the link opener and the clipboard tools are, by operating system and environment. Plain
// logic for every system, so the Windows and macOS choices are kept and tested here too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace nuvrel::platform {

// The operating system the program is built for: "linux", "darwin", "freebsd", "windows", ...
std::string_view BuildOS();

struct ClipTool {
  std::string name;
  std::vector<std::string> args;
  friend bool operator==(const ClipTool&, const ClipTool&) = default;
};

// The clipboard tools to try, in order; none over SSH or where the system has none.
std::vector<ClipTool> clipTools(std::string_view os, const EnvLookup& env);

// A program of the system folder: on Windows with SystemRoot set,
// <SystemRoot>\System32\<name>.exe; anywhere else the bare name, found on the search path.
std::string systemPath(std::string_view os, std::string_view name, const EnvLookup& env);
std::string clipPath(std::string_view os, std::string_view name, const EnvLookup& env);

// The system link opener and its arguments: rundll32 url.dll,FileProtocolHandler on Windows,
// open on macOS, xdg-open elsewhere.
std::string openerPath(std::string_view os, const EnvLookup& env);
std::vector<std::string> openerArgs(std::string_view os, std::string_view link);

}  // namespace nuvrel::platform
