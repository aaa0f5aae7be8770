// Bitmap files of bitmap marks, read whole and checked before any field is
// trusted: the file names come from the user's watermark list.
#include <cstring>

#include "wmark.h"

namespace wmark {
namespace {

constexpr WORD kBmSignature = 0x4D42;  // "BM"
constexpr size_t kFileHeader = 14;

// Information headers of 40, 52, 56, 108 and 124 bytes begin alike.
bool KnownHeaderSize(DWORD size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

DWORD Le32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | DWORD(p[3]) << 24; }
WORD Le16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

BOOL Bad() {
    SetLastError(ERROR_BAD_FORMAT);
    return FALSE;
}

}  // namespace

// Signature, header size, 1 to kMaxBitmapSide pixels each way, 1, 4, 8 or
// 24 bits without compression, the colour table and every row inside the
// file.
BOOL CheckBitmapBytes(const BYTE* p, size_t size, BitmapFile* out) {
    if (size < kFileHeader + 40 || Le16(p) != kBmSignature) return Bad();
    BITMAPINFOHEADER h;
    std::memcpy(&h, p + kFileHeader, sizeof h);
    size_t offBits = Le32(p + 10);
    if (!KnownHeaderSize(h.biSize) || kFileHeader + h.biSize > size) return Bad();
    long long height = h.biHeight < 0 ? -(long long)h.biHeight : h.biHeight;
    if (h.biWidth < 1 || h.biWidth > kMaxBitmapSide || height < 1 || height > kMaxBitmapSide)
        return Bad();
    WORD bits = h.biBitCount;
    if (h.biPlanes != 1 || h.biCompression != BI_RGB ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24))
        return Bad();
    size_t colors = 0;
    if (bits <= 8) {
        size_t most = size_t(1) << bits;
        colors = h.biClrUsed ? h.biClrUsed : most;
        if (colors > most) return Bad();
    }
    size_t table = kFileHeader + h.biSize, tableEnd = table + colors * sizeof(RGBQUAD);
    size_t stride = (size_t(h.biWidth) * bits + 31) / 32 * 4;
    if (tableEnd > size || offBits < tableEnd || offBits > size ||
        stride * size_t(height) > size - offBits)
        return Bad();
    out->info.assign(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biClrUsed = DWORD(colors);
    std::memcpy(out->info.data(), &h, sizeof h);
    std::memcpy(out->info.data() + sizeof h, p + table, colors * sizeof(RGBQUAD));
    out->pixels = offBits;
    out->width = h.biWidth;
    out->height = LONG(height);
    return TRUE;
}

// The whole file, at most kMaxBitmapFile bytes.
BOOL ReadWatermarkBitmap(const CHAR* path, BitmapFile* out) {
    HFILE f = _lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
    if (f == HFILE_ERROR) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    LONG size = _llseek(f, 0, FILE_END);
    BOOL ok = size >= 0 && size <= kMaxBitmapFile && _llseek(f, 0, FILE_BEGIN) == 0;
    if (ok) {
        out->bytes.resize(size_t(size));
        ok = _lread(f, out->bytes.data(), UINT(size)) == UINT(size);
    }
    _lclose(f);
    if (!ok) {
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
    }
    return CheckBitmapBytes(out->bytes.data(), out->bytes.size(), out);
}

}  // namespace wmark
