#pragma once
// Small helpers shared by the files of the user interface controller: showing
// and hiding through references that may be empty or destroyed, saturating
// arithmetic for coin amounts, and the controllers the interface talks to.

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "game/merge/merge_game_play.h"
#include "game/ui/ui_controller.h"
#include "platform/core/engine.h"
#include "platform/ui/shown.h"
#include "platform/ui/widgets.h"

namespace hex::ui_detail {

// Shows or hides the object behind a reference; an empty or destroyed one is skipped.
template <class T>
void Show(const Ref<T>& ref, bool shown) {
    if (T* t = ref.if_alive()) {
        if constexpr (std::is_same_v<T, GameObject>) {
            t->SetActive(shown);
        } else {
            t->gameObject().SetActive(shown);
        }
    }
}

// Sets a label's text when the label exists.
inline void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.if_alive()) t->text = text;
}

// Enables or disables a button when it exists.
inline void SetInteractable(const Ref<Button>& button, bool interactable) {
    if (Button* b = button.if_alive()) b->interactable = interactable;
}

// A 64-bit amount brought into the 32-bit range, as the coin store keeps it.
inline int SaturateToInt(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int>(value);
}

// a * b, saturated to the 32-bit range (a reward must never wrap around).
inline int SaturatingMultiply(int64_t a, int64_t b) {
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        return (a < 0) != (b < 0) ? std::numeric_limits<int32_t>::min()
                                  : std::numeric_limits<int32_t>::max();
    }
    return SaturateToInt(product);
}

// The star rating of a changed share of the level; never 0.
inline int StarRating(int percentage) {
    if (percentage <= 39) return 1;
    if (percentage <= 79) return 2;
    return 3;
}

// A percentage truncated toward zero; a value that is not a number reads as 0.
inline int TruncatePercentage(float percentage) {
    if (!(percentage == percentage)) return 0;
    if (percentage >= 1e9f) return 1000000000;
    if (percentage <= -1e9f) return -1000000000;
    return static_cast<int>(percentage);
}

// The merge controller the interface works with: its own reference, else the slot.
inline MergeGamePlay* MergeOf(const UIController& ui) {
    if (MergeGamePlay* merge = ui._mergeGamePlay.if_alive()) return merge;
    return MergeGamePlay::instance.get();
}

}  // namespace hex::ui_detail
