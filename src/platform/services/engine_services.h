#pragma once
// The engine services a game runs on, installed in the order they rely on one
// another: the store, tweens, physics, input, the pointer routing to UI and
// colliders, particles, audio, haptics, analytics and the sprite library.

#include <memory>

#include "platform/core/engine.h"

namespace hex {

class StoreBackend;
class HapticsBackend;
class AnalyticsBackend;

// Where the services that talk to the outside go. A null haptics or analytics
// back end keeps what is asked of it for tests to read; the store needs one.
struct ServiceBackends {
    std::unique_ptr<StoreBackend> store;
    std::unique_ptr<HapticsBackend> haptics;
    std::unique_ptr<AnalyticsBackend> analytics;
};

// Installs every service on `engine`, the input laid out for a screen of
// `screenWidth` x `screenHeight` pixels. Audio starts without a device (see
// StartSdlAudio for the real one).
void InstallEngineServices(Engine& engine, ServiceBackends backends, int screenWidth = 1080,
                           int screenHeight = 1920);

}  // namespace hex
