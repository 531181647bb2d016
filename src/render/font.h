#pragma once
// Text with DejaVu Sans: glyphs as signed distance fields made by
// stb_truetype (sharp at every size from one bitmap), and the layout of a
// label's lines inside its rectangle.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace hex {

// One glyph at the font's base size: its distance field and where it sits.
struct Glyph {
    float advance = 0.0f;  // base pixels to the next pen position
    int width = 0;         // distance-field bitmap size (0 for blanks)
    int height = 0;
    int offsetX = 0;  // bitmap's top left from the pen on the baseline (y down)
    int offsetY = 0;
    std::vector<uint8_t> field;  // width * height, rows from the top; 128 on the outline
};

// A TrueType face with its glyphs made on demand.
class Font {
public:
    // The pixel height glyph fields are made at; text of any size scales them.
    static constexpr float kBaseSize = 48.0f;

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads a TrueType file; false when it is missing or not a font.
    bool Load(const std::string& path);
    bool loaded() const { return !data_.empty(); }
    // A glyph by code point, made the first time it is asked for.
    const Glyph& GlyphOf(char32_t codepoint);
    // The extra advance between two glyphs, in base pixels.
    float Kerning(char32_t left, char32_t right) const;
    // Height above the baseline, in base pixels (ascent minus descent is kBaseSize).
    float ascent() const { return ascent_; }

private:
    struct Info;
    std::vector<unsigned char> data_;
    std::unique_ptr<Info> info_;
    float scale_ = 1.0f;
    float ascent_ = 0.0f;
    std::map<char32_t, Glyph> glyphs_;
};

// The code points of UTF-8 text; a broken sequence gives U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// One glyph placed in the label's local space (reference units, y up).
struct PlacedGlyph {
    char32_t codepoint = 0;
    glm::vec2 min{0.0f};  // the distance-field bitmap's corners
    glm::vec2 max{0.0f};
};

// Lays out `text` (lines broken at "\n") with lines `fontSize` high, aligned in
// `rect` as `alignment` says. Blank glyphs take space but are not listed.
std::vector<PlacedGlyph> LayoutText(Font& font, std::string_view text, float fontSize,
                                    TextAnchor alignment, const Rect& rect);

// Where the font files are looked for, in order.
std::vector<std::string> FontPaths(bool bold);

}  // namespace hex
