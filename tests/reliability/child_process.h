#pragma once
// A child process with its standard input and output on pipes and its standard
// error in a file: the reliability tests start the hexland program, feed it
// runner commands, read what it prints line by line as it prints it, and may
// kill it at any moment.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace hex::reliability {

using Clock = std::chrono::steady_clock;

class ChildProcess {
public:
    ChildProcess() = default;
    // Kills and reaps a child that still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] with the rest as its arguments, standard error going to
    // `stderrPath`, with this process's environment where `environment`
    // ("NAME=VALUE" entries) replaces or adds variables. False with the reason
    // when it could not be started.
    bool Start(const std::vector<std::string>& argv, const std::string& stderrPath,
               std::string* error, const std::vector<std::string>& environment = {});
    // Writes to its standard input; false once it is gone.
    bool Write(const std::string& text);
    // Closes its standard input (the runner ends at the end of its input).
    void CloseInput();
    // The next complete line of its output, waiting at most until `deadline`.
    // False at the deadline or at the end of its output.
    bool ReadLine(std::string* line, Clock::time_point deadline);
    // Whether its output has ended (it closed it or died).
    bool outputEnded() const { return ended_; }
    // Sends SIGKILL.
    void Kill();
    // Waits for it to end: its exit status, or minus the signal that ended it.
    int Wait();
    // The moment it was started.
    Clock::time_point started() const { return started_; }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    bool ended_ = false;
    std::string buffer_;
    Clock::time_point started_{};
};

// The text of a file, empty when it cannot be read.
std::string ReadTextFile(const std::string& path);

// The whole number in the environment variable `name`, or `fallback` when it is unset or empty.
long EnvNumber(const char* name, long fallback);
// The game's data folder: HEXLAND_DATA_DIR, or the tests' fixture.
std::string DataDir();

// The first line of `text` that an AddressSanitizer, LeakSanitizer or
// UndefinedBehaviorSanitizer report starts with; empty when there is none.
std::string SanitizerReport(const std::string& text);

}  // namespace hex::reliability
