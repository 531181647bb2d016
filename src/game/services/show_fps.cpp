#include "game/services/show_fps.h"

#include <charconv>
#include <cmath>

namespace hex {
namespace {

// The shortest text that reads back as the same float: plain digits for the
// whole numbers shown here.
std::string FloatText(float value) {
    if (std::isinf(value)) return value > 0.0f ? "Infinity" : "-Infinity";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

constexpr float kSettleAllowance = 0.001f;

}  // namespace

void ShowFPS::Update() {
    Engine* engine = scene().engine();
    const float dt = engine ? engine->time().deltaTime : 0.0f;
    deltaTime += (dt - deltaTime) * 0.1f;
    // The 32-bit average settles a hair short of a steady frame time; without
    // the allowance the ceiling would show 31 at a steady 30.
    const float fps = std::ceil(1.0f / deltaTime - kSettleAllowance);
    if (fpsText) fpsText->text = "FPS : " + FloatText(fps);
}

}  // namespace hex
