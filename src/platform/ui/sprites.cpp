/*
 * Sprites run their painter on demand and cache the bytes, while the library shares them by name.
 * The cache is filled inside a const method without a lock, so the first pixels() call on a sprite
 * must not overlap another.
 */
#include "platform/ui/sprites.h"

#include <algorithm>

#include "platform/core/log.h"

namespace hex {

Sprite::Sprite(std::string name, int width, int height, glm::vec4 border, Painter painter)
    : name_(std::move(name)),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      border_(border),
      painter_(std::move(painter)) {}

const std::vector<uint8_t>& Sprite::pixels() const {
    if (!painted_) {
        // Set before painting, so a painter that gives a wrong size is neither run nor logged
        // again.
        painted_ = true;
        if (painter_) pixels_ = painter_(width_, height_);
        // Four bytes per pixel: a 2 x 2 sprite needs 16. A sprite without a painter has 0 bytes
        // and takes the same fallback.
        const size_t expected = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
        if (pixels_.size() != expected) {
            Log::Write("Sprite " + name_ + ": painter gave " + std::to_string(pixels_.size()) +
                       " bytes, expected " + std::to_string(expected) + "; left transparent");
            pixels_.assign(expected, 0);
        }
    }
    return pixels_;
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

// Null is ignored. Holders of a replaced sprite keep it alive through their own pointer.
void SpriteLibrary::Add(std::shared_ptr<const Sprite> sprite) {
    if (!sprite) return;
    sprites_[sprite->name()] = std::move(sprite);
}

}  // namespace hex
