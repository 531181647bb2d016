#include "platform/ui/sprites.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/ui/sprite_shapes.h"

namespace hex {
namespace {

const sprite_shapes::BuiltIn* FindBuiltIn(const std::string& name) {
    for (const auto& entry : sprite_shapes::Table()) {
        if (name == entry.name) return &entry;
    }
    return nullptr;
}

}  // namespace

Sprite::Sprite(std::string name, int width, int height, glm::vec4 border, Painter painter)
    : name_(std::move(name)),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      border_(border),
      painter_(std::move(painter)) {}

const std::vector<uint8_t>& Sprite::pixels() const {
    if (!painted_) {
        painted_ = true;
        if (painter_) pixels_ = painter_(width_, height_);
        const size_t expected = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
        if (pixels_.size() != expected) {
            Log::Write("Sprite " + name_ + ": painter gave " + std::to_string(pixels_.size()) +
                       " bytes, expected " + std::to_string(expected) + "; left transparent");
            pixels_.assign(expected, 0);
        }
    }
    return pixels_;
}

SpriteLibrary::SpriteLibrary() {
    for (const auto& entry : sprite_shapes::Table()) {
        Add(MakeBuiltIn(entry.name, entry.defaultHeight));
    }
}

std::shared_ptr<const Sprite> SpriteLibrary::Get(const std::string& name) const {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    if (reported_.insert(name).second) Log::Write("SpriteLibrary: no sprite named " + name);
    return nullptr;
}

std::vector<std::string> SpriteLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(sprites_.size());
    for (const auto& [name, sprite] : sprites_) names.push_back(name);
    return names;
}

void SpriteLibrary::Add(std::shared_ptr<const Sprite> sprite) {
    if (!sprite) return;
    sprites_[sprite->name()] = std::move(sprite);
}

std::shared_ptr<Sprite> SpriteLibrary::MakeBuiltIn(const std::string& name, int pixelHeight) {
    const sprite_shapes::BuiltIn* entry = FindBuiltIn(name);
    if (!entry) return nullptr;
    const int height = std::max(pixelHeight, 1);
    const int width =
        std::max(1, static_cast<int>(std::lround(entry->aspect * static_cast<float>(height))));
    const float border = std::ceil(entry->borderFraction * static_cast<float>(height));
    return std::make_shared<Sprite>(name, width, height, glm::vec4(border), entry->paint);
}

const std::vector<std::string>& SpriteLibrary::BuiltInNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& entry : sprite_shapes::Table()) out.emplace_back(entry.name);
        return out;
    }();
    return names;
}

int SpriteLibrary::DefaultHeight(const std::string& name) {
    const sprite_shapes::BuiltIn* entry = FindBuiltIn(name);
    return entry ? entry->defaultHeight : 0;
}

}  // namespace hex
