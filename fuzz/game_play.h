#pragma once
// Starting the whole game headless and playing its first seconds as a player
// would: shared by the targets that feed the game saved values or data files.

#include <memory>

#include "app/game_host.h"

namespace hex::fuzz {

// What a short play showed.
struct PlayReport {
    bool cardPanelAtStart = false;  // the start opened the card panel (after an unlock)
    bool playButton = false;        // the main menu offered a play button to tap
    bool playWaits = false;         // the second level's button waits for the card panel
    bool playing = false;           // the merge game was on at the end
    bool boardHoldsItem = false;    // some board slot held an item at the end
};

// Starts the game on `config` with `data` already read (aborting when it
// refuses to), runs two frames (and when the start opened the card panel, goes
// back to the main menu as a player does), taps play and runs `frames` more, or with
// `untilBoardFills` only until the merge game is on with an item on its board.
// The game takes `data` as it is, with no copy, so one read can serve every start.
PlayReport PlayBriefly(const app::HostConfig& config, std::shared_ptr<const content::GameData> data,
                       int frames, bool untilBoardFills = false);

// The shipped data folder, read once and shared by the starts.
std::shared_ptr<const content::GameData> SharedShippedData();

}  // namespace hex::fuzz
