#pragma once
// The diagnostic log: one line per message, to standard error and to the log
// file, and kept in memory so that tests and the automation runner can read it.

#include <string>
#include <string_view>
#include <vector>

namespace hex {

class Log {
public:
    // Writes one line. Line breaks inside the message are replaced by spaces.
    static void Write(std::string_view message);

    // Opens (appends to) a log file beside standard error; empty path closes it.
    static void SetFile(const std::string& path);
    // Switches the copy to standard error on or off (tests keep it quiet).
    static void SetEcho(bool echo);

    // Every line written since the last call of TakeLines (at most the newest 10,000).
    static std::vector<std::string> TakeLines();
    // The lines kept so far, without taking them.
    static const std::vector<std::string>& Lines();
    // Forgets the kept lines.
    static void Clear();
};

}  // namespace hex
