#pragma once
// The program a player starts: the window, the frame loop at the target frame
// rate, the renderer, screenshots, and a script or recording run in the window.

#include "app/options.h"

namespace hex::app {

// Opens the window and plays; returns the exit status. Without a display it
// says so in one line and names the headless runner.
int RunWindow(const Options& options);

}  // namespace hex::app
