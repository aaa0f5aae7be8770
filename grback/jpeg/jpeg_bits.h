// Output buffer and bit writer of the JPEG encoder.
#pragma once

#include <windows.h>

struct JPEG_OUTPUT {
    BYTE* start;
    BYTE* pos;
    BYTE* end;
    SIZE_T capacity;
};

// Bits gathered most significant first; 'count' bits are held in the low
// end of 'bits', never more than 31 between calls.
struct JPEG_BITWRITER {
    ULONGLONG bits;
    DWORD count;
};

BOOL JpegOutputOpen(JPEG_OUTPUT* out, SIZE_T capacity);
void JpegOutputClose(JPEG_OUTPUT* out);
// Makes room for 'bytes' more bytes; FALSE when memory fails (the content
// stays as it was).
BOOL JpegOutputReserve(JPEG_OUTPUT* out, SIZE_T bytes);

// Writes 32 bits at 'p' as four bytes, each 0xFF followed by a 0x00;
// answers the end of what it wrote.
inline BYTE* JpegStuffWord(BYTE* p, DWORD word) {
    DWORD inverted = ~word;
    bool hasFF = ((inverted - 0x01010101u) & ~inverted & 0x80808080u) != 0;
    if (!hasFF) {
        DWORD bigEndian = __builtin_bswap32(word);
        __builtin_memcpy(p, &bigEndian, 4);
        return p + 4;
    }
    for (int shift = 24; shift >= 0; shift -= 8) {
        BYTE b = static_cast<BYTE>(word >> shift);
        *p++ = b;
        if (b == 0xFF) *p++ = 0;
    }
    return p;
}

inline void JpegPutWord(JPEG_OUTPUT* out, DWORD word) { out->pos = JpegStuffWord(out->pos, word); }

// Appends 'length' (at most 32) bits; the caller has reserved the room.
inline void JpegPutBits(JPEG_BITWRITER* w, JPEG_OUTPUT* out, DWORD value, DWORD length) {
    w->bits = (w->bits << length) | value;
    w->count += length;
    if (w->count >= 32) {
        w->count -= 32;
        JpegPutWord(out, static_cast<DWORD>(w->bits >> w->count));
    }
}

// Completes a partial byte with 1 bits and writes what is held.
void JpegFlushBits(JPEG_BITWRITER* w, JPEG_OUTPUT* out);
