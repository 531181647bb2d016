#pragma once
// PNG files of RGBA images (rows from the top): screenshots and reference images.

#include <cstdint>
#include <string>
#include <vector>

namespace hex {

// An RGBA image, rows from the top.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes
};

// Writes `image` as a PNG file; false when the file cannot be written.
bool WritePng(const std::string& path, const RgbaImage& image);
// Reads a PNG file as RGBA; false when it is missing or not a PNG.
bool ReadPng(const std::string& path, RgbaImage* image);

}  // namespace hex
