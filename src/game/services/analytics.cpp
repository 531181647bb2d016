// Level progression events for the analytics client, from the one Analytics
// object that outlives scene loads.

#include "game/services/analytics.h"

#include <string>

#include "platform/services/analytics_client.h"

namespace hex {

namespace {

// Start, completion and retry share this text, so the events of level 7 all carry "Level7".
std::string Progression(int gameLevel) {
    return "Level" + std::to_string(gameLevel);
}

// Looked up anew for every event rather than cached; when none is found, callers skip the event
// and do not queue it.
AnalyticsClient* ClientOf(const Component& component) {
    return component.engine().Find<AnalyticsClient>();
}

}  // namespace

void Analytics::Awake() {
    instance.ClaimFirst(*this);
}

void Analytics::Start() {
    if (AnalyticsClient* client = ClientOf(*this)) client->Initialize();
}

void Analytics::GameStartLevel(int gameLevel) {
    if (AnalyticsClient* client = ClientOf(*this)) {
        client->ProgressionEvent(ProgressionStatus::Start, Progression(gameLevel));
    }
}

// The only one of the three events that carries a score.
void Analytics::GameEndLevel(int gameLevel, int score) {
    if (AnalyticsClient* client = ClientOf(*this)) {
        client->ProgressionEvent(ProgressionStatus::Complete, Progression(gameLevel), score);
    }
}

// A retry is reported with the Fail status; the restart's own start event is not sent from here.
void Analytics::GameRetryLevel(int gameLevel) {
    if (AnalyticsClient* client = ClientOf(*this)) {
        client->ProgressionEvent(ProgressionStatus::Fail, Progression(gameLevel));
    }
}

}  // namespace hex
