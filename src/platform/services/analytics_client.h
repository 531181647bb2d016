#pragma once
// The analytics service client: an initialise operation and progression events
// (start, complete, fail of a named progression, with an optional score).
//
// The client keeps an in-memory record of what it accepted (all the headless
// run has) and hands every event to an output back end, if there is one: the
// file back end appends one JSON object per line to analytics.jsonl in the
// player's data folder and makes each line durable before the call returns,
// so a line survives the process being killed right after the event.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"

namespace hex {

// The outcome a progression event reports.
enum class ProgressionStatus { Start, Complete, Fail };

// "start", "complete" or "fail"; "unknown" outside the enum.
std::string_view ProgressionStatusName(ProgressionStatus status);

// One event the client accepted.
struct AnalyticsEvent {
    std::string event;                                    // "initialize" or "progression"
    ProgressionStatus status = ProgressionStatus::Start;  // progression events only
    std::string progression;                              // e.g. "Level0"; progression events only
    std::optional<int> score;                             // when the game gave one
};

// The event as one JSON object: {"event":..., "status":..., "progression":..., "score":...}.
nlohmann::json ToJson(const AnalyticsEvent& event);

// Where accepted events go besides the in-memory record.
class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    // Delivers one event.
    virtual void Send(const AnalyticsEvent& event) = 0;
};

// Appends each event as one JSON line (with a UTC "time") to a file, flushed and
// synced to the disk per event. A file that cannot be opened or written gets one
// log line and the game plays on.
class FileAnalyticsBackend : public AnalyticsBackend {
public:
    // Appends to `path` (created with owner-only access); opened at the first event.
    explicit FileAnalyticsBackend(std::string path);
    ~FileAnalyticsBackend() override;
    FileAnalyticsBackend(const FileAnalyticsBackend&) = delete;
    FileAnalyticsBackend& operator=(const FileAnalyticsBackend&) = delete;

    void Send(const AnalyticsEvent& event) override;
    // The file written to.
    const std::string& path() const { return path_; }

private:
    bool Open();

    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;  // a failure was logged; later ones are not, to keep the log readable
};

// PlayerDataDir()/analytics.jsonl.
std::string DefaultAnalyticsPath();

class AnalyticsClient : public Service {
public:
    // Without a back end the events are only recorded (headless).
    explicit AnalyticsClient(std::unique_ptr<AnalyticsBackend> backend = nullptr);

    // Starts the client. A second call logs one line and does nothing.
    void Initialize();
    // Whether Initialize has run.
    bool initialized() const { return initialized_; }
    // Reports a progression event without a score. Before Initialize the event is
    // refused with one log line, as a service client that has not started would.
    void ProgressionEvent(ProgressionStatus status, const std::string& progression);
    // Reports a progression event with a score.
    void ProgressionEvent(ProgressionStatus status, const std::string& progression, int score);

    // The events accepted so far (at most the newest 10,000).
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    // The events accepted so far, forgetting them.
    std::vector<AnalyticsEvent> TakeEvents();

private:
    void Accept(AnalyticsEvent event);
    void Progression(ProgressionStatus status, const std::string& progression,
                     std::optional<int> score);

    std::unique_ptr<AnalyticsBackend> backend_;
    std::vector<AnalyticsEvent> events_;
    bool initialized_ = false;
};

}  // namespace hex
