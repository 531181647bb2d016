/*
 * Moves 8-bit RGBA images between memory and PNG files through stb, with four tightly packed bytes
 * per pixel in both directions.
 */
#include "render/image_file.h"

// The implementations stay private to this file: other parts of the program
// may compile their own copy of the stb headers.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace hex {

bool WritePng(const std::string& path, const RgbaImage& image) {
    // The writer reads height * width * 4 bytes without knowing the vector's size, so a mismatch
    // is refused here: a 2 x 3 image needs exactly 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        return false;
    }
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                          image.width * 4) != 0;
}

bool ReadPng(const std::string& path, RgbaImage* image) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand any file to RGBA, whatever `channels` reports; on failure
    // `image` stays untouched.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return false;
    image->width = w;
    image->height = h;
    image->pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace hex
