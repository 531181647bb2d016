/*
 * Checks, forwards and records analytics events. A progression call must carry a known status and
 * come after Initialize; otherwise it is logged and dropped, not queued. Accept then hands the
 * event to the back end, if any, and adds it to the in-memory record. The file back end opens its
 * file at the first event and syncs each line, so the caller waits for the disk.
 */
#include "platform/services/analytics_client.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

#include "platform/core/log.h"
#include "platform/store/paths.h"

namespace hex {
namespace {

constexpr size_t kMaxKeptEvents = 10000;

// The cast to unsigned lets one comparison cover both ends: -1 becomes a huge number and fails
// just as 3 does.
bool Valid(ProgressionStatus status) {
    const auto index = static_cast<unsigned>(status);
    return index <= static_cast<unsigned>(ProgressionStatus::Fail);
}

// The wall-clock time as 2024-05-01T12:34:56.789Z.
std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Only the part within the second is kept: 1,234,567 ms since the epoch gives 567.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 print as 2024-05.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis));
    return text;
}

}  // namespace

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "unknown";
}

// Fields that do not apply are left out rather than written as null, so a reader has to expect
// objects without status, progression or score.
nlohmann::json ToJson(const AnalyticsEvent& event) {
    nlohmann::json j{{"event", event.event}};
    if (event.event == "progression") {
        j["status"] = ProgressionStatusName(event.status);
        j["progression"] = event.progression;
    }
    if (event.score) j["score"] = *event.score;
    return j;
}

// ---- File back end ----

FileAnalyticsBackend::FileAnalyticsBackend(std::string path) : path_(std::move(path)) {}

FileAnalyticsBackend::~FileAnalyticsBackend() {
    if (file_) std::fclose(file_);
}

bool FileAnalyticsBackend::Open() {
    // Read access is needed for the pread of the last byte below; O_APPEND puts each write at the
    // end of the file.
    const int fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (!failed_)
            Log::Write("analytics: cannot open " + path_ + " (" + std::strerror(errno) + ")");
        failed_ = true;
        return false;
    }
    // A process killed in the middle of a line leaves it unterminated; end it, so
    // that the next event starts a line of its own.
    struct stat info {};
    // Starting from a newline means an empty file, or one whose last byte cannot be read, gets no
    // extra line end.
    char last = '\n';
    if (::fstat(fd, &info) == 0 && info.st_size > 0 &&
        ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n') {
        if (::write(fd, "\n", 1) != 1)
            Log::Write("analytics: cannot end the last line of " + path_);
    }
    // On success the stream owns the descriptor and the destructor's fclose closes both; on
    // failure it still has to be closed by hand.
    file_ = ::fdopen(fd, "a");
    if (!file_) {
        ::close(fd);
        if (!failed_) Log::Write("analytics: cannot open " + path_);
        failed_ = true;
        return false;
    }
    return true;
}

void FileAnalyticsBackend::Send(const AnalyticsEvent& event) {
    // A failed open loses this event for the file but is tried again at the next one, since
    // failed_ only silences the log.
    if (!file_ && !Open()) return;
    nlohmann::json j = ToJson(event);
    j["time"] = UtcNow();
    // The indent of -1 keeps the object on one line. With the replace handler, invalid UTF-8 in a
    // progression name is substituted, where the default handler would throw.
    const std::string line =
        j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Flushed to the kernel (survives the process being killed) and synced to the
    // disk (survives the machine going down) before the game goes on.
    const bool written = std::fputs(line.c_str(), file_) >= 0 && std::fflush(file_) == 0 &&
                         ::fsync(::fileno(file_)) == 0;
    // The flag is shared with Open and never reset, so a write failure after a logged open failure
    // stays silent.
    if (!written && !failed_) {
        Log::Write("analytics: cannot write to " + path_ + " (" + std::strerror(errno) + ")");
        failed_ = true;
    }
}

std::string DefaultAnalyticsPath() {
    return (std::filesystem::path(PlayerDataDir()) / "analytics.jsonl").string();
}

// ---- Client ----

AnalyticsClient::AnalyticsClient(std::unique_ptr<AnalyticsBackend> backend)
    : backend_(std::move(backend)) {}

void AnalyticsClient::Initialize() {
    if (initialized_) {
        Log::Write("analytics: already initialised");
        return;
    }
    initialized_ = true;
    Accept(AnalyticsEvent{.event = "initialize"});
}

void AnalyticsClient::ProgressionEvent(ProgressionStatus status, const std::string& progression) {
    Progression(status, progression, std::nullopt);
}

void AnalyticsClient::ProgressionEvent(ProgressionStatus status, const std::string& progression,
                                       int score) {
    Progression(status, progression, score);
}

void AnalyticsClient::Progression(ProgressionStatus status, const std::string& progression,
                                  std::optional<int> score) {
    // Tested before the initialized check, so a bad status is the one reported when both are
    // wrong.
    if (!Valid(status)) {
        Log::Write("analytics: no progression status number " +
                   std::to_string(static_cast<int>(status)));
        return;
    }
    if (!initialized_) {
        Log::Write("analytics: " + progression + " reported before Initialize; not sent");
        return;
    }
    Accept(AnalyticsEvent{
        .event = "progression", .status = status, .progression = progression, .score = score});
}

void AnalyticsClient::Accept(AnalyticsEvent event) {
    // The back end has to come first, because the event is moved into the record below.
    if (backend_) backend_->Send(event);
    // Dropping the oldest keeps the newest 10,000; once full, each new event shifts the whole
    // vector.
    if (events_.size() >= kMaxKeptEvents) events_.erase(events_.begin());
    events_.push_back(std::move(event));
}

std::vector<AnalyticsEvent> AnalyticsClient::TakeEvents() {
    std::vector<AnalyticsEvent> out;
    // The swap hands over the record without copying and leaves an empty one to go on with.
    out.swap(events_);
    return out;
}

}  // namespace hex
