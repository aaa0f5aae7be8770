// The segments of the JFIF file, in their fixed order. Lengths are
// big-endian and count their own two bytes.
#include <cstring>

#include "jpeg_internal.h"

namespace {

constexpr BYTE kSoi = 0xD8, kApp0 = 0xE0, kCom = 0xFE, kDqt = 0xDB, kDht = 0xC4, kSof0 = 0xC0,
               kSos = 0xDA, kEoi = 0xD9;
constexpr BYTE kComponents = 3;
// Room for SOI to SOS, written without further checks.
constexpr SIZE_T kHeaderBytes = 2 + 18 + 21 + 134 + 420 + 19 + 14;

void PutByte(BYTE b) { *g_jpeg.output.pos++ = b; }

void PutWord(DWORD w) {
    PutByte(static_cast<BYTE>(w >> 8));
    PutByte(static_cast<BYTE>(w));
}

void PutMarker(BYTE code, DWORD length) {
    PutByte(0xFF);
    PutByte(code);
    if (length) PutWord(length);
}

void PutBytes(const void* bytes, SIZE_T count) {
    std::memcpy(g_jpeg.output.pos, bytes, count);
    g_jpeg.output.pos += count;
}

// JFIF 1.02, dots per inch, 72 x 72, no thumbnail.
void WriteApp0(void) {
    static const BYTE kJfif[14] = {'J', 'F', 'I', 'F', 0, 1, 2, 1, 0, 72, 0, 72, 0, 0};
    PutMarker(kApp0, 2 + sizeof(kJfif));
    PutBytes(kJfif, sizeof(kJfif));
}

void WriteCom(void) {
    static const char kText[] = "KESL-C JFIF DATA";  // 16 characters and a 0 byte
    PutMarker(kCom, 2 + sizeof(kText));
    PutBytes(kText, sizeof(kText));
}

void WriteDqt(void) {
    PutMarker(kDqt, 2 + 2 * 65);
    for (BYTE id = 0; id < 2; ++id) {
        PutByte(id);  // 8-bit precision in the high nibble
        for (int k = 0; k < 64; ++k) PutByte(static_cast<BYTE>(g_jpeg.quantTables[id][k]));
    }
}

BOOL WriteDht(void) {
    struct Entry {
        BYTE classId;
        const JPEG_HUFFLIST* list;
        DWORD expected;
    };
    static const Entry kEntries[JPEG_HUFFTABLES] = {
        {0x00, &kJpegDcLuminance, 12},
        {0x10, &kJpegAcLuminance, 162},
        {0x01, &kJpegDcChrominance, 12},
        {0x11, &kJpegAcChrominance, 162},
    };
    DWORD length = 2;
    for (const Entry& e : kEntries) length += 1 + 16 + JpegHuffListLength(e.list);
    PutMarker(kDht, length);
    for (int i = 0; i < JPEG_HUFFTABLES; ++i) {
        const Entry& e = kEntries[i];
        if (!JpegBuildHuffCodes(e.list, e.expected, &g_jpeg.huffCodes[i])) return FALSE;
        PutByte(e.classId);
        PutBytes(e.list->counts, 16);
        PutBytes(e.list->values, e.expected);
    }
    return TRUE;
}

// Component ids 0 to 2, 1 x 1 sampling; Y on tables 0, Cb and Cr on tables 1.
void WriteSof0(const JPEG_CONTEXT* context) {
    PutMarker(kSof0, 2 + 6 + 3 * kComponents);
    PutByte(8);
    PutWord(context->height);
    PutWord(context->width);
    PutByte(kComponents);
    for (BYTE id = 0; id < kComponents; ++id) {
        PutByte(id);
        PutByte(0x11);
        PutByte(id == 0 ? 0 : 1);
    }
}

void WriteSos(void) {
    PutMarker(kSos, 2 + 1 + 2 * kComponents + 3);
    PutByte(kComponents);
    for (BYTE id = 0; id < kComponents; ++id) {
        PutByte(id);
        PutByte(id == 0 ? 0x00 : 0x11);
    }
    PutByte(0);   // spectral start
    PutByte(63);  // spectral end
    PutByte(0);   // successive approximation
}

}  // namespace

BOOL JpegWriteHeaders(void) {
    if (!JpegOutputReserve(&g_jpeg.output, kHeaderBytes)) return FALSE;
    PutMarker(kSoi, 0);
    WriteApp0();
    WriteCom();
    WriteDqt();
    if (!WriteDht()) return FALSE;
    WriteSof0(g_jpeg.context);
    WriteSos();
    return TRUE;
}

void JpegWriteEoi(void) { PutMarker(kEoi, 0); }
