// A drawing device with the engine's side of the transfers: an engine
// device with an RGB palette, the device surface, source bitmaps of every
// format with their translations, and a reader of the images the
// recording writer received.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "draw_device.h"
#include "modeldata.h"
#include "support/dib_reader.h"
#include "winplat_test.h"

namespace drawtest {

// A source bitmap: its surface, its translation to the device and the
// colour (0xRRGGBB) of every pixel, top row first.
struct BlitSource {
    HSURF hsurf = nullptr;
    SURFOBJ* so = nullptr;
    HPALETTE palette = nullptr;
    XLATEOBJ* xlo = nullptr;
    LONG cx = 0, cy = 0;
    std::vector<uint32_t> colours;
    std::vector<BYTE> rle;  // the bits of a run-length bitmap
    uint32_t At(LONG x, LONG y) const { return colours[size_t(y) * cx + x]; }
};

// One image the writer received, read back.
struct SentImage {
    DL_BLTINFO blt;
    DL_ATTR attr;
    std::vector<BYTE> dib;  // header, colour table, rows
    tqtest::DibInfo info;
    std::optional<DL_BRUSH> brush;
    HDLCLIP clip;
    // The colour the image gives the target pixel (x, y), by the nearest
    // source pixel; false outside its destination.
    bool ColourAt(LONG x, LONG y, uint32_t* c) const {
        if (x < blt.xDst || y < blt.yDst || x >= blt.xDst + blt.cxDst || y >= blt.yDst + blt.cyDst)
            return false;
        LONG sx = blt.xSrc + LONG(LONGLONG(x - blt.xDst) * blt.cxSrc / blt.cxDst);
        LONG sy = blt.ySrc + LONG(LONGLONG(y - blt.yDst) * blt.cySrc / blt.cyDst);
        *c = tqtest::PixelColour(dib.data(), info, sx, sy);
        return true;
    }
};

class BlitDevice : public DrawDevice {
public:
    explicit BlitDevice(bool colour = true) {
        palette_ = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
        hdev_ = winplat::MakeEngineDevice(reinterpret_cast<DHPDEV>(d()), palette_);
        d()->dvHdev = hdev_;
        surface_ = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(d()), {8000, 8000}, BMF_24BPP);
        ok = ok && surface_ && EngAssociateSurface(surface_, hdev_, 0);
        target = ok ? EngLockSurface(surface_) : nullptr;
        ok = ok && target;
        d()->dvBitsFlags = colour ? 0x80 : 0;
        d()->dvDpi = 600;
        for (LONG& v : d()->dvBltCache) v = -1;
        TagFlags(0);
    }
    ~BlitDevice() {
        for (auto& s : sources_) {
            if (s->xlo) winplat::DeleteTranslation(s->xlo);
            if (s->so) EngUnlockSurface(s->so);
            if (s->hsurf) EngDeleteSurface(s->hsurf);
            if (s->palette) EngDeletePalette(s->palette);
        }
        if (target) EngUnlockSurface(target);
        if (surface_) EngDeleteSurface(surface_);
        if (hdev_) winplat::DeleteEngineDevice(hdev_);
        if (palette_) EngDeletePalette(palette_);
    }
    void Features2(DWORD flags) { std::memcpy(file->abHeader + MDF_FEATURES2, &flags, 4); }

    // A bitmap of the format whose pixel (x, y) has the colour pick(x, y)
    // gives: an index into colours for the indexed and run-length formats,
    // else the colour itself (16 bits: components 0 or 0xFF only).
    BlitSource& Source(ULONG format, LONG cx, LONG cy, bool topDown,
                       const std::function<uint32_t(LONG, LONG)>& pick,
                       const std::vector<uint32_t>& colours = {});
    // A 24-bit source of many colours, or of the listed colours in turn.
    BlitSource& Gradient(LONG cx, LONG cy, bool topDown = false);

    // Every image the writer received.
    std::vector<SentImage> Images() const;

    SURFOBJ* target = nullptr;

private:
    HPALETTE palette_ = nullptr;
    HDEV hdev_ = nullptr;
    HSURF surface_ = nullptr;
    std::vector<std::unique_ptr<BlitSource>> sources_;
};

// The colours of the target pixels the images cover: -1 where none does.
// A pixel covered twice fails the test.
std::vector<int64_t> Coverage(const std::vector<SentImage>& images, const RECTL& area);

}  // namespace drawtest
