#pragma once
// The building blocks of the game's panels: placed rectangles, white rounded
// panels with a soft shadow, labels, buttons and the palette, so that every
// panel builder speaks the same visual language.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "game/content/game_data.h"
#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace hex {
class UIController;
}  // namespace hex

namespace hex::content::ui_kit {

// Palette (sRGB).
inline constexpr unsigned kPanel = 0xFFFFFF;
inline constexpr unsigned kAccent = 0xFF9800;
// The accent for small words on light and gold faces (a level), where the
// accent itself is too faint to read.
inline constexpr unsigned kAccentText = 0xBF360C;
inline constexpr unsigned kText = 0x37474F;
inline constexpr unsigned kGreen = 0x43A047;
inline constexpr unsigned kRed = 0xE53935;
inline constexpr unsigned kGold = 0xFFC107;
inline constexpr unsigned kMuted = 0xB0BEC5;
// Quiet words on a white panel (a version) that still read.
inline constexpr unsigned kQuietText = 0x546E7A;
// A control that cannot act now: a light grey face with dark words, as an
// "Off" toggle, so that its words read as well as the active ones.
inline constexpr unsigned kIdleFace = 0xCFD8DC;
inline constexpr unsigned kIdleText = 0x455A64;
// A note on a green face with white words (a deeper green than a button's).
inline constexpr unsigned kNoteGreen = 0x2E7D32;
inline constexpr unsigned kTrack = 0xECEFF1;
inline constexpr float kPanelAlpha = 0.95f;

// Anchor points within a parent rectangle.
inline constexpr glm::vec2 kCentre{0.5f, 0.5f};
inline constexpr glm::vec2 kTop{0.5f, 1.0f};
inline constexpr glm::vec2 kBottom{0.5f, 0.0f};
inline constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 kTopRight{1.0f, 1.0f};

// A rectangle of `size` whose centre lies `offset` from the anchor point of its parent.
RectTransform& Place(Scene& scene, const std::string& name, Transform& parent, glm::vec2 anchor,
                     glm::vec2 offset, glm::vec2 size);
// A rectangle that fills its parent.
RectTransform& Fill(Scene& scene, const std::string& name, Transform& parent);

// An image on an element; sliced sprites keep their round corners at any size.
Image& AddImage(GameObject& object, const std::string& sprite, glm::vec4 color,
                bool sliced = false);
// A picture that ignores the pointer (icons, decorations, flying effects).
Image& Decoration(Scene& scene, const std::string& name, Transform& parent, glm::vec2 anchor,
                  glm::vec2 offset, glm::vec2 size, const std::string& sprite, glm::vec4 color);

// A white rounded panel at 95 % over a soft shadow; its contents go under the
// returned object. The panel takes presses, so nothing behind it does.
GameObject& Panel(Scene& scene, const std::string& name, Transform& parent, glm::vec2 anchor,
                  glm::vec2 offset, glm::vec2 size);

// A text label in DejaVu Sans, text colour unless told.
Text& Label(Scene& scene, const std::string& name, Transform& parent, glm::vec2 anchor,
            glm::vec2 offset, glm::vec2 size, const std::string& text, float fontSize,
            glm::vec4 color = UiColor(kText), bool bold = false);

// A button whose own image is its face (tinted when pressed or disabled).
Button& MakeButton(Scene& scene, const std::string& name, Transform& parent, glm::vec2 anchor,
                   glm::vec2 offset, glm::vec2 size, const std::string& sprite, glm::vec4 color,
                   bool sliced);
// A rounded button with a white caption.
Button& TextButton(Scene& scene, const std::string& name, Transform& parent, glm::vec2 anchor,
                   glm::vec2 offset, glm::vec2 size, const std::string& caption,
                   unsigned color = kAccent);
// A round button with an icon on it.
Button& IconButton(Scene& scene, const std::string& name, Transform& parent, glm::vec2 anchor,
                   glm::vec2 offset, float diameter, const std::string& icon, unsigned face,
                   unsigned iconColor);

// Binds a press to a method of the controller, with the button click sound.
void Bind(Button& button, UIController& ui, void (UIController::*method)());
// Binds a press to a function, with the button click sound.
void Bind(Button& button, std::function<void()> fn);

// The silhouette sprite and colour of an element kind, as
// data/looks.json gives them (a grey circle for a kind it has no look for).
struct ElementLook {
    std::string sprite;
    unsigned color;
};
ElementLook LookOf(const LooksDef& looks, TileType tileType);

// Registers the game's pictures (sprite_art) and its composed sprites (card
// backgrounds by level, upgrade pictures by element and level, the restart
// arrow) with the engine's sprite library, installing the library if the
// engine has none yet. Pictures the library already holds stay as they are.
void AddGameSprites(Engine& engine, const LooksDef& looks, const std::vector<TileType>& tileTypes);
// The card background sprite for an element level.
std::string CardBackgroundSprite(int level);
// The upgrade picture of an element kind at a level.
std::string UpgradePictureSprite(TileType tileType, int level);
// The name of the restart arrow sprite.
inline constexpr const char* kRestartSprite = "restart_arrow";

}  // namespace hex::content::ui_kit
