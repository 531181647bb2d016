/*
 * Loads a TrueType font through stb_truetype and turns strings into placed glyph boxes. After a
 * successful Load, GlyphOf renders a codepoint's distance field at the base size on first request
 * and keeps it. LayoutText decodes the text, splits it into lines and scales those base-size
 * metrics to the wanted size, so one cached field serves every font size.
 */
#include "render/font.h"

#include <fstream>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace hex {
namespace {

// Distance fields reach this many base pixels beyond the outline, enough for
// smooth edges when a glyph is drawn much smaller than its base size.
constexpr int kFieldPadding = 6;
// The field is 128 on the outline and changes by 128 / 6, about 21.3, per base pixel, so outside
// the glyph it reaches 0 at the edge of the padding.
constexpr unsigned char kOnEdge = 128;
constexpr float kDistanceScale = 128.0f / kFieldPadding;

}  // namespace

struct Font::Info {
    stbtt_fontinfo font;
};

// Defined below Info because destroying the owned Info needs its complete type.
Font::Font() = default;
Font::~Font() = default;

bool Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    auto info = std::make_unique<Info>();
    // An empty file counts as a failure without asking stbtt. Members change only after both
    // checks, so a failed Load leaves an earlier font in place.
    const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info->font, data.data(), offset)) return false;
    // stbtt keeps a pointer into the data; moving the vector keeps its buffer.
    data_ = std::move(data);
    info_ = std::move(info);
    scale_ = stbtt_ScaleForPixelHeight(&info_->font, kBaseSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * scale_;
    // Glyphs cached so far came from the previous font and scale.
    glyphs_.clear();
    return true;
}

// Codepoints without a shape, such as a space, get no field but still an advance. With no font
// loaded an empty glyph is cached, which a later Load clears.
const Glyph& Font::GlyphOf(char32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    Glyph glyph;
    if (info_) {
        const int cp = static_cast<int>(codepoint);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info_->font, cp, &advance, &bearing);
        glyph.advance = static_cast<float>(advance) * scale_;
        int w = 0, h = 0, x = 0, y = 0;
        unsigned char* field = stbtt_GetCodepointSDF(&info_->font, scale_, cp, kFieldPadding,
                                                     kOnEdge, kDistanceScale, &w, &h, &x, &y);
        if (field) {
            glyph.width = w;
            glyph.height = h;
            glyph.offsetX = x;
            glyph.offsetY = y;
            // The buffer belongs to stbtt, so its bytes are copied before it is given back.
            glyph.field.assign(field, field + static_cast<size_t>(w) * h);
            stbtt_FreeSDF(field, nullptr);
        }
    }
    return glyphs_.emplace(codepoint, std::move(glyph)).first->second;
}

float Font::Kerning(char32_t left, char32_t right) const {
    if (!info_) return 0.0f;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(left),
                                                            static_cast<int>(right))) *
           scale_;
}

// Bad input does not stop the decoding: a wrong lead byte, a sequence cut off by the end or a
// wrong continuation byte yields one U+FFFD and skips one byte, so the text after it is picked up
// again.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits. For 0xC3 0xA9 it is 0x1F, which leaves 3; then
        // (3 << 6) | 0x29 gives 0xE9.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::vector<PlacedGlyph> LayoutText(Font& font, std::string_view text, float fontSize,
                                    TextAnchor alignment, const Rect& rect) {
    std::vector<PlacedGlyph> out;
    if (fontSize <= 0.0f) return out;
    const float s = fontSize / Font::kBaseSize;
    std::vector<std::u32string> lines(1);
    for (char32_t cp : DecodeUtf8(text)) {
        if (cp == U'\n') {
            lines.emplace_back();
        } else if (cp != U'\r') {
            lines.back().push_back(cp);
        }
    }
    // Relies on the enum listing its anchors row by row, three to a row: LowerCenter is 7, so
    // column 1 and row 2.
    const int a = static_cast<int>(alignment);
    const int column = a % 3, row = a / 3;  // 0 left / upper, 1 centre / middle, 2 right / lower
    const float blockHeight = fontSize * static_cast<float>(lines.size());
    // y grows upwards and lines run down from top. Two lines of size 40 centred on y = 100 start
    // at 140.
    float top = rect.max.y;
    if (row == 1) top = rect.center().y + blockHeight * 0.5f;
    if (row == 2) top = rect.min.y + blockHeight;
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::u32string& line = lines[l];
        float width = 0.0f;
        // Adds up the same advances and kerning as the pen loop below; if the two differed,
        // centred and right-aligned lines would be off.
        for (size_t i = 0; i < line.size(); ++i) {
            width += font.GlyphOf(line[i]).advance;
            if (i + 1 < line.size()) width += font.Kerning(line[i], line[i + 1]);
        }
        width *= s;
        float pen = rect.min.x;
        if (column == 1) pen = rect.center().x - width * 0.5f;
        if (column == 2) pen = rect.max.x - width;
        const float baseline = top - fontSize * static_cast<float>(l) - font.ascent() * s;
        for (size_t i = 0; i < line.size(); ++i) {
            const Glyph& g = font.GlyphOf(line[i]);
            // A glyph without a box places nothing but still moves the pen.
            if (g.width > 0 && g.height > 0) {
                PlacedGlyph placed;
                placed.codepoint = line[i];
                // Glyph offsets count downwards from the baseline, so they are subtracted. At
                // scale 1, an offsetY of -30 and a height of 40 span from 10 below the baseline to
                // 30 above.
                placed.min = {pen + static_cast<float>(g.offsetX) * s,
                              baseline - static_cast<float>(g.offsetY + g.height) * s};
                placed.max = {placed.min.x + static_cast<float>(g.width) * s,
                              baseline - static_cast<float>(g.offsetY) * s};
                out.push_back(placed);
            }
            pen += g.advance * s;
            if (i + 1 < line.size()) pen += font.Kerning(line[i], line[i + 1]) * s;
        }
    }
    return out;
}

// The paths are not checked for existence here; Load returns false for one it cannot open.
std::vector<std::string> FontPaths(bool bold) {
    const std::string file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    return {"/usr/share/fonts/truetype/dejavu/" + file, "/usr/share/fonts/dejavu/" + file,
            "/usr/local/share/fonts/" + file};
}

}  // namespace hex
