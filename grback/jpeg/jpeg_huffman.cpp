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

// The bit writer and the write position held in registers for one block:
// through the pointers, every byte written would make the compiler read them
// again from memory.
struct BitSink {
    ULONGLONG bits;
    DWORD count;
    BYTE* pos;

    // Once 32 bits are held they go out as four bytes. The bytes are stored
    // whether or not they are due and the position moves only when they
    // are: the processor then has no branch to guess but the rare one for a
    // byte 0xFF. The store may land up to four bytes past the position,
    // inside the room reserved for the block.
    void Put(DWORD value, DWORD length) {
        bits = (bits << length) | value;
        count += length;
        DWORD due = count >= 32;
        auto word = static_cast<DWORD>(bits >> (count & 31));
        DWORD inverted = ~word;
        bool hasFF = ((inverted - 0x01010101u) & ~inverted & 0x80808080u) != 0;
        if (due & hasFF) {
            count -= 32;
            pos = JpegStuffWord(pos, word);
            return;
        }
        DWORD bigEndian = __builtin_bswap32(word);
        __builtin_memcpy(pos, &bigEndian, 4);
        pos += 4 * due;
        count -= 32 * due;
    }
};

BOOL CodeBlock(const JPEG_QBLOCK* block, LONG* predictor, const JPEG_HUFFCODES* dc,
               const JPEG_HUFFCODES* ac, BitSink* sink) {
    const LONG* coefficients = block->coefficients;
    DWORD extra;
    DWORD category = Category(coefficients[0] - *predictor, &extra);
    *predictor = coefficients[0];
    if (category > kMaxCategory || dc->length[category] == 0) return FALSE;
    sink->Put((static_cast<DWORD>(dc->code[category]) << category) | extra,
              dc->length[category] + category);

    ULONGLONG nonzero = block->nonzero & ~1ull;
    int last = 0;
    while (nonzero) {
        int k = __builtin_ctzll(nonzero);
        nonzero &= nonzero - 1;
        int run = k - last - 1;
        last = k;
        for (; run >= 16; run -= 16) sink->Put(ac->code[kZrl], ac->length[kZrl]);
        category = Category(coefficients[k], &extra);
        DWORD symbol = (static_cast<DWORD>(run) << 4) | category;
        if (category > kMaxCategory || ac->length[symbol] == 0) return FALSE;
        sink->Put((static_cast<DWORD>(ac->code[symbol]) << category) | extra,
                  ac->length[symbol] + category);
    }
    if (last != 63) sink->Put(ac->code[kEob], ac->length[kEob]);
    return TRUE;
}

}  // namespace

BOOL JpegEncodeMcus(const JPEG_QBLOCK (*mcus)[3], DWORD count, LONG predictors[3],
                    const JPEG_HUFFCODES codes[4], JPEG_BITWRITER* w, JPEG_OUTPUT* out) {
    BitSink sink = {w->bits, w->count, out->pos};
    BOOL coded = TRUE;
    for (DWORD m = 0; m < count && coded; ++m)
        for (int c = 0; c < 3 && coded; ++c) {
            const JPEG_HUFFCODES* dc = &codes[c == 0 ? 0 : 2];
            coded = CodeBlock(&mcus[m][c], &predictors[c], dc, dc + 1, &sink);
        }
    w->bits = sink.bits;
    w->count = sink.count;
    out->pos = sink.pos;
    return coded;
}
