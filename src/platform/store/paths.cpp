#include "platform/store/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"

namespace hex {
namespace {

// An environment variable that names an absolute folder, or empty.
std::filesystem::path AbsoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::string PlayerDataDir() {
    std::filesystem::path base = AbsoluteFromEnv("XDG_DATA_HOME");
    if (base.empty()) {
        const std::filesystem::path home = AbsoluteFromEnv("HOME");
        if (!home.empty()) base = home / ".local" / "share";
    }
    if (base.empty()) {
        Log::Write(
            "Player data: neither XDG_DATA_HOME nor HOME names a folder; using the current folder");
        return ".";
    }
    const std::filesystem::path dir = base / "hexland";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // The folder is returned even when it cannot be made, so that files meant
    // for it fail where they are opened, each with its own message, rather
    // than land somewhere the player would not look.
    if (error) {
        Log::Write("Player data: cannot create " + dir.string() + " (" + error.message() + ")");
    } else if (!std::filesystem::is_directory(dir, error)) {
        Log::Write("Player data: " + dir.string() + " exists but is not a folder");
    }
    return dir.string();
}

std::string DefaultSavePath() {
#ifdef __EMSCRIPTEN__
    // In a browser the save is a record in the page's storage, under this key.
    return "hexland.save";
#endif
    return (std::filesystem::path(PlayerDataDir()) / "save.db").string();
}

}  // namespace hex
