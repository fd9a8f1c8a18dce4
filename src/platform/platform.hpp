// What the surroundings offer the program: how it attaches to the terminal, the configuration
// folder, a platform key store, the clipboard and the link opener. The program has one
// implementation, the terminal platform `Native`.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/errors.hpp"
#include "term/program.hpp"

namespace nuvrel::keystore {
class External;
}
namespace nuvrel::radio {
class Controller;
}

namespace nuvrel::platform {

// "platform: not supported here": no opener or clipboard tool, or a clipboard over SSH.
extern const Error ErrNotSupported;

// Reads one environment variable; nullopt when unset.
using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;
EnvLookup ProcessEnv();

class Platform {
 public:
  virtual ~Platform() = default;
  // Called with the program about to run; gives what to call after it ended.
  virtual std::function<void()> Attach(term::Program& program) = 0;
  virtual Result<std::filesystem::path> ConfigDir(const std::filesystem::path& flag) = 0;
  virtual Status CopyText(std::string_view text) = 0;
  virtual std::string KeyNote() = 0;
  virtual std::shared_ptr<keystore::External> Keys() = 0;
  virtual std::string LaunchLink() = 0;
  virtual std::string Name() = 0;
  virtual Status OpenURL(std::string_view link) = 0;
  virtual term::ProgramOptions ProgramOptions() = 0;
  // The radio controller for the ui.radio_player setting; nothing is searched or started yet.
  virtual std::shared_ptr<radio::Controller> Radio(std::string_view player) = 0;
  virtual std::shared_ptr<term::Model> WrapModel(std::shared_ptr<term::Model> model) = 0;
};

// The terminal platform. `env` is how it reads the environment (the clipboard choice).
class Native final : public Platform {
 public:
  explicit Native(EnvLookup env = ProcessEnv());
  std::function<void()> Attach(term::Program& program) override;
  Result<std::filesystem::path> ConfigDir(const std::filesystem::path& flag) override;
  Status CopyText(std::string_view text) override;
  std::string KeyNote() override { return ""; }
  std::shared_ptr<keystore::External> Keys() override { return nullptr; }
  std::string LaunchLink() override { return ""; }
  std::string Name() override { return "terminal"; }
  Status OpenURL(std::string_view link) override;
  term::ProgramOptions ProgramOptions() override { return {}; }
  std::shared_ptr<radio::Controller> Radio(std::string_view player) override;
  std::shared_ptr<term::Model> WrapModel(std::shared_ptr<term::Model> model) override { return model; }

 private:
  EnvLookup env_;
};

// The process-wide platform, a Native, fixed for the life of the process.
Platform& Current();

}  // namespace nuvrel::platform
