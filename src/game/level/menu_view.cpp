#include "game/level/menu_view.h"

#include "game/level/level_info.h"

namespace hex {

void MenuViewPlacer::Update() {
    // The level generator spawns the level in its first-frame call, so by the
    // first per-frame call the level object is known; a scene without one keeps
    // the authored view.
    if (const LevelInfo* level = LevelInfo::instance.get()) {
        transform().SetPosition(level->cameraPos + fromPlayView_);
    }
    SetEnabled(false);
}

}  // namespace hex
