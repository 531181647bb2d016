/*
 * Defines the static reference that Awake points at the newest manager.
 */
#include "tutorial/tutorial_manager.h"

namespace hex {
Ref<TutorialManager> TutorialManager::instance;
}
