/*
 * Holds the colour and click logic behind the widgets: a press that reaches Click runs the
 * button's handler list, while drawing asks drawColor, which folds the state of a button on the
 * same object into the graphic's own colour.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace hex {

glm::vec4 UiColor(unsigned rgb, float alpha) {
    // 0xFF9800 becomes {1.0, 0.596, 0.0, alpha}, since 0x98 is 152 and 152 / 255 is 0.596.
    return {static_cast<float>((rgb >> 16) & 0xffu) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xffu) / 255.0f,
            static_cast<float>(rgb & 0xffu) / 255.0f, alpha};
}

void HandlerList::Add(std::function<void()> fn) {
    Entry entry;
    entry.fn = std::move(fn);
    entries_.push_back(std::move(entry));
}

void HandlerList::Invoke() const {
    // A copy: a handler may add or remove handlers of this very list.
    const std::vector<Entry> entries = entries_;
    // An entry whose target has died is skipped but stays in the list.
    for (const Entry& entry : entries) {
        if (entry.fn) {
            entry.fn();
        } else if (Component* target = entry.target.if_alive()) {
            entry.method(*target);
        }
    }
}

glm::vec4 DisabledLook(glm::vec4 color) {
    const float grey = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
    return {grey, grey, grey, color.a * 0.45f};
}

glm::vec4 Graphic::drawColor() const {
    const Button* button = gameObject().GetComponent<Button>();
    if (!button || !button->enabled()) return color;
    if (!button->interactable && button->greyWhenDisabled) return DisabledLook(color);
    return color * button->tint();
}

void Image::SetFillAmount(float amount) {
    // NaN is tested first because std::clamp would hand it back: its comparisons with both limits
    // are false.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
}

glm::vec4 Button::tint() const {
    if (!interactable) return disabledTint;
    if (*pressed_) return pressedTint;
    return glm::vec4(1.0f);
}

}  // namespace hex
