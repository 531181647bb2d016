#pragma once
// The game in a web page: the frame loop on the browser's animation frames at
// the game's frame rate, saving as the page is hidden or left, and what the
// page publishes on window.hexland for scripts (the state, where a target is).

namespace hex::app {

class WindowGame;

// Hands `game` to the browser's frame loop; returns at once (the page goes on
// running it). `game` must stay alive for as long as the page lives.
void RunPageLoop(WindowGame& game);

}  // namespace hex::app
