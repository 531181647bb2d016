#pragma once
// A file layer for the save's fuzz target, over SQLite's default one. The
// files are the real files: every read, write, truncation, deletion and look
// for a file goes to the default layer as it is. What concerns only other
// processes or a power cut stays in this process: the locks of a database are
// kept in memory (with the same rules the default layer applies between the
// connections of one process), the index of a write-ahead log (its -shm) is
// heap memory, dropped when its last connection lets go, as the first
// connection to come would start it again anyway, and syncs return at once.
// Only for a process whose databases no other process opens.

namespace hex::fuzz {

// Registers the layer and makes it the default, the first time; SQLite must
// not have opened a file before.
void InstallInProcessVfs();

}  // namespace hex::fuzz
