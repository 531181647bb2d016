// hexland: the program a player starts, and the automation runner.

#include <iostream>
#include <string>
#include <vector>

#include "app/headless_app.h"
#include "app/options.h"
#include "app/window_app.h"

#ifndef HEXLAND_VERSION
#define HEXLAND_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    using namespace hex::app;
    Options options;
    std::string error;
    // Drops argv[0], since ParseOptions expects only what follows the program name.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!ParseOptions(args, &options, &error)) {
        std::cerr << "hexland: " << error << std::endl;
        return 2;
    }
    // Help wins over version, and both are answered before a game starts: "--headless --help"
    // prints the usage and returns 0, which ParseOptions allows by exempting these two flags.
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << "hexland " << HEXLAND_VERSION << std::endl;
        return 0;
    }
    if (options.headless) return RunHeadless(options);
    return RunWindow(options);
}
