/*
 * Builds three screen-space overlays, each on a canvas of its own with a sorting order that puts
 * it over the game. Each builder makes the canvas, hangs a background and text on it, then clears
 * raycastTarget on the graphics found there, so presses pass through. That sweep has to follow the
 * last graphic added, because it reaches only those that already exist. After that the notice is
 * left to a NoticeTimer, the save banner to a SaveWatch that holds a reference to it, and the veil
 * stays inactive until it is looked up by name.
 */
#include "game/content/notice.h"

#include <algorithm>

#include "game/content/ui_kit.h"
#include "game/ui/notice.h"
#include "platform/ui/canvas.h"

namespace hex::content {
namespace {

// Drawn over every canvas of the game.
constexpr int kNoticeSortingOrder = 100;
constexpr float kLineHeight = 44.0f;

}  // namespace

void BuildNotice(Scene& scene, const std::string& text) {
    using namespace ui_kit;
    if (text.empty()) return;
    // Only written line breaks count, not wrapping: "a\nb" gives 2 lines and a panel 70 + 44 * 2 =
    // 158 high.
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    Canvas& canvas = CreateCanvas(scene, "noticeCanvas", RenderMode::ScreenSpaceOverlay);
    canvas.sortingOrder = kNoticeSortingOrder;
    const glm::vec2 size(1000.0f, 70.0f + kLineHeight * static_cast<float>(lines));
    // Under the top bar and the area card, over the map.
    GameObject& panel = Panel(scene, "notice", canvas.transform(), kTop,
                              glm::vec2(0.0f, -430.0f - size.y / 2.0f), size);
    Label(scene, "noticeText", panel.transform(), kCentre, glm::vec2(0.0f), size - 60.0f, text,
          36.0f);
    // Presses go through to the game below.
    for (Graphic* graphic : panel.GetComponentsInChildren<Graphic>())
        graphic->raycastTarget = false;
    canvas.gameObject().AddComponent<NoticeTimer>();
}

void BuildSaveWatch(Scene& scene) {
    using namespace ui_kit;
    Canvas& canvas = CreateCanvas(scene, "saveWatchCanvas", RenderMode::ScreenSpaceOverlay);
    canvas.sortingOrder = kNoticeSortingOrder;
    // A slim strip along the top edge, like a warning of the system's: in sight
    // on every screen while hiding little of any.
    const glm::vec2 size(1080.0f, 56.0f);
    RectTransform& strip = Place(scene, "saveWatchBanner", canvas.transform(), kTop,
                                 glm::vec2(0.0f, -size.y / 2.0f), size);
    AddImage(strip.gameObject(), "", UiColor(kRed, 0.92f));
    Label(scene, "saveWatchText", strip.transform(), kCentre, glm::vec2(0.0f), size,
          "Progress is not being saved: the save file cannot be written", 28.0f, UiColor(kPanel),
          true);
    GameObject& banner = strip.gameObject();
    for (Graphic* graphic : banner.GetComponentsInChildren<Graphic>())
        graphic->raycastTarget = false;
    // Only the strip is switched off. SaveWatch sits on the canvas object, which stays active
    // while the banner is hidden.
    banner.SetActive(false);
    canvas.gameObject().AddComponent<SaveWatch>(Ref<GameObject>(&banner));
}

void BuildPauseVeil(Scene& scene) {
    using namespace ui_kit;
    Canvas& canvas = CreateCanvas(scene, kPauseVeilName, RenderMode::ScreenSpaceOverlay);
    // One above the order shared by the notice and the save banner, so the veil covers both.
    canvas.sortingOrder = kNoticeSortingOrder + 1;
    RectTransform& veil = Fill(scene, "veil", canvas.transform());
    AddImage(veil.gameObject(), "", glm::vec4(0.15f, 0.2f, 0.22f, 0.45f));
    Label(scene, "pausedText", veil.transform(), kCentre, glm::vec2(0.0f, 120.0f),
          glm::vec2(900.0f, 120.0f), "PAUSED", 96.0f, UiColor(kPanel), true);
    Label(scene, "pausedHint", veil.transform(), kCentre, glm::vec2(0.0f, 20.0f),
          glm::vec2(900.0f, 60.0f), "Come back to the window to play on", 40.0f, UiColor(kPanel),
          false);
    for (Graphic* graphic : canvas.gameObject().GetComponentsInChildren<Graphic>())
        graphic->raycastTarget = false;
    canvas.gameObject().SetActive(false);
}

}  // namespace hex::content
