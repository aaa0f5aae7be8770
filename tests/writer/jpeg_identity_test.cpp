// The vector code and the portable code write the same bytes for images of
// every shape the photo path hands over (odd sizes, padding, 4-byte pixels,
// regions, the four rotations), and libjpeg reads each file back as the
// turned source. The images are made from integers only.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "jpeg_dct.h"
#include "jpeg_fixture.h"

namespace {

enum class Kind { Flat, Photo, Noise, Edges, Extremes };

struct IdentityCase {
    Kind kind;
    int width, height;
    int bytesPerPixel;
    int region[4];  // x, y, width, height; all 0 = the whole buffer
};

struct Lcg {
    uint64_t state;
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
};

int Clamp(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Triangle wave of period 2 * half, amplitude +-half.
int Triangle(int t, int half) {
    int m = t % (2 * half);
    return m < half ? m : 2 * half - m;
}

// Bottom-up BGR rows padded to 4 bytes; the padding holds 0xA5.
std::vector<uint8_t> MakeImage(const IdentityCase& c) {
    int rowBytes = (c.width * c.bytesPerPixel + 3) & ~3;
    std::vector<uint8_t> bytes(static_cast<size_t>(rowBytes) * c.height, 0xA5);
    Lcg random{static_cast<uint64_t>(c.width) * 7919 + c.height};
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            int r = 0, g = 0, b = 0;
            switch (c.kind) {
            case Kind::Flat: r = 200, g = 120, b = 40; break;
            case Kind::Photo: {
                int ripple = Triangle(x * 3 + y * 2, 23) - 11;
                int grain = static_cast<int>(random.Next() % 21) - 10;
                r = Clamp(40 + 180 * x / c.width + ripple + grain);
                g = Clamp(60 + 150 * y / c.height - ripple / 2 + grain / 2);
                b = Clamp(220 - 160 * x * y / (c.width * c.height) + ripple / 3 - grain);
                break;
            }
            case Kind::Noise: {
                uint32_t v = random.Next();
                r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
                break;
            }
            case Kind::Edges:  // hard stripes and a checker: large coefficients
                r = ((x / 3 + y / 5) & 1) ? 255 : 0;
                g = (x + y) % 7 < 3 ? 255 : 0;
                b = ((x ^ y) & 4) ? 255 : 0;
                break;
            case Kind::Extremes: {  // the corners of the colour cube
                int corner = (x / 2 + 3 * (y / 2)) % 8;
                r = corner & 1 ? 255 : 0, g = corner & 2 ? 255 : 0, b = corner & 4 ? 255 : 0;
                break;
            }
            }
            uint8_t* p = &bytes[static_cast<size_t>(c.height - 1 - y) * rowBytes +
                                static_cast<size_t>(x) * c.bytesPerPixel];
            p[0] = static_cast<uint8_t>(b), p[1] = static_cast<uint8_t>(g),
            p[2] = static_cast<uint8_t>(r);
            for (int extra = 3; extra < c.bytesPerPixel; ++extra) p[extra] = 0x5A;
        }
    return bytes;
}

std::vector<uint8_t> EncodeCase(const IdentityCase& c, const std::vector<uint8_t>& bytes,
                                int rotation) {
    JPEG_IMAGEINFO info{};
    info.dwWidth = c.width;
    info.dwHeight = c.height;
    info.dwByteSize = static_cast<DWORD>(bytes.size());
    info.dwBitCount = 24;
    info.dwBytesPerPixel = c.bytesPerPixel;
    info.dwRegionX = c.region[0], info.dwRegionY = c.region[1];
    info.dwRegionWidth = c.region[2], info.dwRegionHeight = c.region[3];
    info.dwRotation = rotation;
    return jpegtest::Encode(bytes.data(), info);
}

// The case's pixels as a 3-byte source, for turning.
jpegtest::Source AsSource(const IdentityCase& c, const std::vector<uint8_t>& bytes) {
    jpegtest::Source s = jpegtest::MakeSource(c.width, c.height, jpegtest::Content::Flat);
    int rowBytes = (c.width * c.bytesPerPixel + 3) & ~3;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const uint8_t* p = &bytes[static_cast<size_t>(c.height - 1 - y) * rowBytes +
                                      static_cast<size_t>(x) * c.bytesPerPixel];
            s.Set(x, y, p[2], p[1], p[0]);
        }
    return s;
}

// Lowest quality (dB over R, G and B) libjpeg's reading may show for each
// kind of image: high for smooth ones, lower where the quantiser drops detail.
double MinPsnr(Kind kind) {
    switch (kind) {
    case Kind::Flat: return 40;
    case Kind::Photo: return 28;
    case Kind::Noise: return 20;
    case Kind::Edges: return 24;
    case Kind::Extremes: return 26;
    }
    return 0;
}

const IdentityCase kCases[] = {
    {Kind::Flat, 1, 1, 3, {}},
    {Kind::Flat, 64, 48, 3, {}},
    {Kind::Flat, 37, 21, 3, {}},
    {Kind::Photo, 8, 8, 3, {}},
    {Kind::Photo, 10, 10, 3, {}},
    {Kind::Photo, 100, 40, 3, {}},
    {Kind::Photo, 203, 131, 3, {}},
    {Kind::Photo, 640, 72, 3, {}},
    {Kind::Photo, 40, 30, 3, {5, 3, 20, 17}},
    {Kind::Photo, 45, 27, 4, {}},
    {Kind::Noise, 3, 5, 3, {}},
    {Kind::Noise, 65, 63, 3, {}},
    {Kind::Noise, 203, 131, 3, {}},
    {Kind::Edges, 71, 66, 3, {}},
    {Kind::Extremes, 24, 17, 3, {}},
};

constexpr int kRotations[4] = {0, 90, 180, 270};

std::string Describe(const IdentityCase& c, int rotation) {
    return "kind " + std::to_string(static_cast<int>(c.kind)) + ", " + std::to_string(c.width) +
           " x " + std::to_string(c.height) + ", " + std::to_string(c.bytesPerPixel) +
           " bytes per pixel, rotation " + std::to_string(rotation);
}

std::vector<uint8_t> EncodePortable(const IdentityCase& c, const std::vector<uint8_t>& bytes,
                                    int rotation) {
    JpegAllowVectorCode(FALSE);
    std::vector<uint8_t> out = EncodeCase(c, bytes, rotation);
    JpegAllowVectorCode(TRUE);
    return out;
}

TEST(JpegIdentityTest, VectorAndPortableCodeWriteTheSameBytes) {
    if (!JpegUseAvx2()) GTEST_SKIP() << "this processor has no AVX2: only the portable code runs";
    SCOPED_TRACE(JpegUseAvx512() ? "AVX-512 code" : "AVX2 code");
    for (const IdentityCase& c : kCases) {
        std::vector<uint8_t> bytes = MakeImage(c);
        for (int rotation : kRotations) {
            std::vector<uint8_t> vector = EncodeCase(c, bytes, rotation);
            ASSERT_FALSE(vector.empty()) << Describe(c, rotation);
            EXPECT_EQ(vector, EncodePortable(c, bytes, rotation)) << Describe(c, rotation);
        }
    }
}

// Whole images are compared with the turned source; a region's file is
// checked for its size (the region's pixels are judged in the encoder's tests).
TEST(JpegIdentityTest, LibjpegReadsEachFileBackAsTheTurnedSource) {
    for (const IdentityCase& c : kCases) {
        std::vector<uint8_t> bytes = MakeImage(c);
        jpegtest::Source source = AsSource(c, bytes);
        bool whole = c.region[2] == 0;
        for (int rotation : kRotations) {
            bool sideways = rotation == 90 || rotation == 270;
            int w = whole ? c.width : c.region[2], h = whole ? c.height : c.region[3];
            for (bool portable : {false, true}) {
                SCOPED_TRACE(Describe(c, rotation) + (portable ? ", portable code" : ""));
                std::vector<uint8_t> out =
                    portable ? EncodePortable(c, bytes, rotation) : EncodeCase(c, bytes, rotation);
                jpegtest::Decoded d = jpegtest::DecodePixels(out);
                ASSERT_EQ(d.error, "");
                ASSERT_EQ(d.image.width, sideways ? h : w);
                ASSERT_EQ(d.image.height, sideways ? w : h);
                if (whole) {
                    EXPECT_GE(jpegtest::Psnr(d.image, jpegtest::Turn(source, rotation)),
                              MinPsnr(c.kind));
                }
            }
        }
    }
}

}  // namespace
