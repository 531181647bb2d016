/*
 * Runs the game without a window, driven by a recorded input, a script file or commands on
 * standard input. Both functions that run a game turn the options into a host configuration, start
 * a GameHost with it and return 2 when that start or an input file fails. Results go to standard
 * output and error text to standard error.
 */
#include "app/headless_app.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/automation/input_log.h"
#include "app/automation/runner.h"
#include "app/game_host.h"

namespace hex::app {
namespace {

HostConfig ConfigFor(const Options& o, uint64_t seed) {
    HostConfig config;
    config.headless = true;
    config.seed = seed;
    config.savePath = o.savePath;
    config.dataDir = o.dataDir;
    config.showFps = o.showFps;
    return config;
}

int Replay(const Options& o) {
    InputLog log;
    std::string error;
    if (!ReadInputLog(o.replay, &log, &error)) {
        std::cerr << "hexland: " << error << std::endl;
        return 2;
    }
    GameHost host;
    // The seed comes from the recording, so --seed has no effect on a replay.
    if (!host.Start(ConfigFor(o, log.seed), &error)) {
        std::cerr << "hexland: " << error << std::endl;
        return 2;
    }
    ReplayInput(host, log);
    StateDumper dumper;
    // Invalid UTF-8 would make dump throw by default; the replace handler substitutes U+FFFD.
    // Indent -1 keeps the JSON on one line.
    std::cout << dumper.Dump(host.engine(), true)
                     .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
              << std::endl;
    return 0;
}

}  // namespace

int RunHeadless(const Options& o) {
    if (!o.replay.empty()) return Replay(o);
    // Without --seed, each run starts from seed 1 and so stays repeatable.
    const uint64_t seed = o.seedGiven ? o.seed : 1;
    GameHost host;
    std::string error;
    if (!host.Start(ConfigFor(o, seed), &error)) {
        std::cerr << "hexland: " << error << std::endl;
        return 2;
    }
    InputRecorder recorder;
    InputRecorder* rec = nullptr;
    if (!o.record.empty()) {
        if (!recorder.Open(o.record, seed, true, &error)) {
            std::cerr << "hexland: " << error << std::endl;
            return 2;
        }
        rec = &recorder;
    }
    int status = 0;
    if (o.script.empty() || o.script == "-") {
        status = RunInteractive(host, std::cin, std::cout, std::cerr, rec);
    } else {
        std::ifstream in(o.script);
        if (!in) {
            std::cerr << "hexland: " << o.script << ": cannot be read" << std::endl;
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        status = RunScript(host, text.str(), std::cout, std::cerr, rec);
    }
    // Close takes the final frame count, so it must follow the run.
    if (rec) recorder.Close(host.engine().time().frameCount);
    host.Flush();
    return status;
}

}  // namespace hex::app
