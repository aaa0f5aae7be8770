// The encoder's output, byte for byte, for a fixed set of images: any change
// to the arithmetic (conversion, DCT, rounding, quantisation) or to the coding
// shows up as a different digest. The images are made from integers only, so
// that they do not depend on the library's floating-point functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "jpeg_dct.h"
#include "jpeg_encoder.h"

namespace {

enum class Kind { Flat, Photo, Noise, Edges, Extremes };

struct IdentityCase {
    Kind kind;
    int width, height;
    int bytesPerPixel;
    int region[4];       // x, y, width, height; all 0 = the whole buffer
    uint64_t digest[4];  // rotations 0, 90, 180, 270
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

// FNV-1a over the whole file.
uint64_t Digest(const std::vector<uint8_t>& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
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
    std::vector<uint8_t> out;
    HJPEGENC encoder = JpegCreate();
    if (!encoder) return out;
    DWORD produced = JpegEncode(encoder, bytes.data(), &info);
    out.resize(produced);
    DWORD count = 0;
    for (size_t at = 0; at < produced; at += count) {
        JpegFetch(encoder, out.data() + at, static_cast<DWORD>(produced - at), &count);
        if (!count) break;
    }
    JpegDestroy(encoder);
    return out;
}

const IdentityCase kCases[] = {
    {Kind::Flat,
     1,
     1,
     3,
     {},
     {0xab4c5923472e6b06, 0xab4c5923472e6b06, 0xab4c5923472e6b06, 0xab4c5923472e6b06}},
    {Kind::Flat,
     64,
     48,
     3,
     {},
     {0x32858139ba21bdb9, 0x6cada4dd0a24a9d9, 0x32858139ba21bdb9, 0x6cada4dd0a24a9d9}},
    {Kind::Flat,
     37,
     21,
     3,
     {},
     {0x3661a446afff6beb, 0x63b3e82414dcc46b, 0x3661a446afff6beb, 0x63b3e82414dcc46b}},
    {Kind::Photo,
     8,
     8,
     3,
     {},
     {0xe4794e4fac133df1, 0x37ac223682a97223, 0x95f9f65db47b92c7, 0xa7e39fa7efe36cff}},
    {Kind::Photo,
     10,
     10,
     3,
     {},
     {0xdd13783fef427abc, 0x5a40364b0787306b, 0xa5bc87ffd403bde0, 0x1f697ad0561cdde7}},
    {Kind::Photo,
     100,
     40,
     3,
     {},
     {0xa8bcbec7801605ae, 0x7b3e151c60f7fa12, 0x27890da879d81c02, 0x7cbbdd033d681d49}},
    {Kind::Photo,
     203,
     131,
     3,
     {},
     {0x9c178c0ad2b387d1, 0x4f3ab9f5cc9e7daf, 0xb50d1164a53a11e5, 0x9409ff7d0f4d3a0e}},
    {Kind::Photo,
     640,
     72,
     3,
     {},
     {0xcf90b188eb9a87e6, 0xea3b15f45b3aec5a, 0xea76e81cc70a9d05, 0x7f5b0c27074ddbce}},
    {Kind::Photo,
     40,
     30,
     3,
     {5, 3, 20, 17},
     {0x72028ef0917f41c1, 0xb1ce37c0a9537472, 0xff43304e72c11bbe, 0xabada0bb9670d140}},
    {Kind::Photo,
     45,
     27,
     4,
     {},
     {0xcb9150e6bc950dbe, 0x9e755ea56e94fef9, 0xf33c0d5b6d60d896, 0xdd39256ea5674c00}},
    {Kind::Noise,
     3,
     5,
     3,
     {},
     {0x6281d0ea97fd5e41, 0xbefeb39b162f444a, 0x625e45687fa61c4f, 0x5fe4d6ce2cd9772e}},
    {Kind::Noise,
     65,
     63,
     3,
     {},
     {0xb10b6018bbf345ba, 0xcc9ffc8ff8036a92, 0x68f7976d4489145e, 0x4b557813f2fb534d}},
    {Kind::Noise,
     203,
     131,
     3,
     {},
     {0xe18424c3b797ad96, 0x7be677d8716c2f1c, 0xa9d7dc6fce080f58, 0xb4c0ff39f7575c6}},
    {Kind::Edges,
     71,
     66,
     3,
     {},
     {0xfaed71b1e380f224, 0x13958faca5a80e53, 0x1cbe1219e3c6e750, 0x9d652043e038712d}},
    {Kind::Extremes,
     24,
     17,
     3,
     {},
     {0xd234f85cd8b9231c, 0xe6ddf01ab55e21a2, 0xea16b3c8a7ce3f18, 0xf8adaa0d1c842f8d}},
};

void ExpectDigests(const char* code) {
    static const int kRotations[4] = {0, 90, 180, 270};
    for (const IdentityCase& c : kCases) {
        std::vector<uint8_t> bytes = MakeImage(c);
        for (int r = 0; r < 4; ++r) {
            std::vector<uint8_t> out = EncodeCase(c, bytes, kRotations[r]);
            ASSERT_FALSE(out.empty());
            EXPECT_EQ(Digest(out), c.digest[r])
                << code << " code, kind " << static_cast<int>(c.kind) << ", " << c.width << " x "
                << c.height << ", " << c.bytesPerPixel << " bytes per pixel, rotation "
                << kRotations[r] << std::hex << ": 0x" << Digest(out);
        }
    }
}

TEST(JpegIdentityTest, OutputStaysByteForByte) { ExpectDigests("vector"); }

// The code for processors without AVX2 gives the same bytes.
TEST(JpegIdentityTest, PortableCodeGivesTheSameBytes) {
    struct PortableOnly {
        PortableOnly() { JpegAllowVectorCode(FALSE); }
        ~PortableOnly() { JpegAllowVectorCode(TRUE); }
    } portable;
    ExpectDigests("portable");
}

}  // namespace
