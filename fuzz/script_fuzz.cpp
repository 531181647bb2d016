// Automation scripts as anyone may write them: the parser must take any text,
// turn each good line into a command whose values lie in their documented
// ranges, stop at the first bad line with "line N: ...", and every parsed
// check must run against a state dump without throwing.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/script.h"
#include "fuzz_support.h"

namespace hex::fuzz {
namespace {

using app::Command;
using app::Target;

// A small dump with the shapes of the real one: nested objects, lists,
// strings, numbers, null, and a key that holds brackets.
const nlohmann::json& SmallDump() {
    // Parsed on the first call and kept for the life of the process, so each later input reuses
    // the same tree. It is const: a check can't change what a later input sees.
    static const nlohmann::json dump = nlohmann::json::parse(R"({
        "frame": 12, "time": 0.4, "timeScale": 1.0,
        "store": {"level": 0, "coins": 150, "state_0_hexagon_id_3type_": 5},
        "visible": ["mainPanel", "commonMainMenuPanel"],
        "texts": {"elementCompletedTxt": "0/2", "areaTxtList[0]": "Meadow"},
        "board": [{"id": 0, "isEmpty": false, "element": 1, "item": 0, "last": false},
                  {"id": 1, "isEmpty": true, "element": -1, "item": null, "last": false}],
        "hexes": [{"id": 1, "type": 2, "land": "V1", "outline": false}],
        "merge": {"isMergeGameOn": true},
        "events": {"analytics": [{"status": "start", "progression": "Level0", "score": null}],
                   "sounds": [], "log": ["Slow Start"]}
    })");
    return dump;
}

void CheckTarget(const Target& t) {
    // No default here: a kind added to the enum without its own case would pass unchecked.
    switch (t.kind) {
        case Target::Kind::Point:
            Check(std::isfinite(t.x) && std::isfinite(t.y) && std::abs(t.x) <= 1e6f &&
                      std::abs(t.y) <= 1e6f,
                  "a point target outside the canvas range");
            break;
        case Target::Kind::Slot:
            Check(t.id >= 0 && t.id <= 10000, "a slot target out of range");
            break;
        case Target::Kind::Hex:
            // Hexagon ids start at 1, so an id of 0 fails here though it is valid for a slot.
            Check(t.id >= 1, "a hexagon target below 1");
            break;
        case Target::Kind::Item:
            Check(t.id >= 0 && t.step >= 0 && t.occurrence >= 1, "an item target out of range");
            break;
        case Target::Kind::Ui:
            Check(!t.name.empty(), "a ui target with no name");
            break;
    }
}

void CheckCommand(const Command& c, int lines) {
    Check(c.line >= 1 && c.line <= lines, "a command with a line number outside the script");
    switch (c.kind) {
        case Command::Kind::Wait:
            // A wait of zero seconds is allowed, unlike a drag, whose duration must be above zero.
            Check(std::isfinite(c.seconds) && c.seconds >= 0.0 && c.seconds <= 1e6,
                  "a wait out of range");
            break;
        case Command::Kind::Frames:
            Check(c.frames >= 0 && c.frames <= 100000000, "a frame count out of range");
            break;
        case Command::Kind::Press:
        case Command::Kind::Move:
        case Command::Kind::Tap:
            CheckTarget(c.from);
            break;
        case Command::Kind::Drag:
            CheckTarget(c.from);
            CheckTarget(c.to);
            Check(std::isfinite(c.seconds) && c.seconds > 0.0 && c.seconds <= 3600.0,
                  "a drag duration out of range");
            break;
        case Command::Kind::SetInt:
        case Command::Kind::SetString:
            Check(!c.key.empty(), "a store write with no key");
            break;
        case Command::Kind::SetFloat:
            // Only the infinities are refused: a NaN gets through this check.
            Check(!c.key.empty() && !std::isinf(c.floatValue), "a float write out of range");
            break;
        case Command::Kind::Expect: {
            std::string why;
            const bool held = app::CheckExpectation(c, SmallDump(), &why);
            Check(held || why.rfind("line " + std::to_string(c.line) + ": ", 0) == 0,
                  "a failed check without its line in the reason: " + why);
            // The result is dropped on purpose: the call is here to show that looking up any
            // parsed path does not throw.
            app::LookUpPath(SmallDump(), c.text);
            break;
        }
        default:  // commands without values to check
            break;
    }
}

int CountLines(std::string_view text) {
    // Counting starts at 1, so an empty text has one line and "a\n" has two, the second one empty.
    // This total is the upper bound for every line number checked below.
    int lines = 1;
    for (char ch : text) lines += ch == '\n';
    return lines;
}

}  // namespace
}  // namespace hex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hex::fuzz;
    const std::string_view text = AsText(data, size);
    std::string error;
    const std::vector<Command> commands = hex::app::ParseScript(text, &error);
    const int lines = CountLines(text);
    int previous = 0;
    for (const Command& c : commands) {
        Check(c.line > previous, "commands out of line order");
        previous = c.line;
        CheckCommand(c, lines);
    }
    if (!error.empty()) {
        Check(error.rfind("line ", 0) == 0, "a parse error without its line: " + error);
        const int bad = std::atoi(error.c_str() + 5);
        Check(bad > previous && bad <= lines, "a parse error naming the wrong line: " + error);
    }
    return 0;
}
