// The size range of a watermark: from a bitmap's pixel size and the print
// resolution, or from the width a text reaches in its font.
#include <algorithm>
#include <cstring>

#include "utils.h"
#include "wmbitmap.h"
#include "wmform.h"

namespace {

constexpr DWORD kFileHeaderBytes = 14;
constexpr DWORD kInfoHeaderBytes = 40;
constexpr WORD kBmpSignature = 0x4D42;  // "BM"

// Sizes are in points of 1/72 inch; a line of text spans at most 20,000
// pixels; 327,670,000 is the largest scale (32,767 %) of a one-inch image
// in thousandths.
constexpr long long kPointsPerInch = 72;
constexpr long long kTextSpan = 20000;
constexpr long long kBitmapSpan = 327670000;
constexpr long long kLargestScale = 32767;
constexpr long long kSmallestLimit = 1000;

// Built byte by byte, so p needs no alignment. The bytes 58 02 00 00 give 600, and FF FF FF FF
// gives -1. The shifts are done on DWORD because the top byte may reach the sign bit.
LONG LittleLong(const BYTE* p) {
    return static_cast<LONG>(static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
                             static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24);
}

// The width and height of the information header, or a WMBMP_ result.
int ReadBitmapSize(const WMDRAWREC& record, long long* width, long long* height) {
    WCHAR path[WR_TEXT_CHARS];
    // One byte longer than the field, so a path that fills szTextA still ends in a zero.
    CHAR ansi[WM_TEXT_BYTES + 1] = {};
    std::memcpy(ansi, record.szTextA, WM_TEXT_BYTES);
    AStrToWStr(path, ansi, WR_TEXT_CHARS);
    HANDLE file =
        CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The file is opened with share mode 0, so a file that another handle holds open also ends
    // here.
    if (file == INVALID_HANDLE_VALUE) return WMBMP_NOT_OPENED;
    BYTE head[kFileHeaderBytes + kInfoHeaderBytes] = {};
    DWORD got = 0, info = 0;
    int result = WMBMP_OK;
    if (!ReadFile(file, head, kFileHeaderBytes, &got, nullptr) || got < kFileHeaderBytes)
        result = WMBMP_SHORT;
    else if ((head[0] | head[1] << 8) != kBmpSignature)
        result = WMBMP_NOT_BMP;
    else if (!ReadFile(file, head + kFileHeaderBytes, kInfoHeaderBytes, &info, nullptr) ||
             info < kInfoHeaderBytes)
        result = WMBMP_NO_HEADER;
    // Every read result comes through here, so the handle is closed once. The header buffer
    // started as zeros, so a file that is too short gives sizes of 0 along with its error.
    CloseHandle(file);
    *width = LittleLong(head + kFileHeaderBytes + 4);
    *height = LittleLong(head + kFileHeaderBytes + 8);
    return result;
}

// The metrics of the record's font at height (width 0) on the screen.
bool MeasureFont(const WMDRAWREC& record, long long height, TEXTMETRICW* tm) {
    LOGFONTW font = record.lfFont;
    // The height is positive, so GDI matches it against the cell height, not the character height.
    font.lfHeight = static_cast<LONG>(std::min<long long>(height, 0x7FFFFFFF));
    font.lfWidth = 0;
    HDC screen = GetDC(nullptr);
    if (!screen) return false;
    HFONT handle = CreateFontIndirectW(&font);
    bool ok = false;
    if (handle) {
        HGDIOBJ before = SelectObject(screen, handle);
        ok = before && GetTextMetricsW(screen, tm);
        // The font has to leave the DC before it can be deleted.
        if (before) SelectObject(screen, before);
        DeleteObject(handle);
    }
    ReleaseDC(nullptr, screen);
    return ok;
}

int TextChars(const WMDRAWREC& record) {
    int n = 0;
    while (n < WR_TEXT_CHARS && record.szText[n]) ++n;
    return n;
}

// If the bounds cross, lowest wins. Both bounds must fit an int for the cast to hold.
int Within(long long value, long long lowest, long long highest) {
    return static_cast<int>(std::max(lowest, std::min(value, highest)));
}

}  // namespace

void FillMeasureRecord(const WATERMARKREC* entry, WMDRAWREC* record) {
    std::memset(record, 0, sizeof *record);
    record->bMode = 1;
    record->bType = entry->wrType;
    record->wSize = entry->wrSize;
    WStrNCpy(record->lfFont.lfFaceName, entry->wrFontName, LF_FACESIZE - 1);
    record->lfFont.lfFaceName[LF_FACESIZE - 1] = 0;
    // A match replaces the whole LOGFONTW, height and width included; MeasureFont sets those two
    // itself.
    MatchScreenFont(&record->lfFont);
    WCHAR text[WR_TEXT_CHARS + 1] = {};
    // The buffer is one character longer than wrText, so a text without a terminator gets one
    // here.
    std::memcpy(text, entry->wrText, sizeof entry->wrText);
    if (entry->wrType == WR_TYPE_BITMAP) {
        record->bType |= WM_TYPE_ANSI;
        WStrToAStr(record->szTextA, text, WM_TEXT_BYTES);
    } else {
        std::memcpy(record->szText, text, sizeof record->szText);
    }
}

int CheckWatermarkBitmap(const WMDRAWREC* record, int resolution, int largest, int smallest,
                         int* outLargest, int* outSmallest) {
    *outLargest = largest;
    *outSmallest = smallest;
    long long width = 0, height = 0;
    int read = ReadBitmapSize(*record, &width, &height);
    if (read != WMBMP_OK) return read;
    // A bitmap stored top down has a negative height, so only the magnitudes count. In long long
    // even the lowest LONG can be negated.
    long long w = width < 0 ? -width : width, h = height < 0 ? -height : height;
    long long shortSide = std::min(w, h), longSide = std::max(w, h);
    // A bitmap without pixels or a resolution without dots has no range.
    if (shortSide == 0 || resolution <= 0) return WMBMP_NO_RANGE;
    // The short side sets the lower limit: 200 pixels at 600 dpi give 60000 / 1200 = 50. With 10
    // pixels it is 60000 / 60 = 1000, which is already refused below.
    long long least = static_cast<long long>(resolution) * 100 / (shortSide * 6);
    *outSmallest = Within(least, 0, 0x7FFFFFFF);
    if (least >= kSmallestLimit) return WMBMP_NO_RANGE;
    // The long side sets the upper limit: 1000 pixels at 600 dpi give 327670000 / 600000 = 546.
    long long most = kBitmapSpan / (static_cast<long long>(resolution) * longSide);
    *outLargest = static_cast<int>(most);
    // The test comes before the clamping, so on this return *outLargest holds the raw value, which
    // may lie above largest. At 72 dpi a long side of 100 pixels gives 45509 and is refused.
    if (most < 1 || most > kLargestScale) return WMBMP_NO_RANGE;
    if (most > largest) most = largest;
    if (most < smallest) most = smallest;
    *outLargest = static_cast<int>(most);
    return WMBMP_OK;
}

int TextSizeLimits(const WMDRAWREC* record, int resolution, int largest, int smallest,
                   int* outLargest, int* outSmallest) {
    *outLargest = largest;
    *outSmallest = smallest;
    long long n = TextChars(*record), r = resolution;
    // Both are divisors further down. The limits passed in stand as the answer.
    if (r <= 0 || n == 0) return 0;
    TEXTMETRICW at{}, low{}, high{};
    // Three heights are measured: the record's size, the height at which n characters as wide as
    // high fill one inch, and the one at which they fill kTextSpan.
    if (!MeasureFont(*record, record->wSize, &at) || !MeasureFont(*record, r / n, &low) ||
        !MeasureFont(*record, kTextSpan / n, &high))
        return 0;
    int result = 1;
    // A failed test from here on only clears the result; both limits are still worked out.
    if (at.tmAveCharWidth * kPointsPerInch / r * n < r) result = 0;
    long long lowWidth = low.tmMaxCharWidth;
    *outSmallest = Within(lowWidth * kPointsPerInch / r, std::max(smallest, 1), 0x7FFFFFFF);
    if (lowWidth * n > kTextSpan) result = 0;
    long long highWidth = high.tmMaxCharWidth;
    // If n of the widest characters fit the span, their width in points is the limit: 1800 pixels
    // at 600 dpi give 216. Otherwise each character gets an equal share of the span: 10 characters
    // at 600 dpi give 1440000 / 6000 = 240.
    long long most = highWidth * n <= kTextSpan ? highWidth * kPointsPerInch / r
                                                : kTextSpan * kPointsPerInch / (r * n);
    if (most > largest) most = largest;
    if (most < smallest) most = smallest;
    *outLargest = static_cast<int>(most);
    return result;
}

// The result reads differently by type: for a bitmap it is a WMBMP_ code, where 0 is success, and
// for a text 1 is success. A null entry and an empty text also give 0.
int SetWatermarkSizeBounds(PWATERMARKREC entry, int largest, int smallest, int resolution) {
    if (!entry) return 0;
    int most = largest, least = smallest, result = 0;
    if (entry->wrText[0]) {
        WMDRAWREC record;
        FillMeasureRecord(entry, &record);
        result = entry->wrType == WR_TYPE_BITMAP
                     ? CheckWatermarkBitmap(&record, resolution, largest, smallest, &most, &least)
                     : TextSizeLimits(&record, resolution, largest, smallest, &most, &least);
        // An empty range (a bitmap too small to print) leaves the size as
        // it is, so that the next file's range starts from it.
        if (least <= most && entry->wrSize > most)
            entry->wrSize = static_cast<WORD>(Within(most, 0, 0xFFFF));
        else if (least <= most && entry->wrSize < least)
            entry->wrSize = static_cast<WORD>(Within(least, 0, 0xFFFF));
    }
    // The fields are WORDs, so a limit beyond 65535 is stored as 65535 instead of wrapping round.
    entry->wrSizeMax = static_cast<WORD>(Within(most, 0, 0xFFFF));
    entry->wrSizeMin = static_cast<WORD>(Within(least, 0, 0xFFFF));
    return result;
}
