#pragma once
// Moving a damaged save file out of the way without ever replacing a file.

#include <string>

namespace hex {

// Moves `path` and its SQLite companions (-wal, -shm, -journal) to
// "<path>.damaged-<UTC time>" (with "-2", "-3"... added when that name is
// taken). Returns the new path of the main file, or empty with `error` set
// when nothing could be moved or a companion stayed behind.
std::string SetAsideDamagedFile(const std::string& path, std::string& error);

}  // namespace hex
