#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot write the scratch file " + path);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) Fail("cannot write the scratch file " + path);
        done += static_cast<size_t>(wrote);
    }
    if (::close(fd) != 0) Fail("cannot write the scratch file " + path);
}

void EmptyDir(const std::string& dir) {
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) Fail("cannot read the scratch folder " + dir);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(folder);
    for (const std::string& name : names) {
        const std::string path = dir + "/" + name;
        if (::unlink(path.c_str()) != 0) {
            // Not a plain file (nothing under test makes folders): remove it whole.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
}

}  // namespace hex::fuzz
