// Placed rectangles, panels, labels and buttons for the panel builders.

#include "game/content/ui_kit.h"

#include <algorithm>

#include "game/content/sprite_art.h"
#include "game/services/sound_manager.h"
#include "game/ui/ui_controller.h"

namespace hex::content::ui_kit {

namespace sn = sprite_names;

// Builds interface objects in layers. Place and Fill create an object and lay out its
// RectTransform, and the panels, labels, pictures and buttons start from one of them and add
// Image, Text or Button components. Bind then attaches what a press does, and LookOf turns an
// element kind into a sprite and colour. Place gives both anchor corners the same point and puts
// the pivot in the middle, so the size stays fixed and the offset moves the centre: anchor kTop
// with offset (0, -95) and height 100 covers 45 to 145 units below the parent's top edge.
RectTransform& Place(Scene& scene, const std::string& name, Transform& parent, glm::vec2 anchor,
                     glm::vec2 offset, glm::vec2 size) {
    GameObject& object = CreateUiObject(scene, name, &parent);
    RectTransform& rt = *object.GetComponent<RectTransform>();
    rt.SetLayout(anchor, anchor, glm::vec2(0.5f), size, offset);
    return rt;
}

RectTransform& Fill(Scene& scene, const std::string& name, Transform& parent) {
    GameObject& object = CreateUiObject(scene, name, &parent);
    RectTransform& rt = *object.GetComponent<RectTransform>();
    // The anchors span the parent from corner to corner and the size is added to that span, so
    // zero size and zero offset make the rectangle follow the parent when it is resized.
    rt.SetLayout(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), glm::vec2(0.0f),
                 glm::vec2(0.0f));
    return rt;
}

Image& AddImage(GameObject& object, const std::string& sprite, glm::vec4 color, bool sliced) {
    Image& image = object.AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    if (sliced) image.type = ImageType::Sliced;
    return image;
}

Image& Decoration(Scene& scene, const std::string& name, Transform& parent, glm::vec2 anchor,
                  glm::vec2 offset, glm::vec2 size, const std::string& sprite, glm::vec4 color) {
    RectTransform& rt = Place(scene, name, parent, anchor, offset, size);
    Image& image = AddImage(rt.gameObject(), sprite, color);
    // A picture keeps its proportions inside `size`, so a box of another shape does not stretch
    // it.
    image.preserveAspect = true;
    image.raycastTarget = false;
    return image;
}

GameObject& Panel(Scene& scene, const std::string& name, Transform& parent, glm::vec2 anchor,
                  glm::vec2 offset, glm::vec2 size) {
    RectTransform& root = Place(scene, name, parent, anchor, offset, size);
    // The shadow is 48 units larger than the panel, 24 on each side, and sits 10 lower, so it
    // shows 34 below and 14 above. It is created before the background so that the white face
    // covers its middle.
    RectTransform& shadow =
        Place(scene, "Shadow", root.transform(), kCentre, glm::vec2(0.0f, -10.0f), size + 48.0f);
    Image& soft =
        AddImage(shadow.gameObject(), sn::kShadow, glm::vec4(1.0f, 1.0f, 1.0f, 0.6f), true);
    // The shadow reaches past the panel's edge; without this, presses in that margin would land on
    // it.
    soft.raycastTarget = false;
    RectTransform& face = Fill(scene, "Background", root.transform());
    AddImage(face.gameObject(), sn::kRoundedRect, UiColor(kPanel, kPanelAlpha), true);
    // The root carries no image of its own. Contents added to it later become siblings after
    // "Shadow" and "Background".
    return root.gameObject();
}

Text& Label(Scene& scene, const std::string& name, Transform& parent, glm::vec2 anchor,
            glm::vec2 offset, glm::vec2 size, const std::string& text, float fontSize,
            glm::vec4 color, bool bold) {
    RectTransform& rt = Place(scene, name, parent, anchor, offset, size);
    Text& label = rt.gameObject().AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.bold = bold;
    return label;
}

Button& MakeButton(Scene& scene, const std::string& name, Transform& parent, glm::vec2 anchor,
                   glm::vec2 offset, glm::vec2 size, const std::string& sprite, glm::vec4 color,
                   bool sliced) {
    RectTransform& rt = Place(scene, name, parent, anchor, offset, size);
    AddImage(rt.gameObject(), sprite, color, sliced);
    return rt.gameObject().AddComponent<Button>();
}

Button& TextButton(Scene& scene, const std::string& name, Transform& parent, glm::vec2 anchor,
                   glm::vec2 offset, glm::vec2 size, const std::string& caption, unsigned color) {
    Button& button = MakeButton(scene, name, parent, anchor, offset, size, sn::kRoundedRect,
                                UiColor(color), true);
    // The caption takes 45 % of the button's height, up to 64: a height of 100 gives 45, while 180
    // would give 81 and is held at 64.
    Label(scene, "Caption", button.transform(), kCentre, glm::vec2(0.0f), size, caption,
          std::min(64.0f, size.y * 0.45f), UiColor(0xFFFFFF), true);
    return button;
}

Button& IconButton(Scene& scene, const std::string& name, Transform& parent, glm::vec2 anchor,
                   glm::vec2 offset, float diameter, const std::string& icon, unsigned face,
                   unsigned iconColor) {
    Button& button = MakeButton(scene, name, parent, anchor, offset, glm::vec2(diameter),
                                sn::kCircle, UiColor(face), false);
    // The icon spans 60 % of the face, 78 units on a 130 button, and being a Decoration it leaves
    // presses to the button beneath.
    Decoration(scene, "Icon", button.transform(), kCentre, glm::vec2(0.0f),
               glm::vec2(diameter * 0.6f), icon, UiColor(iconColor));
    return button;
}

namespace {

// The soft click that every menu button makes (the sound manager of the loaded scene).
void PlayClick() {
    // The manager is looked up at each press, not when the button is bound, so a button may be
    // built before it exists. Without one the press is just silent.
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySound("click");
}

}  // namespace

void Bind(Button& button, UIController& ui, void (UIController::*method)()) {
    button.onClick.Add(PlayClick);
    button.onClick.Add(ui, method);
}

void Bind(Button& button, std::function<void()> fn) {
    button.onClick.Add(PlayClick);
    button.onClick.Add(std::move(fn));
}

ElementLook LookOf(const LooksDef& looks, TileType tileType) {
    // A kind without a look still gets a drawable result, so callers need no check of their own.
    if (const ElementLookDef* look = looks.Find(tileType)) return {look->symbol, look->color};
    return {sn::kCircle, kMuted};
}

}  // namespace hex::content::ui_kit
