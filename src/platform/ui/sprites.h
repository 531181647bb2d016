#pragma once
// Sprites: named RGBA pictures, painted in code by whoever adds them
// (platform/ui/sprite_raster.h has the drawing primitives). Pixels are painted
// the first time they are asked for, so headless runs, which never draw, never
// pay for them. Pixel rows run from the bottom up (texture order), straight
// alpha.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace hex {

// One picture.
class Sprite {
public:
    // Paints `width` x `height` RGBA8 pixels.
    using Painter = std::function<std::vector<uint8_t>(int width, int height)>;

    Sprite(std::string name, int width, int height, glm::vec4 border, Painter painter);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Nine-slice borders in pixels: left, bottom, right, top (zero: not sliced).
    glm::vec4 border() const { return border_; }
    // RGBA8, straight alpha, rows from the bottom; painted at the first call.
    const std::vector<uint8_t>& pixels() const;
    // True once the pixels exist.
    bool painted() const { return painted_; }

private:
    std::string name_;
    int width_;
    int height_;
    glm::vec4 border_;
    Painter painter_;
    mutable std::vector<uint8_t> pixels_;
    mutable bool painted_ = false;
};

// The sprites by name, empty until someone adds to it. The renderer uploads
// them; images refer to them by name.
class SpriteLibrary : public Service {
public:
    // The sprite of that name, or null (an unknown name is logged once).
    std::shared_ptr<const Sprite> Get(const std::string& name) const;
    bool Has(const std::string& name) const { return sprites_.count(name) != 0; }
    // Every name, sorted.
    std::vector<std::string> Names() const;
    // Adds a sprite, replacing one of the same name.
    void Add(std::shared_ptr<const Sprite> sprite);

private:
    std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
    mutable std::set<std::string> reported_;
};

}  // namespace hex
