// The span coder: spans of consecutive rows into the span format, with a
// repeat flag for a row equal to the reference row (the last row written in
// full behind a header).
#include <cstring>

#include "spans.h"

namespace {

// Values from -64 to 63 take one byte, so -1 is 0x7F; others take two with the top bit set, so 100
// is 0x80 0x64. The long form keeps 15 bits.
BYTE* PutSigned(BYTE* p, LONG v) {
    if (v >= -64 && v <= 63) {
        *p++ = static_cast<BYTE>(v & 0x7F);
        return p;
    }
    *p++ = static_cast<BYTE>(0x80 | ((v >> 8) & 0x7F));
    *p++ = static_cast<BYTE>(v & 0xFF);
    return p;
}

// Bit 0x40 of the first byte stays clear in both forms, because SpanCoderEndRow sets it to mark
// the row's last span.
BYTE* PutLength(BYTE* p, WORD len) {
    if (len < 64) {
        *p++ = static_cast<BYTE>(len);
        return p;
    }
    *p++ = static_cast<BYTE>(0x80 | ((len >> 8) & 0x3F));
    *p++ = static_cast<BYTE>(len & 0xFF);
    return p;
}

// The bytes of a row behind its header and the header's size bytes.
BYTE* RowBody(BYTE* header) { return header + 1 + ((header[0] & 0x1F) == 0x1F ? 2 : 0); }

bool HasRoom(const DL_SPANCODER* c) { return c->pEnd - c->pWrite >= DL_SPANROOM; }

// Codes the direction of the row change but not its distance, so gaps must go through
// SpanCoderSkip. A start 10 to the left on a following row gives 0x2A; steps above 30 use 31 as an
// escape before two size bytes.
BYTE* PutRowHeader(DL_SPANCODER* c, BYTE* p, SHORT row, SHORT start) {
    BYTE h = row < c->sRow ? 0x80 : 0x00;
    LONG step = LONG{start} - c->sFirstX;
    if (step < 0) {
        h |= 0x20;
        step = -step;
    }
    if (step <= 30) {
        *p++ = static_cast<BYTE>(h | step);
        return p;
    }
    *p++ = static_cast<BYTE>(h | 0x1F);
    *p++ = static_cast<BYTE>(step >> 8);
    *p++ = static_cast<BYTE>(step);
    return p;
}

}  // namespace

void SpanCoderInit(DL_SPANCODER* c, BYTE* buffer, DWORD size) {
    *c = DL_SPANCODER{};
    c->pBase = buffer;
    c->pWrite = buffer;
    c->pEnd = buffer + size;
}

DWORD SpanCoderAdd(DL_SPANCODER* c, SHORT row, SHORT start, WORD length) {
    // A return of 0 leaves the coder unchanged, so the caller can store the bytes, rewind and add
    // the same span again.
    if (!HasRoom(c)) return 0;
    BYTE* p = c->pWrite;
    if (!c->fStarted) {
        p = PutSigned(p, start);
        p = PutSigned(p, row);
        c->fStarted = 1;
        c->sRow = row;
        c->sFirstX = start;
    } else if (row == c->sRow) {
        p = PutSigned(p, LONG{start} - c->sLastPixel);
    } else {
        c->pRowHeader = p;
        p = PutRowHeader(c, p, row, start);
        c->sRow = row;
        c->sFirstX = start;
    }
    c->pLastLength = p;
    p = PutLength(p, length);
    c->sLastPixel = static_cast<SHORT>(LONG{start} + length - 1);
    DWORD written = static_cast<DWORD>(p - c->pWrite);
    c->pWrite = p;
    return written;
}

// Continues an open row and does not check for room, so the caller must ensure it. Stops before a
// span that is too long and returns how many were taken.
LONG SpanCoderAddRow(DL_SPANCODER* c, const DL_VRUN* spans, LONG n) {
    BYTE* p = c->pWrite;
    BYTE* lastLength = c->pLastLength;
    LONG lastPixel = c->sLastPixel, i = 0;
    for (; i < n; i++) {
        LONG length = LONG{spans[i].sLast} - spans[i].sFirst + 1;
        if (length > DL_SPANMAXLEN) break;
        p = PutSigned(p, LONG{spans[i].sFirst} - lastPixel);
        lastLength = p;
        p = PutLength(p, static_cast<WORD>(length));
        lastPixel = spans[i].sLast;
    }
    c->pWrite = p;
    c->pLastLength = lastLength;
    c->sLastPixel = static_cast<SHORT>(lastPixel);
    return i;
}

void SpanCoderEndRow(DL_SPANCODER* c) {
    // Every row holds a span, so an open row has a last length.
    if (!c->pLastLength) return;
    *c->pLastLength |= 0x40;
    BYTE* cur = c->pRowHeader;
    if (cur && c->pRefHeader) {
        BYTE* body = RowBody(cur);
        size_t n = static_cast<size_t>(c->pWrite - body);
        // The body holds lengths and gaps but no absolute x, so a row of the same shape matches
        // even when shifted. The end mark set above keeps a row from matching just the beginning
        // of a longer one.
        if (std::memcmp(body, RowBody(c->pRefHeader), n) == 0) {
            *cur |= 0x40;
            // Only the header remains of a repeated row, so the reference must stay the earlier
            // full row.
            c->pWrite = body;
            cur = c->pRefHeader;
        }
    }
    c->pRefHeader = cur;
    c->pRowHeader = nullptr;
    c->pLastLength = nullptr;
}

DWORD SpanCoderSkip(DL_SPANCODER* c, SHORT lastRow, WORD n) {
    if (!HasRoom(c) || n == 0 || n > DL_SPANMAXSKIP) return 0;
    BYTE* p = c->pWrite;
    if (!c->fStarted) {
        // An empty first row: x 0, the first skipped row, length 0 with F.
        SHORT first = static_cast<SHORT>(LONG{lastRow} - n + 1);
        p = PutSigned(p, 0);
        p = PutSigned(p, first);
        *p++ = 0x40;
        c->fStarted = 1;
        c->sRow = first;
        c->sFirstX = 0;
        n--;
    }
    if (n) {
        *p++ = c->sRow < lastRow ? 0x20 : 0xA0;
        // Stores the count less one: five rows downwards become 0x20 0x44.
        WORD m = static_cast<WORD>(n - 1);
        if (m < 64) {
            *p++ = static_cast<BYTE>(0x40 | m);
        } else {
            *p++ = static_cast<BYTE>(0xC0 | (m >> 8));
            *p++ = static_cast<BYTE>(m);
        }
    }
    c->sRow = lastRow;
    c->sLastPixel = 0;
    // With no reference left, the row after a gap is written in full.
    c->pRowHeader = c->pRefHeader = c->pLastLength = nullptr;
    DWORD written = static_cast<DWORD>(p - c->pWrite);
    c->pWrite = p;
    return written;
}

// Keeps the row and x state, so coding goes on where the stored bytes ended; the pointers into the
// reused buffer must go.
void SpanCoderRewind(DL_SPANCODER* c) {
    c->pWrite = c->pBase;
    c->pRowHeader = c->pRefHeader = c->pLastLength = nullptr;
}
