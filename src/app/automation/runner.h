#pragma once
// The automation runner: plays script commands on a running game, as a player
// would (pointer down, moves, up, waits), writes the store, reloads, and
// prints or checks the game's state.

#include <functional>
#include <iosfwd>
#include <string>

#include "app/automation/dump.h"
#include "app/automation/input_log.h"
#include "app/automation/script.h"
#include "app/game_host.h"

namespace hex::app {

class Runner {
public:
    // `stepFrame` runs one frame of the game (and draws it, with a window).
    Runner(GameHost& host, std::ostream& out, std::function<void()> stepFrame = {});

    // Carries out one command. False on a failed expectation or an unresolvable
    // target, with the message in *error.
    bool Execute(const Command& command, std::string* error);
    // The exit status the last failed command stands for: 2 for a target that
    // cannot be found (the script is wrong, as with a bad line), 1 for a check
    // that did not hold (a failed expect, a bot's soft-lock).
    int failureStatus() const { return failureStatus_; }

    // Records every pointer event the runner feeds (for --record).
    void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }

    // A target as a screen point, in pixels with the origin at the bottom left.
    bool Resolve(const Target& target, glm::vec2* screen, std::string* why);

    // Runs `frames` frames.
    void Frames(long frames);

private:
    enum class Pointer { Down, Move, Up };
    void Feed(Pointer kind, glm::vec2 screen);

    GameHost& host_;
    std::ostream& out_;
    std::function<void()> stepFrame_;
    StateDumper dumper_;
    InputRecorder* recorder_ = nullptr;
    glm::vec2 lastPointer_{0.0f};
    int failureStatus_ = 1;
};

// Runs a whole script (text), printing dumps to `out`. Returns the exit status:
// 0 when every command ran and every expectation held, 1 on a failed
// expectation, 2 on a bad line or a target that cannot be found (the message
// goes to `err`).
int RunScript(GameHost& host, const std::string& text, std::ostream& out, std::ostream& err,
              InputRecorder* recorder = nullptr, std::function<void()> stepFrame = {});

// Reads commands from a stream one line at a time and carries each out as soon
// as it is read (the runner's interactive mode). A bad line ends the run with
// 2; a failed command is reported and the run goes on, ending with the
// highest status of its failures.
int RunInteractive(GameHost& host, std::istream& in, std::ostream& out, std::ostream& err,
                   InputRecorder* recorder = nullptr, std::function<void()> stepFrame = {});

// Plays a recorded input back: every event is fed before the frame it was
// recorded for, up to the recording's last frame. `stepFrame` as for Runner.
void ReplayInput(GameHost& host, const InputLog& log, std::function<void()> stepFrame = {});

}  // namespace hex::app
