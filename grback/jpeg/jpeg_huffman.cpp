#include "jpeg_huffman.h"

namespace {

constexpr BYTE kEob = 0x00;
constexpr BYTE kZrl = 0xF0;
constexpr DWORD kMaxCategory = 11;

// Magnitude category (bits needed for |value|) and the category's low bits of
// the value, or of value - 1 when it is negative; without branches. The
// leading zeros of 2|v| + 1 are 63 less the category, also for 0.
inline DWORD Category(LONG value, DWORD* extra) {
    auto bits = static_cast<DWORD>(value);
    DWORD negative = bits >> 31;
    DWORD magnitude = negative ? 0u - bits : bits;
    auto category =
        static_cast<DWORD>(63 - __builtin_clzll((static_cast<ULONGLONG>(magnitude) << 1) | 1));
    *extra = (bits - negative) & static_cast<DWORD>((1ull << category) - 1);
    return category;
}

// True when one of the eight bytes of 'word' is 0xFF: its complement then
// has a zero byte.
inline bool HasFFByte(ULONGLONG word) {
    ULONGLONG inverted = ~word;
    return ((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0;
}

// The bit writer and the write position held in registers for a run of
// MCUs: through the pointers, every byte written would make the compiler
// read them again from memory. Up to 64 bits are gathered in 'bits'; the low
// 64 - 'room' of them are due, anything above them was written already.
struct BitSink {
    ULONGLONG bits;
    DWORD room;
    BYTE* pos;

    // A full word goes out as eight bytes, stuffed byte by byte only in the
    // rare word that holds a 0xFF.
    void Emit(ULONGLONG word) {
        if (!HasFFByte(word)) {
            ULONGLONG bigEndian = __builtin_bswap64(word);
            __builtin_memcpy(pos, &bigEndian, 8);
            pos += 8;
            return;
        }
        for (int shift = 56; shift >= 0; shift -= 8) {
            auto b = static_cast<BYTE>(word >> shift);
            *pos++ = b;
            if (b == 0xFF) *pos++ = 0;
        }
    }

    // Appends 'length' bits (1 to 32) of 'value', which holds nothing above
    // them.
    void Put(DWORD value, DWORD length) {
        if (length <= room) {
            bits = (bits << length) | value;
            room -= length;
            return;
        }
        DWORD rest = length - room;
        Emit((bits << room) | (value >> rest));
        bits = value;
        room = 64 - rest;
    }

    // A packed code (code << 8 | length) followed by 'category' extra bits.
    void PutSymbol(DWORD packed, DWORD category, DWORD extra) {
        Put(((packed >> 8) << category) | extra, (packed & 0xFF) + category);
    }
};

BOOL CodeBlock(const JPEG_QBLOCK* block, LONG* predictor, const JPEG_HUFFCODES* dc,
               const JPEG_HUFFCODES* ac, BitSink* sink) {
    const LONG* coefficients = block->coefficients;
    DWORD extra;
    DWORD category = Category(coefficients[0] - *predictor, &extra);
    *predictor = coefficients[0];
    DWORD packed = dc->packed[category & 0xFF];
    if (category > kMaxCategory || packed == 0) return FALSE;
    sink->PutSymbol(packed, category, extra);

    // Each set bit of the mask past DC is a value to code; the zeros between
    // two set bits are the run before the later one.
    ULONGLONG nonzero = block->nonzero & ~1ull;
    DWORD zrl = ac->packed[kZrl];
    int last = 0;
    while (nonzero) {
        int k = __builtin_ctzll(nonzero);
        nonzero &= nonzero - 1;
        int run = k - last - 1;
        last = k;
        for (; run >= 16; run -= 16) sink->Put(zrl >> 8, zrl & 0xFF);
        category = Category(coefficients[k], &extra);
        packed = ac->packed[((static_cast<DWORD>(run) << 4) | category) & 0xFF];
        if (category > kMaxCategory || packed == 0) return FALSE;
        sink->PutSymbol(packed, category, extra);
    }
    if (last != 63) sink->Put(ac->packed[kEob] >> 8, ac->packed[kEob] & 0xFF);
    return TRUE;
}

}  // namespace

BOOL JpegEncodeMcus(const JPEG_QBLOCK (*mcus)[3], DWORD count, LONG predictors[3],
                    const JPEG_HUFFCODES codes[4], JPEG_BITWRITER* w, JPEG_OUTPUT* out) {
    BitSink sink = {w->bits, 64 - w->count, out->pos};
    BOOL coded = TRUE;
    for (DWORD m = 0; m < count && coded; ++m)
        for (int c = 0; c < 3 && coded; ++c) {
            const JPEG_HUFFCODES* dc = &codes[c == 0 ? 0 : 2];
            coded = CodeBlock(&mcus[m][c], &predictors[c], dc, dc + 1, &sink);
        }
    // Back to fewer than 32 bits held, as the bit writer keeps them.
    DWORD held = 64 - sink.room;
    if (held >= 32) {
        held -= 32;
        sink.pos = JpegStuffWord(sink.pos, static_cast<DWORD>(sink.bits >> held));
    }
    w->bits = held ? sink.bits & ((1ull << held) - 1) : 0;
    w->count = held;
    out->pos = sink.pos;
    return coded;
}
