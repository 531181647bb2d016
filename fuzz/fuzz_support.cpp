#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <vector>

namespace hex::fuzz {
namespace {

// Never destroyed: the exit handler that removes the folders runs after the
// destructors of statics made later than it was registered.
std::vector<std::string>& ScratchDirs() {
    static auto* dirs = new std::vector<std::string>;
    return *dirs;
}

void RemoveScratchDirs() {
    for (const std::string& dir : ScratchDirs()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

}  // namespace

void Fail(std::string_view what) {
    std::cerr << "hexland fuzz: " << what << std::endl;
    std::abort();
}

// Where scratch folders go: $HEXLAND_FUZZ_TMPDIR, else the memory file system
// when there is one (writing and syncing a save there costs no disk round
// trip), else $TMPDIR or /tmp.
std::string ScratchRoot() {
    const char* given = std::getenv("HEXLAND_FUZZ_TMPDIR");
    if (given && *given) return given;
    if (::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::string MakeScratchDir(std::string_view tag) {
    std::string pattern = ScratchRoot() + "/hexland-fuzz-" + std::string(tag) + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) Fail("cannot make a scratch folder from " + pattern);
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(RemoveScratchDirs); });
    ScratchDirs().emplace_back(buffer.data());
    return ScratchDirs().back();
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) Fail("cannot write the scratch file " + path);
}

}  // namespace hex::fuzz
