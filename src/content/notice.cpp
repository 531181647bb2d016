#include "content/notice.h"

#include <algorithm>

#include "content/ui_kit.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace hex {

void NoticeTimer::Update() {
    Engine* engine = scene().engine();
    if (!engine) return;
    shown_ += engine->time().unscaledDeltaTime;
    const Input* input = engine->Find<Input>();
    if (shown_ >= seconds_ || (input && input->GetPointerDown())) gameObject().SetActive(false);
}

namespace content {
namespace {

// Drawn over every canvas of the game.
constexpr int kNoticeSortingOrder = 100;
constexpr float kLineHeight = 44.0f;

}  // namespace

void BuildNotice(Scene& scene, const std::string& text) {
    using namespace ui_kit;
    if (text.empty()) return;
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    Canvas& canvas = CreateCanvas(scene, "noticeCanvas", RenderMode::ScreenSpaceOverlay);
    canvas.sortingOrder = kNoticeSortingOrder;
    const glm::vec2 size(1000.0f, 70.0f + kLineHeight * static_cast<float>(lines));
    // Under the top bar and the area card, over the map.
    GameObject& panel = Panel(scene, "notice", canvas.transform(), kTop,
                              glm::vec2(0.0f, -430.0f - size.y / 2.0f), size);
    Label(scene, "noticeText", panel.transform(), kCentre, glm::vec2(0.0f), size - 60.0f, text, 36.0f);
    // Presses go through to the game below.
    for (Graphic* graphic : panel.GetComponentsInChildren<Graphic>()) graphic->raycastTarget = false;
    canvas.gameObject().AddComponent<NoticeTimer>();
}

}  // namespace content
}  // namespace hex
