#pragma once
// A file layer for tests that can lose power. It sits over SQLite's default
// file layer, passes every call on, and remembers for each file what the disk
// holds for sure (the contents at the file's last sync) and every write and
// truncation since. At a chosen moment the power goes: from then on nothing
// more reaches the disk. Once every connection is closed, Recover() rewrites
// each file as a disk may leave it after the loss: with every unsynced write
// dropped, with some of its sector-sized pieces kept, with the pieces landing
// in another order and the power going part way through, or with all of them
// kept (as after a killed process).
//
// The layer can also play a full disk: writes that would make the files grow
// past a given amount of free space fail with SQLITE_FULL, as the default file
// layer reports a disk with no room.
//
// The layer's account alone says what is on the disk: syncs are recorded and
// not passed on. Files are told apart by their full path. Making and deleting a file are
// taken as durable at once (SQLite syncs the folder itself when it makes a
// write-ahead log); the -shm index of a write-ahead log is memory SQLite
// rebuilds after a crash, and is removed by Recover().

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace hex::power_loss {

// What the disk keeps of the writes that were not synced when power went.
enum class Loss {
    DropAll,   // nothing of them
    KeepSome,  // each sector-sized piece, or not, at random
    Reorder,   // the pieces land in a shuffled order; power goes part way through it
    KeepAll,   // all of them (a killed process: the system still writes them)
};

const char* NameOf(Loss loss);

struct Counts {
    long writes = 0;  // writes that reached the disk
    long syncs = 0;   // syncs that did
    long full = 0;    // writes refused for want of space
};

class PowerLossVfs {
public:
    // The size of the pieces a loss cuts unsynced writes into.
    static constexpr int64_t kPieceBytes = 512;

    // The layer, registered over the default one the first time (and made the
    // default, so that every connection the process opens goes through it).
    static PowerLossVfs& Install();

    // Power goes at the `nth` write, truncation, sync or deletion from now on
    // (1: the next one), which then fails; 0 disarms.
    void LoseAt(long nth);
    // Power goes now.
    void LoseNow();
    // Whether power has gone.
    bool lost() const;
    // File operations since the last LoseAt or Recover (writes, truncations, syncs, deletions).
    long operations() const;

    // Free space from now on, in bytes the files may still grow by; a negative
    // value: as much as the disk underneath has.
    void SetFreeSpace(int64_t bytes);

    // With every file of the layer closed: writes each file as the disk holds it
    // after a loss of kind `loss`, forgets what it knew and powers on again.
    // False (doing nothing) while a file is still open.
    bool Recover(Loss loss, std::mt19937_64& rng);

    // Files open now.
    int openFiles() const;
    Counts counts() const;

    struct State;

private:
    PowerLossVfs();
    std::unique_ptr<State> state_;
};

}  // namespace hex::power_loss
