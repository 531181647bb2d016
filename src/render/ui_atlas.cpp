#include "render/ui_atlas.h"

#include <algorithm>

#include "platform/ui/sprites.h"

namespace hex {
namespace {

// Space around each picture, filled with its edge texels, and the grid
// pictures start on: the smaller mip levels then never mix neighbours.
constexpr int kPadding = 8;
constexpr int kMipLevels = 3;
static_assert(kPadding % (1 << kMipLevels) == 0,
              "pictures must start on the grid of the smallest mip level");

int RoundUp(int v) {
    return (v + kPadding - 1) / kPadding * kPadding;
}

// The next smaller mip level of a w x h RGBA block (both even): each texel the
// mean of four. Blocks sit on the padding grid, so each level of a picture is
// made from its own texels alone and goes up on its own, without redoing the page.
std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& rgba, int w, int h) {
    const int hw = w / 2, hh = h / 2;
    std::vector<uint8_t> out(static_cast<size_t>(hw) * hh * 4);
    for (int y = 0; y < hh; ++y) {
        for (int x = 0; x < hw; ++x) {
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int sx, int sy) {
                    return static_cast<int>(rgba[(static_cast<size_t>(sy) * w + sx) * 4 + c]);
                };
                const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                at(2 * x + 1, 2 * y + 1);
                out[(static_cast<size_t>(y) * hw + x) * 4 + c] =
                    static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

}  // namespace

bool ShelfPacker::Place(int w, int h, int* x, int* y) {
    if (w > size_ || h > size_) return false;
    for (Shelf& shelf : shelves_) {
        if (h <= shelf.height && shelf.used + w <= size_) {
            *x = shelf.used;
            *y = shelf.y;
            shelf.used += w;
            return true;
        }
    }
    if (top_ + h > size_) return false;
    shelves_.push_back({top_, h, w});
    *x = 0;
    *y = top_;
    top_ += h;
    return true;
}

UiAtlas::~UiAtlas() {
    if (!gl::Usable()) return;
    for (Page& page : pages_) gl::DeleteTextures(1, &page.texture);
}

void UiAtlas::Init() {
    NewPage();
    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    bool ok = false;
    white_ = Insert(4, 4, white.data(), &ok);
    // The middle of the patch: filtering never reaches its border.
    const glm::vec2 middle = (white_.uvMin + white_.uvMax) * 0.5f;
    white_.uvMin = white_.uvMax = middle;
}

void UiAtlas::NewPage() {
    Page page;
    gl::GenTextures(1, &page.texture);
    gl::BindTexture(GL_TEXTURE_2D, page.texture);
    // Every level starts empty; pictures fill their own blocks of each level.
    for (int level = 0; level <= kMipLevels; ++level) {
        const int side = kPageSize >> level;
        gl::TexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       nullptr);
    }
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kMipLevels);
    pages_.push_back(std::move(page));
}

AtlasRegion UiAtlas::Insert(int width, int height, const uint8_t* rgba, bool* ok) {
    const int paddedW = RoundUp(width + 2 * kPadding), paddedH = RoundUp(height + 2 * kPadding);
    *ok = false;
    if (paddedW > kPageSize || paddedH > kPageSize) return {};
    int x = 0, y = 0;
    if (!pages_.back().packer.Place(paddedW, paddedH, &x, &y)) {
        NewPage();
        if (!pages_.back().packer.Place(paddedW, paddedH, &x, &y)) return {};
    }
    // The picture with its edge texels repeated into the padding, so filtering
    // at its border sees the border's own colour.
    std::vector<uint8_t> block(static_cast<size_t>(paddedW) * paddedH * 4);
    for (int by = 0; by < paddedH; ++by) {
        const int sy = std::clamp(by - kPadding, 0, height - 1);
        for (int bx = 0; bx < paddedW; ++bx) {
            const int sx = std::clamp(bx - kPadding, 0, width - 1);
            const uint8_t* from = rgba + (static_cast<size_t>(sy) * width + sx) * 4;
            std::copy(from, from + 4, block.data() + (static_cast<size_t>(by) * paddedW + bx) * 4);
        }
    }
    Page& page = pages_.back();
    gl::BindTexture(GL_TEXTURE_2D, page.texture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, x, y, paddedW, paddedH, GL_RGBA, GL_UNSIGNED_BYTE,
                      block.data());
    int w = paddedW, h = paddedH;
    for (int level = 1; level <= kMipLevels; ++level) {
        block = HalfSize(block, w, h);
        w /= 2;
        h /= 2;
        gl::TexSubImage2D(GL_TEXTURE_2D, level, x >> level, y >> level, w, h, GL_RGBA,
                          GL_UNSIGNED_BYTE, block.data());
    }
    *ok = true;
    const float size = static_cast<float>(kPageSize);
    AtlasRegion region;
    region.page = static_cast<int>(pages_.size()) - 1;
    region.uvMin = glm::vec2(x + kPadding, y + kPadding) / size;
    region.uvMax = glm::vec2(x + kPadding + width, y + kPadding + height) / size;
    return region;
}

const AtlasRegion* UiAtlas::SpriteRegion(const std::shared_ptr<const Sprite>& sprite) {
    if (!sprite) return nullptr;
    auto it = sprites_.find(sprite.get());
    if (it != sprites_.end()) return &it->second.second;
    const std::vector<uint8_t>& pixels = sprite->pixels();
    if (pixels.size() != static_cast<size_t>(sprite->width()) * sprite->height() * 4) {
        return nullptr;
    }
    bool ok = false;
    const AtlasRegion region = Insert(sprite->width(), sprite->height(), pixels.data(), &ok);
    if (!ok) return nullptr;
    // The library may replace a sprite; holding it keeps its address from being reused.
    auto& entry = sprites_[sprite.get()];
    entry = {sprite, region};
    return &entry.second;
}

const AtlasRegion* UiAtlas::Add(const std::string& key, int width, int height,
                                const uint8_t* rgba) {
    auto it = named_.find(key);
    if (it != named_.end()) return &it->second;
    if (width <= 0 || height <= 0) return nullptr;
    bool ok = false;
    const AtlasRegion region = Insert(width, height, rgba, &ok);
    if (!ok) return nullptr;
    return &(named_[key] = region);
}

const AtlasRegion* UiAtlas::Find(const std::string& key) const {
    auto it = named_.find(key);
    return it == named_.end() ? nullptr : &it->second;
}

GLuint UiAtlas::Texture(int page) {
    if (page < 0 || page >= pageCount()) return 0;
    const GLuint texture = pages_[static_cast<size_t>(page)].texture;
    gl::BindTexture(GL_TEXTURE_2D, texture);
    return texture;
}

}  // namespace hex
