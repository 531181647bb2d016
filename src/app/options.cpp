/*
 * Turns the command line into an Options value and holds the usage text. ParseOptions walks the
 * arguments once from left to right, checking the form of numeric values as it meets them, and
 * tests combinations of options only after the walk, so their order on the line does not matter. A
 * repeated option overwrites its earlier value: "--seed 1 --seed 2" leaves 2. Nothing is printed
 * here; a failure returns false with the message in the error string.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>

#include "app/game_host.h"
#include "platform/backends/sdl/sdl_window.h"

namespace hex::app {
namespace {

// Accepts the text only if all of it is one finite number, and leaves the output untouched
// otherwise. "1.5" passes; "1.5s" fails because parsing stops before the s; "inf" parses but fails
// the finite test; an empty string gives an error code.
bool ParseNumber(const std::string& s, double* out) {
    double v = 0.0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

}  // namespace

// Stops at the first bad argument. Options read before it have already been written to the result,
// so a caller should not use that after false.
bool ParseOptions(const std::vector<std::string>& args, Options* o, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves i onto it, so the loop's own increment
        // then steps past it. For "--seed 7", i goes from 0 to 1 here and to 2 in the loop. The
        // value is not examined: in "--save --fps", "--fps" becomes the path.
        auto value = [&](const char* name, std::string* out) {
            if (i + 1 >= args.size()) {
                *error = std::string(name) + " needs a value (see --help)";
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o->help = true;
        } else if (a == "--version") {
            o->version = true;
        } else if (a == "--headless") {
            o->headless = true;
        } else if (a == "--fullscreen") {
            o->fullscreen = true;
        } else if (a == "--fps") {
            o->showFps = true;
        } else if (a == "--window") {
            if (!value("--window", &v)) return false;
            if (!ParseWindowSize(v, &o->windowWidth, &o->windowHeight)) {
                *error = "--window needs WIDTHxHEIGHT in pixels, from 64x64, not '" + v + "'";
                return false;
            }
            // The size fields have defaults, so this flag is what tells a chosen size from an
            // untouched one; without it the window is fitted to the display.
            o->windowGiven = true;
        } else if (a == "--display") {
            if (!value("--display", &v)) return false;
            int display = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), display);
            // Comparing the end pointer rejects trailing text such as "1x". The sign needs its own
            // test because from_chars reads "-1" as a valid int.
            if (ec != std::errc() || end != v.data() + v.size() || display < 0) {
                *error = "--display needs a display number from 0, not '" + v + "'";
                return false;
            }
            o->display = display;
        } else if (a == "--msaa") {
            if (!value("--msaa", &v)) return false;
            if (v != "0" && v != "2" && v != "4" && v != "8") {
                *error = "--msaa needs 0, 2, 4 or 8 samples, not '" + v + "'";
                return false;
            }
            // The check above leaves a single digit, so subtracting '0' gives its value: '4'
            // becomes 4.
            o->msaa = v[0] - '0';
        } else if (a == "--seed") {
            if (!value("--seed", &v)) return false;
            uint64_t seed = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
            // For an unsigned type from_chars takes no minus sign, so "-1" fails here, as does a
            // number too large for 64 bits.
            if (ec != std::errc() || end != v.data() + v.size()) {
                *error = "--seed needs a whole number from 0, not '" + v + "'";
                return false;
            }
            o->seed = seed;
            // Zero is a valid seed as well as the default, so only this flag shows that one was
            // given.
            o->seedGiven = true;
        } else if (a == "--save") {
            if (!value("--save", &o->savePath)) return false;
            if (o->savePath.empty()) {
                *error = "--save needs the path of a file, not an empty one";
                return false;
            }
            // An empty answer means no problem was found; otherwise the text becomes the rest of
            // the error message.
            if (std::string why = SaveFolderProblem(o->savePath); !why.empty()) {
                *error = "--save: " + why;
                return false;
            }
        } else if (a == "--data") {
            if (!value("--data", &o->dataDir)) return false;
        } else if (a == "--script") {
            if (!value("--script", &o->script)) return false;
        } else if (a == "--record") {
            if (!value("--record", &o->record)) return false;
        } else if (a == "--replay") {
            if (!value("--replay", &o->replay)) return false;
        } else if (a == "--screenshot") {
            if (!value("--screenshot", &o->screenshot)) return false;
        } else if (a == "--after") {
            if (!value("--after", &v)) return false;
            // Both ends of the range are allowed. The number is stored before the range is tested,
            // so a rejected 4000 is still left in the field.
            if (!ParseNumber(v, &o->screenshotAfter) || o->screenshotAfter < 0 ||
                o->screenshotAfter > 3600) {
                *error = "--after needs seconds from 0 to 3600, not '" + v + "'";
                return false;
            }
        } else {
            *error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    if (!o->script.empty() && !o->replay.empty()) {
        *error = "--script and --replay cannot be used together";
        return false;
    }
    if (o->headless && !o->screenshot.empty()) {
        *error = "--screenshot needs the window (drop --headless)";
        return false;
    }
    // Help and version are exempt because main answers them before looking at headless. The script
    // name "-" is not empty, so reading commands from standard input satisfies this check.
    if (o->headless && !o->help && !o->version && o->script.empty() && o->replay.empty()) {
        *error =
            "--headless needs --script FILE (--script - reads commands, bot LEVELS among them, "
            "from standard input) or --replay FILE";
        return false;
    }
    return true;
}

// The adjacent literals join into one string. Nothing ties this text to ParseOptions, so an option
// added or changed there has to be edited here by hand.
std::string UsageText() {
    return "Usage: hexland [OPTIONS]\n"
           "A one-finger hex-map merge game.\n"
           "\n"
           "  --window WxH          window size in pixels (default: 9:16, as tall as\n"
           "                        fits in 90 % of the screen)\n"
           "  --fullscreen          fill the screen\n"
           "  --display N           open on display N (0 is the first)\n"
           "  --msaa N              smooth edges with N samples a pixel: 0, 2, 4 or 8\n"
           "                        (default 4, or 0 when drawing without a graphics card)\n"
           "  --fps                 show the frame counter (the settings panel's toggle;\n"
           "                        it stays on until switched off there)\n"
           "  --seed N              seed of the random generator\n"
           "  --save PATH           the save file (default: the player's data folder;\n"
           "                        headless runs keep the save in memory unless given)\n"
           "  --data DIR            the data folder (levels, maps, elements)\n"
           "  --screenshot PATH     render the frame after --after SECONDS to a PNG and exit\n"
           "  --after SECONDS       when to take the screenshot (default 0)\n"
           "  --headless            run without a window (the automation runner;\n"
           "                        needs --script or --replay)\n"
           "  --script FILE         play a script of taps, drags, waits and checks;\n"
           "                        FILE - reads commands one at a time from standard input\n"
           "  --record FILE         write the run's pointer input and seed to FILE\n"
           "  --replay FILE         play a recorded input back exactly\n"
           "  --version             print the version and exit\n"
           "  --help                print this text and exit\n"
           "\n"
           "Keys in the window: F11 or Alt+Enter full screen, F12 screenshot,\n"
           "Escape closes the settings or leaves the card page.\n"
           "\n"
           "Script commands: wait S, frames N, press T, move T, release, tap T, drag T T [S],\n"
           "set-int K V, set-float K V, set-string K V, reload, dump, expect PATH OP VALUE,\n"
           "bot LEVELS.\n"
           "Targets: X,Y (reference canvas pixels, origin bottom left), slot:N, item:E:K[:M],\n"
           "hex:ID, ui:NAME.\n";
}

}  // namespace hex::app
