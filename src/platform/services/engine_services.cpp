/*
 * Installs the engine's services in one fixed sequence and moves each back end into the service
 * that will own it.
 */
#include "platform/services/engine_services.h"

#include "platform/audio/audio.h"
#include "platform/fx/particles.h"
#include "platform/input/input.h"
#include "platform/input/pointer_colliders.h"
#include "platform/physics/physics.h"
#include "platform/services/analytics_client.h"
#include "platform/services/haptics.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"
#include "platform/ui/sprites.h"
#include "platform/ui/ui_events.h"

namespace hex {

void InstallEngineServices(Engine& engine, ServiceBackends backends, int screenWidth,
                           int screenHeight) {
    // Goes first, so its saved values are loaded before any later service is built. A null store
    // back end is replaced by an in-memory one, with a log line.
    engine.Install<Store>(engine, std::move(backends.store));
    engine.Install<Tweens>(engine);
    engine.Install<Physics>(engine);
    // The size is set on the service Install returns, before the pointer services below are
    // installed.
    engine.Install<Input>(engine).SetScreenSize(screenWidth, screenHeight);
    engine.Install<UiEvents>(engine);
    engine.Install<PointerColliders>(engine);
    engine.Install<Particles>(engine);
    engine.Install<AudioMixer>();  // before Audio, which takes its master volume
    engine.Install<Audio>(engine);
    engine.Install<Haptics>(engine, std::move(backends.haptics));
    engine.Install<AnalyticsClient>(std::move(backends.analytics));
    engine.Install<SpriteLibrary>();
}

}  // namespace hex
