// hexland-map: builds a hex map file from a map description.

#include <iostream>
#include <string>
#include <vector>

#include "game/level/hex_map_file.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return hex::RunMapCommand(args, std::cout, std::cerr);
}
