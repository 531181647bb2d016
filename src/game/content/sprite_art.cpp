/*
 * Turns entries of the sprite_shapes table into Sprite objects. Lookups by name scan that table,
 * and both Make and AddTo go through MakeFrom, which passes the paint function along instead of
 * calling it.
 */
#include "game/content/sprite_art.h"

#include <algorithm>
#include <cmath>

#include "game/content/sprite_shapes.h"

namespace hex::sprite_art {
namespace {

const sprite_shapes::Picture* Find(const std::string& name) {
    for (const auto& entry : sprite_shapes::Table()) {
        if (name == entry.name) return &entry;
    }
    return nullptr;
}

std::shared_ptr<Sprite> MakeFrom(const sprite_shapes::Picture& entry, int pixelHeight) {
    const int height = std::max(pixelHeight, 1);
    const int width =
        std::max(1, static_cast<int>(std::lround(entry.aspect * static_cast<float>(height))));
    const float border = std::ceil(entry.borderFraction * static_cast<float>(height));
    return std::make_shared<Sprite>(entry.name, width, height, glm::vec4(border), entry.paint);
}

}  // namespace

std::shared_ptr<Sprite> Make(const std::string& name, int pixelHeight) {
    const sprite_shapes::Picture* entry = Find(name);
    return entry ? MakeFrom(*entry, pixelHeight) : nullptr;
}

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& entry : sprite_shapes::Table()) out.emplace_back(entry.name);
        return out;
    }();
    return names;
}

int DefaultHeight(const std::string& name) {
    const sprite_shapes::Picture* entry = Find(name);
    return entry ? entry->defaultHeight : 0;
}

void AddTo(SpriteLibrary& library) {
    for (const auto& entry : sprite_shapes::Table()) {
        if (!library.Has(entry.name)) library.Add(MakeFrom(entry, entry.defaultHeight));
    }
}

}  // namespace hex::sprite_art
