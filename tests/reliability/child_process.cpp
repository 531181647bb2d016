/*
 * Runs a child program through two pipes and a stderr file, and gives the tests small helpers for
 * environment settings and sanitizer output. Start must succeed before the other calls have
 * anything to act on; it sets the process id and the two pipe ends they share. Output bytes gather
 * in one buffer, from which ReadLine cuts whole lines. Wait reaps the child and clears its id,
 * while output already in the pipe can still be read afterwards.
 */
#include "reliability/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace hex::reliability {

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        // Wait blocks until the child ends, so the kill has to come first.
        Kill();
        Wait();
    }
    CloseInput();
    if (out_ >= 0) ::close(out_);
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& stderrPath,
                         std::string* error, const std::vector<std::string>& environment) {
    // A write to a child that has just been killed must fail, not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps the child from inheriting the parent's pipe ends. If it held the write
    // end of its own input, it would never see that input end.
    if (::pipe2(toChild, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }
    const int errFd = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (errFd < 0) {
        *error = stderrPath + ": " + std::strerror(errno);
        return false;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> variables = environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // The name keeps its '=', so an override "PATH=/x" replaces "PATH=/bin" but leaves
        // "PATHEXT=a" alone.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& v : environment) replaced = replaced || v.rfind(name, 0) == 0;
        if (!replaced) variables.push_back(entry);
    }
    // These pointers borrow from the strings in variables, which must not change from here until
    // the exec.
    std::vector<char*> envp;
    for (const std::string& v : variables) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);

    started_ = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        *error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    // execve returns only on failure. The child then exits with 127, so a missing program shows up
    // in Wait, while Start still returns true.
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::dup2(errFd, 2);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    ::close(errFd);
    pid_ = pid;
    in_ = toChild[1];
    out_ = fromChild[0];
    ::fcntl(out_, F_SETFL, ::fcntl(out_, F_GETFL) | O_NONBLOCK);
    return true;
}

bool ChildProcess::Write(const std::string& text) {
    size_t done = 0;
    while (in_ >= 0 && done < text.size()) {
        const ssize_t n = ::write(in_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Part of the text may already have reached the pipe when this fails.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return in_ >= 0;
}

void ChildProcess::CloseInput() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
}

bool ChildProcess::ReadLine(std::string* line, Clock::time_point deadline) {
    for (;;) {
        // Buffered lines are handed out first, even past the deadline or after the output has
        // ended.
        const size_t newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            *line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return true;
        }
        // A line cut off by the end of the output was never printed whole.
        if (ended_) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0) return false;
        pollfd p{out_, POLLIN, 0};
        // The extra millisecond avoids a busy loop when under 1 ms is left, and the cap keeps the
        // cast in range: 250 ms left waits 251, 5000 waits 1001 and then checks the deadline
        // again.
        const int ready =
            ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)) + 1);
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) continue;
        char chunk[65536];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n > 0) {
            buffer_.append(chunk, static_cast<size_t>(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            ended_ = true;
        }
    }
}

void ChildProcess::Kill() {
    // The guard matters: kill with -1 would signal every process this one may signal.
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

int ChildProcess::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Forgetting the id stops a later Kill from hitting an unrelated process that reuses it.
    pid_ = -1;
    // SIGKILL gives -9, a plain exit(3) gives 3.
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    // Text that is no number gives 0, not the fallback; "20x" gives 20.
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

std::string DataDir() {
    const char* dir = std::getenv("HEXLAND_DATA_DIR");
    return dir && *dir ? dir : HEXLAND_TEST_DATA_DIR;
}

std::string SanitizerReport(const std::string& text) {
    static const char* const kMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                         "runtime error:", "SUMMARY: UndefinedBehaviorSanitizer"};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        for (const char* mark : kMarks) {
            // The earliest matching line wins, whichever mark it holds.
            if (line.find(mark) != std::string::npos) return line;
        }
    }
    return {};
}

}  // namespace hex::reliability
