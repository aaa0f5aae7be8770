// Profile files of the colour engine: read whole, the header parsed, tags
// found and copied, every offset checked against the file's length.
#include "icc.h"

namespace {

// The path is converted into this buffer in the ANSI code page; a path of
// 128 characters or more is refused rather than cut to another file's name.
constexpr int kPathBuffer = 256;
// In a double-byte code page, 127 characters of two bytes and the NUL make 255 bytes, which fit
// kPathBuffer.
constexpr int kPathChars = 128;

bool AnsiPath(LPCWSTR path, char (&ansi)[kPathBuffer]) {
    int n = 0;
    while (n < kPathChars && path[n]) n++;
    if (n == kPathChars) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // n + 1 takes the NUL along, so the result is terminated; a conversion that does not fit gives
    // 0 and fails.
    return WideCharToMultiByte(GetACP(), 0, path, n + 1, ansi, kPathBuffer, nullptr, nullptr) > 0;
}

// Size of an open file, the position back at its start; -1 on failure.
LONG FileSize(HFILE f) {
    LONG size = _llseek(f, 0, FILE_END);
    if (size == HFILE_ERROR || _llseek(f, 0, FILE_BEGIN) == HFILE_ERROR) return -1;
    return size;
}

BYTE* ReadOpenFile(HFILE f, DWORD* size) {
    LONG n = FileSize(f);
    if (n < 0) return nullptr;
    // ParseIccHeader subtracts ICC_TAG_TABLE from the unsigned size, which would wrap for a
    // shorter file.
    if (n < ICC_TAG_TABLE) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto* bytes = static_cast<BYTE*>(IccAlloc(static_cast<SIZE_T>(n)));
    if (!bytes) return nullptr;
    UINT got = _lread(f, bytes, static_cast<UINT>(n));
    if (got != static_cast<UINT>(n)) {
        // A failed read keeps the error it set; a short one is not an error to _lread, so the code
        // is set here.
        if (got != static_cast<UINT>(HFILE_ERROR)) SetLastError(ERROR_HANDLE_EOF);
        IccFree(bytes);
        return nullptr;
    }
    *size = static_cast<DWORD>(n);
    return bytes;
}

}  // namespace

PVOID IccAlloc(SIZE_T cb) {
    // GPTR memory is fixed and zeroed, so the handle is the pointer itself and IccFree can pass it
    // to GlobalFree.
    PVOID pv = GlobalAlloc(GPTR, cb);
    if (!pv) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return pv;
}

void IccFree(PVOID pv) {
    if (pv) GlobalFree(pv);
}

// Reads big-endian whatever the machine: 00 00 01 02 gives 258. The first byte is widened before
// its shift, which could otherwise reach the sign bit of an int.
DWORD IccDword(const BYTE* b) {
    return static_cast<DWORD>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
}

// size is written only on success; the caller then owns the bytes and frees them with IccFree.
BYTE* ReadIccFile(LPCWSTR path, DWORD* size) {
    char ansi[kPathBuffer];
    if (!path || !size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!AnsiPath(path, ansi)) return nullptr;
    HFILE f = _lopen(ansi, OF_READ);
    if (f == HFILE_ERROR) return nullptr;
    BYTE* bytes = ReadOpenFile(f, size);
    _lclose(f);
    return bytes;
}

ICCPROFILE* ParseIccHeader(const BYTE* file, DWORD size) {
    DWORD count = IccDword(file + ICC_HEADER_SIZE);
    // The room left is divided rather than the count multiplied, since a huge count times the
    // entry size could overflow. This bound is what lets FindIccTag walk dwTagCount entries
    // without checking each one.
    if (count > (size - ICC_TAG_TABLE) / ICC_TAG_ENTRY_SIZE) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto* h = static_cast<ICCPROFILE*>(IccAlloc(sizeof(ICCPROFILE)));
    if (!h) return nullptr;
    for (int i = 0; i < ICC_HEADER_SIZE; i++) h->abHeader[i] = file[i];
    h->dwTagCount = count;
    // This is the size the header claims; the bounds checks use the size argument instead.
    h->dwSize = IccDword(file + ICC_OFF_SIZE);
    h->dwVersion = IccDword(file + ICC_OFF_VERSION);
    h->dwClass = IccDword(file + ICC_OFF_CLASS);
    h->dwColorSpace = IccDword(file + ICC_OFF_COLOR_SPACE);
    h->dwConnection = IccDword(file + ICC_OFF_CONNECTION);
    h->dwFlags = IccDword(file + ICC_OFF_FLAGS);
    h->dwIntent = IccDword(file + ICC_OFF_INTENT);
    return h;
}

int FindIccTag(const BYTE* file, DWORD size, const ICCPROFILE* header, DWORD signature, BYTE** copy,
               DWORD* cb) {
    for (DWORD i = 0; i < header->dwTagCount; i++) {
        const BYTE* entry = file + ICC_TAG_TABLE + ICC_TAG_ENTRY_SIZE * i;
        if (IccDword(entry) != signature) continue;
        DWORD offset = IccDword(entry + 4);
        DWORD n = IccDword(entry + 8);
        // offset is tested first so that size - offset cannot wrap, and the sum offset + n, which
        // could, is not formed. With size 1000 and offset 900, a tag of 200 bytes is refused
        // because 100 remain.
        if (n == 0 || offset > size || n > size - offset) {
            SetLastError(ERROR_INVALID_DATA);
            return 0;
        }
        auto* tag = static_cast<BYTE*>(IccAlloc(n));
        if (!tag) return 0;
        for (DWORD b = 0; b < n; b++) tag[b] = file[offset + b];
        *copy = tag;
        *cb = n;
        return 1;
    }
    // An absent tag returns 0 as a failure does, but leaves the last error as it was.
    return 0;
}
