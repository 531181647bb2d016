#pragma once
// Where the player's files live: the save file, and beside it the analytics
// file, screenshots and the log.

#include <string>

namespace hex {

// $XDG_DATA_HOME/hexland, or $HOME/.local/share/hexland, created on demand. A
// relative XDG_DATA_HOME is ignored, as the XDG rules ask. A folder that cannot
// be created gets one log line and is returned all the same; with neither
// variable set, the current folder is used.
std::string PlayerDataDir();

// PlayerDataDir()/save.db, the SQLite file of the saved progress.
std::string DefaultSavePath();

}  // namespace hex
