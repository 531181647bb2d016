#pragma once
// Recording and replaying the pointer input of a run: every pointer event with
// the frame it was fed before, and the seed, one JSON object per line.
//
//   {"seed":7,"headless":true}
//   {"frame":12,"kind":"down","x":540.0,"y":300.0,"id":-1}
//   ...
//   {"end":420}

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace hex::app {

struct InputEvent {
    int64_t frame = 0;  // fed before this frame ran
    std::string kind;   // "down", "move" or "up"
    glm::vec2 position{0.0f};
    int id = -1;
};

class InputRecorder {
public:
    // Opens the file and writes the header line; false with a message on failure.
    bool Open(const std::string& path, uint64_t seed, bool headless, std::string* error);
    void Record(const InputEvent& event);
    // Writes the closing line with the last frame of the run.
    void Close(int64_t lastFrame);
    ~InputRecorder();

private:
    std::FILE* file_ = nullptr;
};

struct InputLog {
    uint64_t seed = 1;
    bool headless = true;
    std::vector<InputEvent> events;
    int64_t end = 0;
};

// Reads a recording; false with "PATH: line N: ..." on a fault.
bool ReadInputLog(const std::string& path, InputLog* log, std::string* error);

}  // namespace hex::app
