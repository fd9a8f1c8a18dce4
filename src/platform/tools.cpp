/*
 * Chooses program names and arguments from an operating system name and an environment reader,
 * both passed in, so one build can answer for any system. Only BuildOS depends on the compile
 * target. Nothing here checks that a program exists; the caller searches for the names returned.
 */
#include "platform/tools.hpp"

#include <array>

namespace nuvrel::platform {

namespace {

// A variable set to the empty string counts as unset, and so does every variable when no reader
// was given.
bool set(const EnvLookup& env, std::string_view name) {
  auto v = env ? env(name) : std::nullopt;
  return v && !v->empty();
}

bool unixLike(std::string_view os) {
  static constexpr std::array<std::string_view, 5> kSystems{"linux", "freebsd", "openbsd", "netbsd", "dragonfly"};
  for (auto s : kSystems) {
    if (os == s) return true;
  }
  return false;
}

}  // namespace

std::string_view BuildOS() {
#if defined(_WIN32)
  return "windows";
#elif defined(__APPLE__)
  return "darwin";
#elif defined(__linux__)
  return "linux";
#elif defined(__FreeBSD__)
  return "freebsd";
#elif defined(__OpenBSD__)
  return "openbsd";
#elif defined(__NetBSD__)
  return "netbsd";
#elif defined(__DragonFly__)
  return "dragonfly";
#else
  return "unknown";
#endif
}

std::vector<ClipTool> clipTools(std::string_view os, const EnvLookup& env) {
  if (set(env, "SSH_CONNECTION") || set(env, "SSH_TTY")) return {};
  if (os == "windows") return {{"clip", {}}};
  if (os == "darwin") return {{"pbcopy", {}}};
  if (unixLike(os)) {
    // Wayland wins when both variables are set, as they commonly are when an X server runs beside
    // it.
    if (set(env, "WAYLAND_DISPLAY")) return {{"wl-copy", {}}};
    if (set(env, "DISPLAY")) return {{"xclip", {"-selection", "clipboard", "-in"}}, {"xsel", {"-b", "-i"}}};
  }
  return {};
}

std::string systemPath(std::string_view os, std::string_view name, const EnvLookup& env) {
  if (os == "windows") {
    // With SystemRoot as C:\Windows, "clip" becomes C:\Windows\System32\clip.exe, so the search
    // path has no say in which one runs.
    auto root = env ? env("SystemRoot") : std::nullopt;
    if (root && !root->empty()) return *root + "\\System32\\" + std::string(name) + ".exe";
  }
  return std::string(name);
}

std::string clipPath(std::string_view os, std::string_view name, const EnvLookup& env) {
  return systemPath(os, name, env);
}

std::string openerPath(std::string_view os, const EnvLookup& env) {
  if (os == "windows") return systemPath(os, "rundll32", env);
  if (os == "darwin") return "open";
  return "xdg-open";
}

std::vector<std::string> openerArgs(std::string_view os, std::string_view link) {
  if (os == "windows") return {"url.dll,FileProtocolHandler", std::string(link)};
  // The link stays one whole argument, with no quoting added.
  return {std::string(link)};
}

}  // namespace nuvrel::platform
