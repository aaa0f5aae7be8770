// Synthetic raster content shared by tests and benchmarks: lines of 3-byte
// pixels (blue, green, red) of a given kind, deterministic per line index.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace tqtest {

enum class RasterKind { Blank, Text, Flat, Photo, Noise };

// A4 at 600 dpi: 210 mm is 4,960 pixels; A3 at 600 dpi: 297 mm is 7,016.
constexpr size_t kA4Pixels600 = 4960;
constexpr size_t kA3Pixels600 = 7016;

inline uint32_t NextRandom(uint32_t* ps) {
    uint32_t x = *ps;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return *ps = x;
}

inline uint8_t Clamp255(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// One line of cPixels pixels of the kind; y selects the line of the page.
inline std::vector<uint8_t> RasterLine(RasterKind kind, size_t cPixels, size_t y) {
    std::vector<uint8_t> line(3 * cPixels, 0);
    uint32_t seed = 0x9E3779B9u ^ static_cast<uint32_t>(y * 2654435761u + 1);
    switch (kind) {
    case RasterKind::Blank: break;
    case RasterKind::Flat:
        for (size_t k = 0; k < cPixels; ++k) {
            line[3 * k] = 0x30;
            line[3 * k + 1] = 0x90;
            line[3 * k + 2] = 0xE0;
        }
        break;
    case RasterKind::Text: {
        // White paper with dark strokes of 2 to 9 pixels every few columns,
        // on the lines of a text row.
        for (auto& b : line) b = 0xFF;
        if (y % 48 >= 36) break;
        for (size_t k = 0; k < cPixels;) {
            k += 3 + NextRandom(&seed) % 14;
            size_t w = 2 + NextRandom(&seed) % 8;
            for (size_t j = k; j < k + w && j < cPixels; ++j) {
                line[3 * j] = 0x10;
                line[3 * j + 1] = 0x10;
                line[3 * j + 2] = 0x18;
            }
            k += w;
        }
        break;
    }
    case RasterKind::Photo:
        // Smooth shading with fine grain, as a scanned picture.
        for (size_t k = 0; k < cPixels; ++k) {
            double x = static_cast<double>(k), yy = static_cast<double>(y);
            int base = static_cast<int>(128 + 70 * std::sin(x / 211 + yy / 97) +
                                        40 * std::cos(x / 57 - yy / 131));
            for (size_t c = 0; c < 3; ++c) {
                int grain = static_cast<int>(NextRandom(&seed) % 7) - 3;
                line[3 * k + c] = Clamp255(base + 25 * static_cast<int>(c) - 25 + grain);
            }
        }
        break;
    case RasterKind::Noise:
        for (auto& b : line) b = static_cast<uint8_t>(NextRandom(&seed) >> 24);
        break;
    }
    return line;
}

}  // namespace tqtest
