#pragma once
// Small helpers shared by the fuzz targets: a scratch folder that is removed at
// exit, whole-file reads and writes, and a failure that libFuzzer records as a
// crash with the input that caused it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hex::fuzz {

// Reports a broken promise of the code under test and aborts, so that libFuzzer
// saves the input.
[[noreturn]] void Fail(std::string_view what);

// Aborts with `what` unless `condition` holds.
inline void Check(bool condition, std::string_view what) {
    if (!condition) Fail(what);
}

// A new empty folder "hexland-fuzz-TAG-..." under $HEXLAND_FUZZ_TMPDIR, else
// /dev/shm (memory) when it can be written, else $TMPDIR or /tmp; removed with
// everything in it when the process exits normally.
std::string MakeScratchDir(std::string_view tag);

// The whole file, or empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Replaces the file's contents with `bytes` (creating it); aborts when the
// scratch folder cannot be written, since no input could be tested then.
void WriteWholeFile(const std::string& path, std::string_view bytes);

// Removes everything inside the folder, which stays.
void EmptyDir(const std::string& dir);

// The input bytes as text.
inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace hex::fuzz
