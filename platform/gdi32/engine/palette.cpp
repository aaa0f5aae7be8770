/*
 * Creates and frees palette records behind HPALETTE handles and converts between a palette's pixel
 * values and COLORREF. EngCreatePalette checks the arguments in a stack Palette, deep-copies it
 * with CopyPalette and registers the copy under kPaletteKind; EngDeletePalette takes the handle
 * back and ends in ClosePalette. The conversions do not test the bit masks again, so a bit-field
 * palette has to pass ValidFields before it gets a handle.
 */
#include "gdi32/engine/palette.h"

#include <atomic>
#include <cstring>

#include "gdi32/engine/alloc.h"
#include "kernel32/handles.h"
#include "windows.h"

namespace winplat::engine {
namespace {

std::atomic<size_t> g_live{0};

BOOL ClosePalette(void* object) {
    auto* p = static_cast<Palette*>(object);
    ReleasePalette(p);
    Delete(p);
    --g_live;
    return TRUE;
}

const HandleKind kPaletteKind = {"palette", ClosePalette};

// A bit field: its lowest bit and its width; false unless the mask is one
// run of set bits.
bool FieldOf(ULONG mask, int* shift, int* bits) {
    if (!mask) return false;
    int s = 0;
    while (!(mask >> s & 1)) ++s;
    int b = 0;
    while (s + b < 32 && (mask >> (s + b) & 1)) ++b;
    // A set bit above the run means a gap, so 0x0F0F fails here while 0xF800 gives shift 11 and
    // width 5. The test on s + b avoids a shift by 32, which is undefined.
    if (s + b < 32 && (mask >> (s + b))) return false;
    *shift = s;
    *bits = b;
    return true;
}

ULONG Widen(ULONG v, int bits) {
    ULONG max = bits >= 32 ? 0xFFFFFFFF : (1u << bits) - 1;
    // Scales to 0..255 with rounding: the 5-bit value 16 gives (16 * 255 + 15) / 31 = 132. The
    // product is 64-bit because a wide field times 255 overflows a ULONG, and bits must not be 0,
    // since max would then be a zero divisor.
    return static_cast<ULONG>((static_cast<uint64_t>(v) * 255 + max / 2) / max);
}

ULONG Narrow(ULONG c, int bits) {
    ULONG max = bits >= 32 ? 0xFFFFFFFF : (1u << bits) - 1;
    // The inverse of Widen, rounded to nearest: 132 at 5 bits gives (132 * 31 + 127) / 255 = 16,
    // the value it came from.
    return static_cast<ULONG>((static_cast<uint64_t>(c) * max + 127) / 255);
}

ULONG Swap(ULONG c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

bool ValidFields(const ULONG masks[3]) {
    int s, b;
    for (int i = 0; i < 3; ++i)
        if (!FieldOf(masks[i], &s, &b)) return false;
    // Fields may not share bits, or writing one component would change another.
    return !(masks[0] & masks[1]) && !(masks[0] & masks[2]) && !(masks[1] & masks[2]);
}

}  // namespace

const Palette* FindPalette(HPALETTE hpal) {
    return static_cast<const Palette*>(HandleObject(hpal, &kPaletteKind));
}

bool CopyPalette(const Palette& from, Palette* to) {
    *to = from;
    // Drops the pointer just copied from the source, so that a failed allocation does not leave
    // the target holding entries that ReleasePalette would then free twice.
    to->entries = nullptr;
    if (from.mode == PAL_INDEXED && from.count) {
        to->entries = static_cast<ULONG*>(AllocArray(from.count, sizeof(ULONG)));
        if (!to->entries) return false;
        std::memcpy(to->entries, from.entries, from.count * sizeof(ULONG));
    }
    return true;
}

void ReleasePalette(Palette* p) {
    Free(p->entries);
    p->entries = nullptr;
}

size_t LivePalettes() { return g_live; }

ULONG PaletteColor(const Palette& p, ULONG value) {
    switch (p.mode) {
    // An index past the end reads as black, and the top byte of an entry is masked off.
    case PAL_INDEXED: return value < p.count ? p.entries[value] & 0xFFFFFF : 0;
    case PAL_RGB: return value & 0xFFFFFF;
    case PAL_BGR: return Swap(value);
    case PAL_BITFIELDS: {
        ULONG c = 0;
        for (int i = 0; i < 3; ++i) {
            int s = 0, b = 0;  // the masks were checked when the palette was made
            FieldOf(p.masks[i], &s, &b);
            c |= Widen((value & p.masks[i]) >> s, b) << (8 * i);
        }
        return c;
    }
    default: return 0;
    }
}

ULONG PaletteValue(const Palette& p, ULONG color) {
    switch (p.mode) {
    case PAL_INDEXED: {
        ULONG best = 0;
        // Starts above the largest possible distance, 3 * 255 * 255, so the first entry is taken
        // at once; an exact match brings it to 0 and ends the loop.
        uint64_t bestDistance = ~0ull;
        for (ULONG i = 0; i < p.count && bestDistance; ++i) {
            uint64_t d = 0;
            for (int k = 0; k < 3; ++k) {
                int64_t diff = static_cast<int64_t>(color >> (8 * k) & 0xFF) -
                               static_cast<int64_t>(p.entries[i] >> (8 * k) & 0xFF);
                d += static_cast<uint64_t>(diff * diff);
            }
            if (d < bestDistance) bestDistance = d, best = i;
        }
        return best;
    }
    case PAL_RGB: return color & 0xFFFFFF;
    case PAL_BGR: return Swap(color);
    case PAL_BITFIELDS: {
        ULONG v = 0;
        for (int i = 0; i < 3; ++i) {
            int s = 0, b = 0;
            FieldOf(p.masks[i], &s, &b);
            v |= (Narrow(color >> (8 * i) & 0xFF, b) << s) & p.masks[i];
        }
        return v;
    }
    default: return 0;
    }
}

}  // namespace winplat::engine

using namespace winplat;

ENGAPI HPALETTE WINAPI EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                                        FLONG flGreen, FLONG flBlue) {
    engine::Palette p;
    p.mode = iMode;
    p.masks[0] = flRed, p.masks[1] = flGreen, p.masks[2] = flBlue;
    bool valid = iMode == PAL_RGB || iMode == PAL_BGR;
    if (iMode == PAL_INDEXED) {
        valid = cColors && cColors <= 0x10000 && pulColors;
        p.count = cColors;
        // Only borrowed from the caller: CopyPalette below makes the record's own array, and this
        // stack palette must not be passed to ReleasePalette.
        p.entries = pulColors;
    }
    if (iMode == PAL_BITFIELDS) valid = engine::ValidFields(p.masks);
    if (!valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* record = engine::New<engine::Palette>();
    if (!record) return nullptr;
    if (!engine::CopyPalette(p, record)) {
        // CopyPalette leaves no entries behind when it fails, so only the record itself is freed.
        engine::Delete(record);
        return nullptr;
    }
    HANDLE h = AddHandle(&engine::kPaletteKind, record);
    if (!h) {
        engine::ReleasePalette(record);
        engine::Delete(record);
        return nullptr;
    }
    ++engine::g_live;
    return static_cast<HPALETTE>(h);
}

ENGAPI BOOL WINAPI EngDeletePalette(HPALETTE hpal) {
    void* record = TakeHandle(hpal, &engine::kPaletteKind);
    if (!record) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return engine::ClosePalette(record);
}
