/*
 * Manages the encoder's growing output buffer and the last bits of its stream; callers reserve
 * room first, because the bit-writing code never checks 'end'.
 */
#include "jpeg_bits.h"

#include "jpeg_heap.h"

BOOL JpegOutputOpen(JPEG_OUTPUT* out, SIZE_T capacity) {
    out->start = static_cast<BYTE*>(JpegHeapAlloc(capacity));
    if (!out->start) return FALSE;
    out->pos = out->start;
    out->end = out->start + capacity;
    out->capacity = capacity;
    return TRUE;
}

void JpegOutputClose(JPEG_OUTPUT* out) {
    JpegHeapFree(out->start);
    *out = JPEG_OUTPUT{};
}

// Grows by half at a time (at least 1 KB), so that a large output costs a
// linear number of copied bytes.
BOOL JpegOutputReserve(JPEG_OUTPUT* out, SIZE_T bytes) {
    SIZE_T used = static_cast<SIZE_T>(out->pos - out->start);
    if (out->capacity - used >= bytes) return TRUE;
    // A capacity of 4096 grows to 6144, one of 1000 to 2024.
    SIZE_T grown = out->capacity + (out->capacity / 2 > 1024 ? out->capacity / 2 : 1024);
    if (grown < used + bytes) grown = used + bytes;
    if (grown < out->capacity) return FALSE;
    auto* fresh = static_cast<BYTE*>(JpegHeapResize(out->start, grown));
    if (!fresh) return FALSE;
    out->start = fresh;
    // The block may have moved, so the position is rebuilt from its offset.
    out->pos = fresh + used;
    out->end = fresh + grown;
    out->capacity = grown;
    return TRUE;
}

// Up to 31 held bits become four bytes, or eight with stuffing.
void JpegFlushBits(JPEG_BITWRITER* w, JPEG_OUTPUT* out) {
    // 13 held bits take 3 more; a multiple of 8 takes none.
    DWORD pad = (8 - w->count % 8) % 8;
    w->bits = (w->bits << pad) | ((1u << pad) - 1);
    w->count += pad;
    while (w->count > 0) {
        w->count -= 8;
        BYTE b = static_cast<BYTE>(w->bits >> w->count);
        *out->pos++ = b;
        // The zero keeps decoders from seeing a marker.
        if (b == 0xFF) *out->pos++ = 0;
    }
    w->bits = 0;
}
