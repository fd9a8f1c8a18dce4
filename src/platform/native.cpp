/*
 * Carries out the terminal platform's actions by joining two parts: the tool tables choose a
 * program for this system and environment, and the process functions find and run it. The
 * environment reader given to the constructor steers those choices, while the program search
 * itself goes through LookPath.
 */
#include "platform/platform.hpp"

#include <cstdlib>

#include "clientconfig/config.hpp"
#include "links/links.hpp"
#include "platform/process.hpp"
#include "platform/tools.hpp"
#include "radio/radio.hpp"

namespace nuvrel::platform {

const Error ErrNotSupported = errors::New("platform: not supported here");

namespace {
constexpr auto kClipLimit = std::chrono::seconds(2);
}  // namespace

EnvLookup ProcessEnv() {
  return [](std::string_view name) -> std::optional<std::string> {
    // getenv needs a terminated string, which a string_view does not promise, hence the copy.
    const char* v = std::getenv(std::string(name).c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  };
}

Native::Native(EnvLookup env) : env_(std::move(env)) {}

std::function<void()> Native::Attach(term::Program&) {
  return [] {};
}

Result<std::filesystem::path> Native::ConfigDir(const std::filesystem::path& flag) {
  return clientconfig::ResolveDir(flag);
}

Status Native::CopyText(std::string_view text) {
  std::string_view os = BuildOS();
  for (const auto& tool : clipTools(os, env_)) {
    auto found = LookPath(clipPath(os, tool.name, env_));
    // Only a tool that is not installed passes the turn to the next; once one is found, its result
    // is final, even a failure.
    if (!found) continue;
    return RunWithInput(*found, tool.args, text, kClipLimit);
  }
  return errors::Fail(ErrNotSupported);
}

Status Native::OpenURL(std::string_view link) {
  // Checked before any lookup, so a refused link never reaches an outside program.
  if (!links::Openable(link)) return errors::Fail("not an http or https link");
  std::string_view os = BuildOS();
  auto found = LookPath(openerPath(os, env_));
  if (!found) return errors::Fail(ErrNotSupported);
  return StartDetached(*found, openerArgs(os, link));
}

std::shared_ptr<radio::Controller> Native::Radio(std::string_view player) {
  return radio::New(radio::Options{std::string(player), {}, radio::startProcess});
}

Platform& Current() {
  static Native native;
  return native;
}

}  // namespace nuvrel::platform
