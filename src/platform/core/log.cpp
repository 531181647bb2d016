/*
 * Each message is flattened to one line, sent to the outputs that are on, then stored in a single
 * state shared by all calls.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace hex {
namespace {

struct LogState {
    std::vector<std::string> lines;
    std::FILE* file = nullptr;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

constexpr size_t kMaxKeptLines = 10000;

}  // namespace

void Log::Write(std::string_view message) {
    LogState& s = State();
    std::string line(message);
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    if (s.echo) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        // Flushed per line, so a later crash does not lose it.
        std::fflush(s.file);
    }
    // At 10,000 lines the oldest goes first, so the list never exceeds the limit.
    if (s.lines.size() >= kMaxKeptLines) s.lines.erase(s.lines.begin());
    s.lines.push_back(std::move(line));
}

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    if (s.file) std::fclose(s.file);
    // A failed open leaves null, and Write then skips the file.
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::SetEcho(bool echo) {
    State().echo = echo;
}

std::vector<std::string> Log::TakeLines() {
    std::vector<std::string> out;
    // Swapping with an empty list empties the state without copying strings.
    out.swap(State().lines);
    return out;
}

const std::vector<std::string>& Log::Lines() {
    return State().lines;
}

void Log::Clear() {
    State().lines.clear();
}

}  // namespace hex
