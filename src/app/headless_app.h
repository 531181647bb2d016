#pragma once
// The automation runner's program paths: a script, commands from standard
// input, or a recorded input played back, on the headless back ends.

#include "app/options.h"

namespace hex::app {

// Runs the game headless as the options say; returns the exit status.
int RunHeadless(const Options& options);

}  // namespace hex::app
