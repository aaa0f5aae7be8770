// Test control of the graphics engine: fault injection, live counts,
// builders of the objects the drawing calls take, and PNG output.
#include <zlib.h>

#include <cstdio>
#include <memory>

#include "gdi32/engine/alloc.h"
#include "gdi32/engine/objects.h"
#include "gdi32/engine/surface.h"
#include "gdi32/engine/xlate.h"
#include "gdi32/raster/pixels.h"
#include "winplat_test.h"

namespace winplat {

// Gives tests a direct hold on the graphics engine: faults to inject, counts of live objects, and
// makers of devices, translations, clips and brushes, each with a matching delete call. It also
// writes a surface as a PNG file: the bitmap is viewed or decoded, each row is read as pixel
// values, turned into RGB by a palette or a default rule, and streamed through deflate into the
// file.
void FailEngineAllocAt(unsigned long nth) { engine::FailAllocAt(nth); }
void FailEngineCallAt(const std::string& function, unsigned long nth) {
    engine::FailCallAt(function.c_str(), nth);
}
size_t LiveEngineBlocks() { return engine::LiveBlocks(); }
size_t LiveSurfaces() { return engine::LiveSurfaces(); }
size_t LivePalettes() { return engine::LivePalettes(); }
size_t LiveTranslations() { return engine::LiveTranslations(); }
size_t LiveClips() { return engine::LiveClips(); }
size_t LiveBrushes() { return engine::LiveBrushes(); }

HDEV MakeEngineDevice(DHPDEV dhpdev, HPALETTE palette) {
    return engine::CreateDevice(dhpdev, palette);
}
bool DeleteEngineDevice(HDEV hdev) { return engine::DeleteDevice(hdev); }

bool SurfaceAssociation(HSURF hsurf, FLONG* hooks, bool* banding) {
    engine::SurfaceInfo info;
    // On failure hooks and banding keep what the caller had in them.
    if (!engine::GetSurfaceInfo(hsurf, &info)) return false;
    *hooks = info.hooks;
    *banding = info.banding;
    return true;
}

XLATEOBJ* MakeTranslation(HPALETTE src, HPALETTE dst) {
    return engine::CreateTranslation(src, dst);
}
void DeleteTranslation(XLATEOBJ* pxlo) { engine::DeleteTranslation(pxlo); }

CLIPOBJ* MakeTrivialClip() { return engine::CreateClip(nullptr, 0, true); }
// An empty list gives a count of 0 with the last argument false, which is not the same request as
// MakeTrivialClip.
CLIPOBJ* MakeClip(const std::vector<RECTL>& rects) {
    return engine::CreateClip(rects.data(), static_cast<ULONG>(rects.size()), false);
}
void DeleteClip(CLIPOBJ* pco) { engine::DeleteClip(pco); }

BRUSHOBJ* MakeSolidBrush(ULONG color, FLONG colorType) {
    BRUSHOBJ* pbo = engine::CreateSolidBrush(color);
    // Creation can give null, which is passed on to the caller.
    if (pbo) pbo->flColorType = colorType;
    return pbo;
}
BRUSHOBJ* MakePatternBrush(LONG cx, LONG cy, const std::vector<ULONG>& pixels) {
    // The engine gets a bare pointer, so the count must match exactly: 8 by 8 needs 64 values. The
    // signs are tested first, as a negative size would turn into a huge one in the cast.
    if (cx <= 0 || cy <= 0 || pixels.size() != static_cast<size_t>(cx) * static_cast<size_t>(cy))
        return nullptr;
    return engine::CreatePatternBrush(cx, cy, pixels.data());
}
BRUSHOBJ* MakeHatchBrush(ULONG iHatch, ULONG lineColor, ULONG gapColor) {
    return engine::CreateHatchBrush(iHatch, lineColor, gapColor);
}
BRUSHOBJ* MakeBitmapPatternBrush(const BrushPattern& p) {
    // Rows are padded to whole DWORDs: a minimum of 5 bytes becomes (5 + 3) & ~3 = 8.
    LONG stride = (raster::MinStride(p.format, p.cx) + 3) & ~3;
    if (stride <= 0 || p.cy <= 0 || p.rows.size() != static_cast<size_t>(stride) * p.cy)
        return nullptr;
    return engine::CreateBitmapPatternBrush({p.format, p.cx, p.cy, p.topDown, p.rows.data(),
                                             p.table.data(), static_cast<ULONG>(p.table.size())});
}
void DeleteBrush(BRUSHOBJ* pbo) { engine::DeleteBrush(pbo); }
bool SetBrushRealizeHook(BRUSHOBJ* pbo, PFN_DrvRealizeBrush realize, SURFOBJ* target) {
    return engine::SetBrushRealizer(pbo, realize, target);
}
size_t LiveRealizedBrushes() { return engine::LiveRealizedBrushes(); }

namespace {

// The colour of a pixel value when the surface names no palette.
ULONG DefaultColor(ULONG format, ULONG v) {
    // Each case returns red in the low byte, then green, then blue. The 4 and 8 bit formats become
    // greys: a 4 bit value of 8 gives 0x888888.
    switch (format) {
    case BMF_1BPP: return v ? 0xFFFFFF : 0;
    case BMF_4BPP:
    case BMF_4RLE: return (v & 0xF) * 0x111111;
    case BMF_8BPP:
    case BMF_8RLE: return (v & 0xFF) * 0x010101;
    case BMF_16BPP: {
        // Each 5 bit part is stretched to 0..255, rounding down: 31 gives 255 and 16 gives 131.
        ULONG r = (v >> 10 & 31) * 255 / 31, g = (v >> 5 & 31) * 255 / 31, b = (v & 31) * 255 / 31;
        return r | g << 8 | b << 16;
    }
    // Here the pixel has blue in the low byte, so red and blue change places: 0x112233 becomes
    // 0x332211.
    default: return (v >> 16 & 0xFF) | (v & 0xFF00) | (v & 0xFF) << 16;
    }
}

// Closes the file on every early return; WriteBitmapPng takes f out before closing it itself.
struct File {
    FILE* f;
    ~File() {
        if (f) std::fclose(f);
    }
};

bool Put(FILE* f, const void* data, size_t n) { return std::fwrite(data, 1, n, f) == n; }

bool PutChunk(FILE* f, const char* type, const BYTE* data, size_t n) {
    // The length is written high byte first and counts the data alone, so 13 bytes give 0, 0, 0,
    // 13.
    BYTE head[8] = {BYTE(n >> 24), BYTE(n >> 16), BYTE(n >> 8),  BYTE(n),
                    BYTE(type[0]), BYTE(type[1]), BYTE(type[2]), BYTE(type[3])};
    // The checksum covers the type and the data but not the length, hence the start at head + 4.
    uLong crc = crc32(0, head + 4, 4);
    // Skipped without data, as in IEND: given a null pointer, crc32 returns its starting value and
    // the type's sum would be lost.
    if (n) crc = crc32(crc, data, static_cast<uInt>(n));
    BYTE tail[4] = {BYTE(crc >> 24), BYTE(crc >> 16), BYTE(crc >> 8), BYTE(crc)};
    return Put(f, head, 8) && (!n || Put(f, data, n)) && Put(f, tail, 4);
}

// Streams rows through deflate into IDAT chunks.
struct PngStream {
    FILE* f;
    z_stream z{};
    // Its size, 65536 bytes, is also the most data one IDAT chunk can carry.
    std::vector<BYTE> out = std::vector<BYTE>(1 << 16);
    bool open = false;

    ~PngStream() {
        // Only a stream that deflateInit accepted may be ended.
        if (open) deflateEnd(&z);
    }
    bool Start() { return open = deflateInit(&z, 6) == Z_OK; }
    bool Feed(const BYTE* data, size_t n, int flush) {
        z.next_in = const_cast<BYTE*>(data);
        z.avail_in = static_cast<uInt>(n);
        int rc;
        // Runs again while the output buffer comes back full, since more may be waiting, and at
        // Z_FINISH until the stream reports its end.
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            rc = deflate(&z, flush);
            // Z_BUF_ERROR is let through: after a buffer filled exactly, the next round may find
            // nothing left to do, and the loop then ends.
            if (rc == Z_STREAM_ERROR) return false;
            size_t have = out.size() - z.avail_out;
            // deflate often holds a row back and puts out nothing yet, so no empty chunk is
            // written for it.
            if (have && !PutChunk(f, "IDAT", out.data(), have)) return false;
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        return true;
    }
};

}  // namespace

bool WriteBitmapPng(SURFOBJ* pso, HPALETTE palette, const std::string& hostPath) {
    if (!pso) return false;
    raster::View v;
    // Owns the memory DecodeRle hands back and frees it on every return; for other formats it
    // stays null.
    std::unique_ptr<BYTE, void (*)(void*)> decoded(nullptr, engine::Free);
    if (pso->iBitmapFormat == BMF_4RLE || pso->iBitmapFormat == BMF_8RLE) {
        if (!raster::DecodeRle(pso, &v)) return false;
        decoded.reset(v.scan0);
    } else if (!raster::ViewOf(pso, &v)) {
        return false;
    }
    engine::SurfaceInfo info{};
    // A palette from the caller wins over the surface's own. If neither leads to a known one, pal
    // is null and DefaultColor is used.
    if (!palette && engine::GetSurfaceInfo(pso->hsurf, &info)) palette = info.palette;
    const engine::Palette* pal = engine::FindPalette(palette);

    File file{std::fopen(hostPath.c_str(), "wb")};
    if (!file.f) return false;
    static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Width and height, high byte first, then 8 bits a sample and colour type 2, which is plain
    // RGB; the three zeros choose the standard compression and filtering and no interlacing.
    BYTE ihdr[13] = {BYTE(v.cx >> 24),
                     BYTE(v.cx >> 16),
                     BYTE(v.cx >> 8),
                     BYTE(v.cx),
                     BYTE(v.cy >> 24),
                     BYTE(v.cy >> 16),
                     BYTE(v.cy >> 8),
                     BYTE(v.cy),
                     8,
                     2,
                     0,
                     0,
                     0};
    PngStream png{file.f};
    if (!Put(file.f, kSignature, 8) || !PutChunk(file.f, "IHDR", ihdr, 13) || !png.Start())
        return false;
    std::vector<ULONG> values(static_cast<size_t>(v.cx));
    // Byte 0 of a row is the PNG filter type and stays 0, for none, so pixels begin at 1: a width
    // of 10 needs 31 bytes.
    std::vector<BYTE> row(1 + 3 * static_cast<size_t>(v.cx));
    for (LONG y = 0; y < v.cy; ++y) {
        raster::ReadRow(v, 0, y, v.cx, values.data());
        for (LONG x = 0; x < v.cx; ++x) {
            ULONG c = pal ? engine::PaletteColor(*pal, values[x])
                          : DefaultColor(pso->iBitmapFormat, values[x]);
            BYTE* p = &row[1 + 3 * static_cast<size_t>(x)];
            p[0] = BYTE(c), p[1] = BYTE(c >> 8), p[2] = BYTE(c >> 16);
        }
        if (!png.Feed(row.data(), row.size(), Z_NO_FLUSH)) return false;
    }
    // No new input, only the end of the stream: this writes out what deflate still holds, and must
    // come before IEND.
    if (!png.Feed(nullptr, 0, Z_FINISH) || !PutChunk(file.f, "IEND", nullptr, 0)) return false;
    // Taken from the guard so that it is not closed twice. The result of fclose counts, as
    // buffered bytes may fail to be written only then.
    FILE* f = file.f;
    file.f = nullptr;
    return std::fclose(f) == 0;
}

}  // namespace winplat
