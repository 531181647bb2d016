#pragma once
// The command line of the hexland program.

#include <cstdint>
#include <string>
#include <vector>

namespace hex::app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool fullscreen = false;
    bool windowGiven = false;  // --window; else the window fits the display
    bool showFps = false;      // switch the frame counter setting on
    int windowWidth = 540;
    int windowHeight = 960;
    int display = 0;
    int msaa = -1;  // samples a pixel for smooth edges; -1: 4 on a graphics card, none when drawn
                    // on the CPU
    bool seedGiven = false;
    uint64_t seed = 0;
    std::string savePath;
    std::string dataDir;
    std::string script;  // "-" reads standard input
    std::string record;
    std::string replay;
    std::string screenshot;
    double screenshotAfter = 0.0;
};

// Parses the arguments after the program name. False with a one-line message
// on a bad command line.
bool ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error);

// The text of --help.
std::string UsageText();

}  // namespace hex::app
