/*
 * Builds source bitmaps whose pixel colours are known in advance, and reads back the images that
 * the recording writer received. Source makes a surface, its palette and a translation to the
 * device's palette, and notes each pixel's expected colour beside them. Images turns the recorded
 * StretchBlt calls into decoded bitmaps, and Coverage lays those over a target area to give one
 * colour per pixel. A test can then compare that result with the source's colours.
 */
#include "blit_device.h"

namespace drawtest {
namespace {

// Indexed by the BMF_ value, so format must not exceed BMF_8RLE, the last entry.
ULONG BitsOf(ULONG format) {
    static const ULONG kBits[] = {0, 1, 4, 8, 16, 24, 32, 4, 8};
    return kBits[format];
}

// 0xRRGGBB as the engine's PAL_INDEXED entry, red in the low byte.
ULONG Entry(uint32_t c) { return (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16; }

// The leftmost pixel takes the highest bits: at 4 bits, x = 2 goes to byte 1 with shift 4 and x =
// 3 to the same byte with shift 0. The value is ORed in, so the bits must start at zero.
void PutIndex(BYTE* row, LONG x, ULONG bits, uint32_t v) {
    const ULONG perByte = 8 / bits, shift = 8 - bits * (x % perByte + 1);
    row[x / perByte] = BYTE(row[x / perByte] | v << shift);
}

// Run-length rows, bottom row first: one run of one pixel each.
std::vector<BYTE> EncodeRle(ULONG format, LONG cx, LONG cy,
                            const std::function<uint32_t(LONG, LONG)>& pick) {
    // Two 8-bit pixels 3 and 4 in one row give 1 3 1 4 0 1. There must be at least one row, as the
    // last byte is patched at the end.
    std::vector<BYTE> out;
    for (LONG y = cy - 1; y >= 0; y--) {
        for (LONG x = 0; x < cx; x++) {
            const uint32_t i = pick(x, y);
            out.push_back(1);
            // A 4-bit run alternates between two indexes, so both halves hold the same one: 5
            // becomes 0x55.
            out.push_back(BYTE(format == BMF_4RLE ? i << 4 | i : i));
        }
        out.push_back(0);
        out.push_back(0);
    }
    out.back() = 1;  // the last end of line becomes the end of the bitmap
    return out;
}

}  // namespace

BlitSource& BlitDevice::Source(ULONG format, LONG cx, LONG cy, bool topDown,
                               const std::function<uint32_t(LONG, LONG)>& pick,
                               const std::vector<uint32_t>& colours) {
    // Held by pointer, so the returned reference stays valid when later sources make the vector
    // grow.
    sources_.push_back(std::make_unique<BlitSource>());
    BlitSource& s = *sources_.back();
    s.cx = cx, s.cy = cy;
    const ULONG bits = BitsOf(format);
    const bool indexed = !colours.empty();
    for (LONG y = 0; y < cy; y++)
        for (LONG x = 0; x < cx; x++)
            s.colours.push_back(indexed ? colours[pick(x, y)] : pick(x, y));
    if (indexed) {
        std::vector<ULONG> entries;
        for (uint32_t c : colours) entries.push_back(Entry(c));
        s.palette = EngCreatePalette(PAL_INDEXED, ULONG(entries.size()), entries.data(), 0, 0, 0);
    } else if (bits == 16) {
        s.palette = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0x7C00, 0x03E0, 0x001F);
    } else {
        s.palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    }
    const bool rle = format == BMF_4RLE || format == BMF_8RLE;
    FLONG fl = topDown ? BMF_TOPDOWN : 0;
    if (rle) {
        // The surface uses these bytes in place, so s.rle must stay unchanged for as long as the
        // surface lives.
        s.rle = EncodeRle(format, cx, cy, pick);
        s.hsurf = reinterpret_cast<HSURF>(
            EngCreateBitmap({cx, cy}, LONG(s.rle.size()), format, 0, s.rle.data()));
    } else {
        s.hsurf = reinterpret_cast<HSURF>(EngCreateBitmap({cx, cy}, 0, format, fl, nullptr));
    }
    s.so = s.hsurf ? EngLockSurface(s.hsurf) : nullptr;
    s.xlo = s.palette ? winplat::MakeTranslation(s.palette, palette_) : nullptr;
    EXPECT_TRUE(s.so && s.xlo);
    if (!s.so || rle) return s;
    for (LONG y = 0; y < cy; y++) {
        // pvScan0 is the top row and lDelta is negative for a bottom-up bitmap, so the offset has
        // to be signed.
        BYTE* row = static_cast<BYTE*>(s.so->pvScan0) + ptrdiff_t(y) * s.so->lDelta;
        for (LONG x = 0; x < cx; x++) {
            const uint32_t v = pick(x, y);
            if (bits <= 8) {
                PutIndex(row, x, bits, v);
            } else if (bits == 16) {
                // Any non-zero component becomes full intensity: 0xFF00FF gives 0x7C1F.
                const WORD p = WORD((v >> 16 & 0xFF ? 0x7C00 : 0) | (v >> 8 & 0xFF ? 0x3E0 : 0) |
                                    (v & 0xFF ? 0x1F : 0));
                std::memcpy(row + 2 * x, &p, 2);
            } else {
                BYTE* p = row + x * (bits / 8);
                p[0] = BYTE(v), p[1] = BYTE(v >> 8), p[2] = BYTE(v >> 16);
            }
        }
    }
    return s;
}

BlitSource& BlitDevice::Gradient(LONG cx, LONG cy, bool topDown) {
    // Pixel (1, 1) is 0x250B0A, from 37, 11 and 10.
    return Source(BMF_24BPP, cx, cy, topDown, [](LONG x, LONG y) {
        return uint32_t((x * 37 & 0xFF) << 16 | (y * 11 & 0xFF) << 8 | ((x + y) * 5 & 0xFF));
    });
}

std::vector<SentImage> BlitDevice::Images() const {
    std::vector<SentImage> out;
    for (const DlCall& c : writer.Calls(DlFn::StretchBlt)) {
        SentImage s{*c.blt, *c.attr, c.header, {}, c.brush, c.clip};
        // The reader needs one contiguous bitmap, so the bits follow the header directly.
        s.dib.insert(s.dib.end(), c.bits.begin(), c.bits.end());
        std::string error;
        EXPECT_TRUE(tqtest::ReadDib(s.dib.data(), s.dib.size(), &s.info, &error)) << error;
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<int64_t> Coverage(const std::vector<SentImage>& images, const RECTL& area) {
    const LONG w = area.right - area.left, h = area.bottom - area.top;
    // Colours are 32-bit and unsigned, so -1 in 64 bits cannot be mistaken for one.
    std::vector<int64_t> out(size_t(w) * h, -1);
    for (const SentImage& s : images)
        for (LONG y = area.top; y < area.bottom; y++)
            for (LONG x = area.left; x < area.right; x++) {
                uint32_t c;
                if (!s.ColourAt(x, y, &c)) continue;
                int64_t& v = out[size_t(y - area.top) * w + (x - area.left)];
                EXPECT_EQ(v, -1) << "covered twice at " << x << "," << y;
                v = c;
            }
    return out;
}

}  // namespace drawtest
