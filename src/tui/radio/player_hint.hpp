// How to install an audio player on the system the client runs on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::tui {

// The text of /etc/os-release; "" when it cannot be read. Replaceable for tests.
extern std::function<std::string()> readOSRelease;

// The install command for the running system; os-release is read once and kept.
std::string playerInstallCommand();
std::string playerCommandFor(std::string_view system, std::string_view osRelease);
// The ID and ID_LIKE identifiers, lower-cased, in the file's order.
std::vector<std::string> osReleaseIDs(std::string_view osRelease);
// "Run: <command>", or the general sentence.
std::string playerHintLine();

}  // namespace nuvrel::tui
