#pragma once
// Textures of the user interface: sprites and glyphs packed into a few large
// pages, so that a whole canvas draws with one texture and few draw calls.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "render/gl_api.h"

namespace hex {

class Sprite;

// Places rectangles in a square page in rows ("shelves"), left to right.
class ShelfPacker {
public:
    explicit ShelfPacker(int size) : size_(size) {}
    // Finds room for w x h; false when the page is full.
    bool Place(int w, int h, int* x, int* y);

private:
    struct Shelf {
        int y;
        int height;
        int used;
    };
    int size_;
    int top_ = 0;
    std::vector<Shelf> shelves_;
};

// Where a picture lies in the atlas: its page and texture coordinates
// (0, 0 at the picture's bottom left; rows of the pages run from the bottom).
struct AtlasRegion {
    int page = 0;
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

// The pages of user-interface pictures and where each one lies.
class UiAtlas {
public:
    // Side of a page in texels.
    static constexpr int kPageSize = 2048;

    UiAtlas() = default;
    ~UiAtlas();
    UiAtlas(const UiAtlas&) = delete;
    UiAtlas& operator=(const UiAtlas&) = delete;

    // Creates the first page with a white patch for plain colours.
    void Init();
    // The region of a sprite, uploaded the first time it is asked for; null for
    // a sprite larger than a page.
    const AtlasRegion* SpriteRegion(const std::shared_ptr<const Sprite>& sprite);
    // Adds an RGBA picture (rows from the bottom) under `key`, or returns the
    // one already there; null when it does not fit a page.
    const AtlasRegion* Add(const std::string& key, int width, int height, const uint8_t* rgba);
    // The picture added under `key`, or null.
    const AtlasRegion* Find(const std::string& key) const;
    // A region of plain white, for images without a sprite.
    const AtlasRegion& white() const { return white_; }
    // The texture of a page; makes its smaller levels current first.
    GLuint Texture(int page);
    int pageCount() const { return static_cast<int>(pages_.size()); }

private:
    struct Page {
        GLuint texture = 0;
        ShelfPacker packer{kPageSize};
    };
    AtlasRegion Insert(int width, int height, const uint8_t* rgba, bool* ok);
    void NewPage();

    std::vector<Page> pages_;
    std::map<const Sprite*, std::pair<std::shared_ptr<const Sprite>, AtlasRegion>> sprites_;
    std::map<std::string, AtlasRegion> named_;
    AtlasRegion white_;
};

}  // namespace hex
