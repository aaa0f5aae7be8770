// Bitmaps written as PNG files, read back by a decoder written here over
// zlib.
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine_fixture.h"

using namespace enginetest;

namespace {

// Writes small bitmaps as PNG files and compares the decoded pixels with colours computed from
// their coordinates. The file is read whole, its chunks are walked and checked, the joined image
// data is inflated, and each row is unfiltered using the row before it. Colours come either from a
// palette passed to the writer or from the device the surface is associated with. The decoder
// accepts only 8-bit RGB, so a change of output format makes the tests fail.
struct Image {
    ULONG width = 0, height = 0;
    std::vector<ULONG> pixels;  // 0x00BBGGRR
};

// PNG numbers are big-endian. The bytes are widened before shifting because a first byte of 0x80
// or more would overflow a signed int.
ULONG Be32(const BYTE* p) {
    return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
}

// Picks whichever of left, above and upper left is nearest to a + b - c, with ties going to a,
// then b. For 10, 20, 12 the estimate is 18 and the distances are 8, 2 and 6, so the result is 20.
int Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An 8-bit RGB PNG: chunks with their CRCs checked, IDAT inflated and
// unfiltered.
bool Decode(const std::vector<BYTE>& file, Image* out) {
    static const BYTE kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(kSig, kSig + 8, file.begin())) return false;
    std::vector<BYTE> z;
    bool ended = false;
    // Each chunk has 12 bytes besides its data: length, type and CRC, four each. The walk stops at
    // IEND or when less than that is left.
    for (size_t pos = 8; pos + 12 <= file.size() && !ended;) {
        ULONG len = Be32(&file[pos]);
        if (pos + 12 + len > file.size()) return false;
        const BYTE* type = &file[pos + 4];
        // The CRC covers the type and the data but not the length, hence len + 4 bytes starting at
        // the type.
        if (crc32(crc32(0, nullptr, 0), type, len + 4) != Be32(&file[pos + 8 + len])) return false;
        std::string name(type, type + 4);
        if (name == "IHDR") {
            out->width = Be32(type + 4);
            out->height = Be32(type + 8);
            // The header data starts at type + 4, so these bytes are the bit depth and the colour
            // type; 2 means RGB without a palette.
            if (type[12] != 8 || type[13] != 2) return false;
        } else if (name == "IDAT") {
            // One compressed stream may be split over several IDAT chunks, so they are joined
            // before inflating.
            z.insert(z.end(), type + 4, type + 4 + len);
        } else if (name == "IEND") {
            ended = true;
        }
        pos += 12 + len;
    }
    size_t stride = 3 * size_t{out->width};
    // Each row has a filter byte in front: a 5 by 3 image needs (15 + 1) * 3 = 48 bytes. Inflating
    // must give exactly that many.
    std::vector<BYTE> raw((stride + 1) * out->height);
    uLongf rawSize = raw.size();
    if (!ended || uncompress(raw.data(), &rawSize, z.data(), z.size()) != Z_OK ||
        rawSize != raw.size())
        return false;
    // The row above the first counts as zeros, and so do the three bytes left of each row.
    std::vector<BYTE> prev(stride, 0), cur(stride);
    for (ULONG y = 0; y < out->height; ++y) {
        const BYTE* line = &raw[y * (stride + 1)];
        for (size_t i = 0; i < stride; ++i) {
            int a = i >= 3 ? cur[i - 3] : 0, b = prev[i], c = i >= 3 ? prev[i - 3] : 0;
            int pred = line[0] == 1   ? a
                       : line[0] == 2 ? b
                       : line[0] == 3 ? (a + b) / 2
                       : line[0] == 4 ? Paeth(a, b, c)
                                      : 0;
            // The sum wraps modulo 256, as PNG filters require: 200 + 100 becomes 44.
            cur[i] = static_cast<BYTE>(line[1 + i] + pred);
        }
        for (ULONG x = 0; x < out->width; ++x)
            out->pixels.push_back(cur[3 * x] | cur[3 * x + 1] << 8 | cur[3 * x + 2] << 16);
        prev = cur;
    }
    return true;
}

// A file that cannot be opened gives an empty vector, which Decode refuses as shorter than the
// signature.
std::vector<BYTE> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// The process id in the name keeps test processes running at the same time from sharing a file.
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name)).string();
}

TEST(PngTest, PixelsComeBackThroughTheirPalette) {
    // An indexed bitmap with a given palette, and a 24-bit bitmap that
    // takes its device's RGB palette.
    Palette four(std::vector<ULONG>{0x000000, 0x0000FF, 0x00FF00, 0xFF8040});
    Palette rgb(PAL_RGB);
    HDEV hdev = winplat::MakeEngineDevice(nullptr, rgb.get());
    Bitmap indexed(5, 3, BMF_4BPP);
    Bitmap direct(5, 3, BMF_24BPP);
    ASSERT_TRUE(EngAssociateSurface(direct.hsurf(), hdev, 0));
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 5; ++x) {
            indexed.Set(x, y, (x + y) % 4);
            // The products reach at most 160, 160 and 120, so no channel spills into the next.
            // Pixel (4, 2) is 0x78A0A0.
            direct.Set(x, y, static_cast<ULONG>(x * 40 | y * 80 << 8 | (x + y) * 20 << 16));
        }
    struct Case {
        Bitmap* bitmap;
        HPALETTE palette;
        ULONG (*color)(LONG x, LONG y);
    };
    const Case cases[] = {
        {&indexed, four.get(),
         [](LONG x, LONG y) {
             const ULONG c[4] = {0x000000, 0x0000FF, 0x00FF00, 0xFF8040};
             return c[(x + y) % 4];
         }},
        {&direct, nullptr,
         [](LONG x, LONG y) {
             return static_cast<ULONG>(x * 40 | y * 80 << 8 | (x + y) * 20 << 16);
         }},
    };
    // The second case passes no palette, so its colours must come through the device associated
    // above. That is why the device is deleted only after this loop.
    for (const Case& c : cases) {
        std::string path = TempPath("-engine.png");
        ASSERT_TRUE(winplat::WriteBitmapPng(c.bitmap->so(), c.palette, path));
        Image img;
        ASSERT_TRUE(Decode(ReadFile(path), &img));
        std::remove(path.c_str());
        ASSERT_EQ(img.width, 5u);
        ASSERT_EQ(img.height, 3u);
        for (LONG y = 0; y < 3; ++y)
            for (LONG x = 0; x < 5; ++x)
                EXPECT_EQ(img.pixels[y * 5 + x], c.color(x, y)) << x << "," << y;
    }
    winplat::DeleteEngineDevice(hdev);
}

TEST(PngTest, UnwritablePathFails) {
    Bitmap b(2, 2, BMF_8BPP);
    EXPECT_FALSE(winplat::WriteBitmapPng(b.so(), nullptr, "/nonexistent-folder/x.png"));
    EXPECT_FALSE(winplat::WriteBitmapPng(nullptr, nullptr, TempPath("-none.png")));
}

}  // namespace
