/*
 * Writes pointer events to a line-based JSON file and reads such a file back with checks.
 * InputRecorder must be opened before it records anything; Close adds the end line that tells a
 * replay how long to run. ReadInputLog accepts a file without that line and falls back on the last
 * event's frame.
 */
#include "app/automation/input_log.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace hex::app {

bool InputRecorder::Open(const std::string& path, uint64_t seed, bool headless,
                         std::string* error) {
    // Opening for writing truncates a recording already at this path.
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        *error = path + ": cannot be written";
        return false;
    }
    const nlohmann::json header = {{"seed", seed}, {"headless", headless}};
    std::fprintf(file_, "%s\n", header.dump().c_str());
    std::fflush(file_);
    return true;
}

// Without an open file this does nothing, so calls before Open or after Close are harmless.
void InputRecorder::Record(const InputEvent& event) {
    if (!file_) return;
    const nlohmann::json line = {{"frame", event.frame},
                                 {"kind", event.kind},
                                 {"x", event.position.x},
                                 {"y", event.position.y},
                                 {"id", event.id}};
    std::fprintf(file_, "%s\n", line.dump().c_str());
    // Flushing after each event keeps the lines so far in the file even if the process ends
    // abruptly.
    std::fflush(file_);
}

void InputRecorder::Close(int64_t lastFrame) {
    if (!file_) return;
    std::fprintf(file_, "%s\n", nlohmann::json({{"end", lastFrame}}).dump().c_str());
    std::fclose(file_);
    file_ = nullptr;
}

// Reached with the file still open when Close was not called; the recording then simply lacks its
// end line.
InputRecorder::~InputRecorder() {
    if (file_) std::fclose(file_);
}

// Builds the log in a local and moves it out at the end, so *log is untouched on failure.
bool ReadInputLog(const std::string& path, InputLog* log, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    std::string text;
    int lineNumber = 0;
    InputLog result;
    bool sawHeader = false;
    int64_t lastFrame = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        if (text.empty()) continue;
        const auto fail = [&](const std::string& why) {
            *error = path + ": line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        // With exceptions turned off, malformed text gives a discarded value, which the object
        // test below rejects.
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (!j.is_object()) return fail("expected a JSON object");
        if (!sawHeader) {
            if (!j.contains("seed") || !j["seed"].is_number_unsigned())
                return fail("expected the header with the seed");
            result.seed = j["seed"].get<uint64_t>();
            result.headless = j.value("headless", true);
            sawHeader = true;
            continue;
        }
        // Reading stops here, so lines after the end line are ignored.
        if (j.contains("end")) {
            if (!j["end"].is_number_integer()) return fail("expected the last frame number");
            result.end = j["end"].get<int64_t>();
            break;
        }
        InputEvent e;
        if (!j.contains("frame") || !j["frame"].is_number_integer() || !j.contains("kind") ||
            !j["kind"].is_string() || !j.contains("x") || !j["x"].is_number() || !j.contains("y") ||
            !j["y"].is_number()) {
            return fail("expected frame, kind, x and y");
        }
        e.frame = j["frame"].get<int64_t>();
        e.kind = j["kind"].get<std::string>();
        e.position = {j["x"].get<float>(), j["y"].get<float>()};
        e.id = j.value("id", -1);
        if (e.kind != "down" && e.kind != "move" && e.kind != "up")
            return fail("expected kind down, move or up");
        // Equal frames are allowed, since several events can precede one frame: 12, 12 passes, 12,
        // 11 fails. ReplayInput relies on this order because it looks only at the front of the
        // list.
        if (e.frame < lastFrame) return fail("expected frames in increasing order");
        if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y))
            return fail("expected finite x and y");
        lastFrame = e.frame;
        result.events.push_back(std::move(e));
    }
    if (!sawHeader) {
        *error = path + ": expected the header line with the seed";
        return false;
    }
    // Covers both a missing end line and one that lies before the last event.
    if (result.end < lastFrame) result.end = lastFrame;
    *log = std::move(result);
    return true;
}

}  // namespace hex::app
