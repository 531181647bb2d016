#pragma once
// Lets SDL open windows with no display: the offscreen video driver (unless
// the caller chose one) and a runtime folder. Call before SDL starts.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace hex::test {

inline void UseOffscreenVideo() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const std::string dir = "/tmp/hexland-runtime-" + std::to_string(getuid());
        mkdir(dir.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
}

}  // namespace hex::test
